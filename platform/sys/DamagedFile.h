#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QByteArray>
#include <QString>

// A small settings file that is damaged (binary bytes where text belongs) is kept as it was, under a name
// of its own beside it, and the program starts from defaults: rewriting it would lose what could still be
// recovered from it.
class PLATFORM_CORE_EXPORT DamagedFile
{
public:
    // Text files hold no NUL and no control character but tab, line feed, carriage return and form feed.
    static bool holdsBinary(const QByteArray &bytes);
    // Whether the bytes are not valid UTF-8.
    static bool badUtf8(const QByteArray &bytes);
    // Whether an ini file holds a value that the settings reader would rebuild from a binary stream
    // ("@Variant(...)", "@DateTime(..."): a length in such a stream is trusted, so a hand-made one can ask
    // for gigabytes. The program writes none of them; "@@" is an escaped "@" and is plain text.
    static bool holdsStreamedValue(const QByteArray &bytes);

    // Renames the file to "<name>.damaged" (or "<name>.damaged-2" and on when that is taken). The new
    // path, or empty when the file could not be renamed.
    static QString setAside(const QString &path);
    // The message that says what was done with it; `keptAs` is setAside's result.
    static QString message(const QString &path, const QString &keptAs);
};
