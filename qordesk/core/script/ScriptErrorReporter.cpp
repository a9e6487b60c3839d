/*
 * Routes script errors through process-wide state. The innermost Capture takes the first error
 * silently; otherwise an open Batch drops repeats, and what remains goes to the installed handler
 * or to the message window. Captures link into a stack through m_outer, so they must end in
 * reverse order of creation. Batches only count depth.
 */
#include "qordesk/core/script/ScriptErrorReporter.h"

#include "qordesk/core/script/HostDialogs.h"

#include <QSet>

namespace {

ScriptErrorReporter::Handler &handler()
{
    static ScriptErrorReporter::Handler current;
    return current;
}

struct BatchState
{
    int depth = 0;
    QSet<QString> reported;
};

BatchState &batch()
{
    static BatchState state;
    return state;
}

ScriptErrorReporter::Capture *&innermostCapture()
{
    static ScriptErrorReporter::Capture *capture = nullptr;
    return capture;
}

} // namespace

ScriptErrorReporter::Batch::Batch()
{
    ++batch().depth;
}

ScriptErrorReporter::Batch::~Batch()
{
    if (--batch().depth == 0)
        batch().reported.clear();
}

ScriptErrorReporter::Capture::Capture()
    : m_outer(innermostCapture())
{
    innermostCapture() = this;
}

ScriptErrorReporter::Capture::~Capture()
{
    innermostCapture() = m_outer;
}

void ScriptErrorReporter::Report(TDCScripter &engine, const TScriptError &error)
{
    if (Capture *capture = innermostCapture()) {
        // Later errors in the same capture are dropped, so the caller's reply names the first
        // failure.
        if (!capture->m_caught) {
            capture->m_caught = true;
            capture->m_error = error;
        }
        return;
    }
    if (batch().depth > 0) {
        // The key joins line, column and message, so the same message at another place is still
        // shown; the set is emptied when the outermost Batch ends.
        const QString place = QStringLiteral("%1:%2:%3").arg(error.line).arg(error.column).arg(error.message);
        if (batch().reported.contains(place))
            return;
        batch().reported.insert(place);
    }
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
