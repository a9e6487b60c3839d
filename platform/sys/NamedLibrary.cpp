/*
 * Loads the library with QLibrary, resolves the name as a function taking nothing and returning
 * int, and unloads the library on every path once loading succeeded. The returned int is copied
 * out before unloading, so nothing from the library is used afterwards.
 */
#include "platform/sys/NamedLibrary.h"

#include <QLibrary>

NamedLibrary::CallResult NamedLibrary::callExport(const QString &library, const QString &function)
{
    QLibrary loaded(library);
    if (!loaded.load())
        return { Outcome::LibraryMissing, 0,
            QStringLiteral("Cannot load the library \"%1\": %2").arg(library, loaded.errorString()) };
    using Exported = int (*)();
    const auto entry = reinterpret_cast<Exported>(loaded.resolve(function.toLatin1().constData()));
    if (!entry) {
        CallResult missing { Outcome::FunctionMissing, 0,
            QStringLiteral("The library \"%1\" exports no function \"%2\".").arg(library, function) };
        loaded.unload();
        return missing;
    }
    const int returned = entry();
    loaded.unload();
    return { Outcome::Called, returned, {} };
}
