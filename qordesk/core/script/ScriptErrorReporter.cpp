#include "qordesk/core/script/ScriptErrorReporter.h"

#include "qordesk/core/script/HostDialogs.h"

namespace {

ScriptErrorReporter::Handler &handler()
{
    static ScriptErrorReporter::Handler current;
    return current;
}

} // namespace

void ScriptErrorReporter::Report(TDCScripter &engine, const TScriptError &error)
{
    if (handler())
        handler()(engine, error);
    else
        HostDialogs::Message(Describe(error));
}

ScriptErrorReporter::Handler ScriptErrorReporter::SetHandler(Handler newHandler)
{
    return std::exchange(handler(), std::move(newHandler));
}

QString ScriptErrorReporter::Describe(const TScriptError &error)
{
    QString text = QStringLiteral("Script error: %1\nLine %2, column %3")
                       .arg(error.message)
                       .arg(error.line)
                       .arg(error.column);
    if (!error.sourceLine.isEmpty())
        text += QStringLiteral("\n\n%1").arg(error.sourceLine);
    return text;
}
