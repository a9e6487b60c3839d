#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What kind of window a dialog request stands for. Tests match answers on it.
enum class DialogKind {
    Notice,      // the plain message box, captioned with the program's name
    Information, // information box, OK
    Warning,     // warning box, OK
    Error,       // error box, OK
    Confirm,     // "Confirm", Yes and No
    Message,     // application message box with a caption of the caller's
    InputText,   // input box: caption, prompt, line of text
    InputNumber, // input box for a whole number
    Window       // a modal window of the program's own making
};

// How a modal window was closed. Cancel and Ok have the values of QDialog's Rejected and Accepted, so a
// dialog closed by its close box or Escape answers Cancel.
enum class DialogResult { Cancel = 0, Ok = 1, Yes = 2, No = 3 };

enum class DialogButtons { Ok, YesNo, OkCancel };

// One dialog as it would be shown.
struct PLATFORM_CORE_EXPORT DialogRequest
{
    DialogKind kind = DialogKind::Notice;
    QString caption;
    QString text;  // the message, or the prompt of an input
    QString input; // the value an input line starts with
};

struct PLATFORM_CORE_EXPORT DialogAnswer
{
    DialogResult result = DialogResult::Cancel;
    // What the input line holds when the dialog closes; empty keeps the value it started with.
    std::optional<QString> input;
};

PLATFORM_CORE_EXPORT QString dialogKindName(DialogKind kind);
PLATFORM_CORE_EXPORT QString describeDialog(const DialogRequest &request);

// Answers dialogs in place of the user. While a hook lives it is the active one: every dialog is recorded
// and answered from its queue, in order, and never shown. A dialog with no answer queued, or one that
// opens on a platform without a screen while no hook lives, is reported to the failure handler and
// declined (Cancel), so a headless run never waits on a modal window.
class PLATFORM_CORE_EXPORT DialogHook
{
public:
    using FailureHandler = std::function<void(const QString &message)>;

    DialogHook();
    // Gives control back to the hook that was active before. Answers left unused are reported.
    ~DialogHook();
    DialogHook(const DialogHook &) = delete;
    DialogHook &operator=(const DialogHook &) = delete;

    // Queues an answer for the next dialog, whatever its kind.
    DialogHook &answer(DialogResult result);
    DialogHook &answer(DialogResult result, const QString &input);
    // Queues an answer for the next dialog, which must be of this kind.
    DialogHook &expect(DialogKind kind, DialogResult result, std::optional<QString> input = std::nullopt);
    // Queues the user's work in the next dialog, which must be of this kind: `work` runs in its place
    // (a modal window of the program's stands made, not shown) and gives the result it closes with.
    DialogHook &expect(DialogKind kind, std::function<DialogResult(const DialogRequest &)> work);

    // Every dialog that opened while this hook was active, in order.
    const QList<DialogRequest> &shown() const { return m_shown; }
    qsizetype pending() const { return m_queue.size(); }

    static DialogHook *active();

    // Decides a dialog without showing it: the declining answer while a DialogRefusal lives, the active
    // hook's answer, or the declining answer with a reported failure on a headless platform. Empty when the
    // real window is to be shown.
    static std::optional<DialogAnswer> intercept(const DialogRequest &request);

    // The default reports through qFatal when no screen can show the dialog, so a forgotten answer
    // never passes unnoticed; a test main installs one that fails the running test instead.
    // Returns the handler that was installed before.
    static FailureHandler setFailureHandler(FailureHandler handler);
    static void reportFailure(const QString &message);

    // True when no window can be shown to a user: no application, or an offscreen or minimal platform.
    static bool headless();

private:
    struct Expected
    {
        std::optional<DialogKind> kind;
        DialogAnswer answer;
        std::function<DialogResult(const DialogRequest &)> work;
    };

    DialogAnswer take(const DialogRequest &request);

    QList<Expected> m_queue;
    QList<DialogRequest> m_shown;
    DialogHook *m_previous = nullptr;
};
