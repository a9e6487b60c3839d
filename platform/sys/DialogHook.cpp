/*
 * Lets dialogs be answered without being shown. DialogHook objects form a stack linked through
 * m_previous, with the innermost one in activeHook, and each holds a queue of expected dialogs
 * that take consumes in order. intercept is the entry point: an active DialogRefusal comes first,
 * then the innermost hook, then a headless check, and only when none applies does it return
 * nothing, so the real dialog is shown. Every mismatch goes to reportFailure, which calls the
 * installed handler or else ends the process through qFatal.
 */
#include "platform/sys/DialogHook.h"

#include "platform/sys/DialogRefusal.h"

#include <QGuiApplication>

namespace {

// The innermost live hook. Hooks must be destroyed in the reverse order of their construction,
// since each destructor restores only its own predecessor.
DialogHook *activeHook = nullptr;
// Empty by default, in which case every failure is fatal.
DialogHook::FailureHandler failureHandler;

} // namespace

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Notice:
        return QStringLiteral("notice");
    case DialogKind::Information:
        return QStringLiteral("information");
    case DialogKind::Warning:
        return QStringLiteral("warning");
    case DialogKind::Error:
        return QStringLiteral("error");
    case DialogKind::Confirm:
        return QStringLiteral("confirmation");
    case DialogKind::Message:
        return QStringLiteral("message box");
    case DialogKind::InputText:
        return QStringLiteral("text input");
    case DialogKind::InputNumber:
        return QStringLiteral("number input");
    case DialogKind::Window:
        return QStringLiteral("modal window");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("dialog");
}

QString describeDialog(const DialogRequest &request)
{
    return QStringLiteral("%1 \"%2\": %3").arg(dialogKindName(request.kind), request.caption, request.text);
}

DialogHook::DialogHook()
    : m_previous(activeHook)
{
    activeHook = this;
}

DialogHook::~DialogHook()
{
    activeHook = m_previous;
    // Leftover answers mean fewer dialogs were shown than were queued. This is reported after the
    // hook is already unlinked.
    if (!m_queue.isEmpty())
        reportFailure(QStringLiteral("%1 queued dialog answer(s) were never used").arg(m_queue.size()));
}

DialogHook &DialogHook::answer(DialogResult result)
{
    // With no kind given, this answer fits whatever dialog comes next.
    m_queue.append({ std::nullopt, { result, std::nullopt }, {} });
    return *this;
}

DialogHook &DialogHook::answer(DialogResult result, const QString &input)
{
    m_queue.append({ std::nullopt, { result, input }, {} });
    return *this;
}

DialogHook &DialogHook::expect(DialogKind kind, DialogResult result, std::optional<QString> input)
{
    m_queue.append({ kind, { result, std::move(input) }, {} });
    return *this;
}

DialogHook &DialogHook::expect(DialogKind kind, std::function<DialogResult(const DialogRequest &)> work)
{
    // The stored answer stays default; when the entry is taken, work computes the result from the
    // request, and no input text is given.
    m_queue.append({ kind, {}, std::move(work) });
    return *this;
}

DialogHook *DialogHook::active()
{
    return activeHook;
}

DialogAnswer DialogHook::take(const DialogRequest &request)
{
    // Every request is recorded, including those that fail below.
    m_shown.append(request);
    if (m_queue.isEmpty()) {
        reportFailure(QStringLiteral("Dialog shown with no answer queued: ") + describeDialog(request));
        return {};
    }
    const Expected next = m_queue.takeFirst();
    if (next.kind && *next.kind != request.kind) {
        reportFailure(QStringLiteral("Expected a %1, shown %2")
                          .arg(dialogKindName(*next.kind), describeDialog(request)));
        // If a failure handler returns, the dialog gets a default answer, and the mismatched entry
        // has still been consumed.
        return {};
    }
    if (next.work)
        return { next.work(request), std::nullopt };
    return next.answer;
}

std::optional<DialogAnswer> DialogHook::intercept(const DialogRequest &request)
{
    if (DialogRefusal *refusal = DialogRefusal::active()) {
        refusal->refuse(request);
        // A refusal takes precedence over any hook and answers with a default DialogAnswer.
        return DialogAnswer {};
    }
    if (activeHook)
        return activeHook->take(request);
    if (headless()) {
        reportFailure(
            QStringLiteral("Dialog shown without a screen to show it on: ") + describeDialog(request));
        return DialogAnswer {};
    }
    return std::nullopt;
}

DialogHook::FailureHandler DialogHook::setFailureHandler(FailureHandler handler)
{
    // Returns the previous handler so that a caller can put it back.
    return std::exchange(failureHandler, std::move(handler));
}

void DialogHook::reportFailure(const QString &message)
{
    if (failureHandler)
        failureHandler(message);
    else
        qFatal("%s", qPrintable(message));
}

bool DialogHook::headless()
{
    // A QCoreApplication without a GUI, or no application at all, counts as headless.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    // Qt's offscreen and minimal platforms have no visible screen.
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}
