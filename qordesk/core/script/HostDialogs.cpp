#include "qordesk/core/script/HostDialogs.h"

#include "platform/sys/DialogRefusal.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <stdexcept>

namespace {

const QString caption = QStringLiteral("Message");
const QString numberPrompt = QStringLiteral("Number");

HostDialogs::Window &window()
{
    static HostDialogs::Window installed;
    return installed;
}

// Without the message window: the same request, answered by a hook or shown as a plain message box.
bool showPlain(const QString &text, bool question, QString *input)
{
    const DialogRequest request { DialogKind::Message, caption, text, input ? *input : QString() };
    const DialogAnswer answer = Dialogs::answerOrShow(request, [&] {
        return DialogAnswer {
            Dialogs::message(text, caption, question ? DialogButtons::YesNo : DialogButtons::Ok), std::nullopt
        };
    });
    if (input && answer.input)
        *input = *answer.input;
    return answer.result == (question ? DialogResult::Yes : DialogResult::Ok);
}

// Under a DialogRefusal the asking script gets an error at once: a default answer would let a loop of
// questions run on without anyone to answer them.
void refuseUnderRefusal(const char *function, const QString &text)
{
    if (DialogRefusal *refusal = DialogRefusal::active()) {
        refusal->refuse({ DialogKind::Message, QString::fromLatin1(function), text, {} });
        throw std::runtime_error(QStringLiteral("%1: %2").arg(QLatin1String(function), refusal->reason()).toStdString());
    }
}

bool show(const char *function, const QString &text, bool question, QString *input)
{
    refuseUnderRefusal(function, text);
    return window() ? window()(text, question, input, input ? numberPrompt : QString())
                    : showPlain(text, question, input);
}

} // namespace

void HostDialogs::Install(Window window_)
{
    window() = std::move(window_);
}

void HostDialogs::Message(const QString &text)
{
    show("Message", text, false, nullptr);
}

bool HostDialogs::Confirm(const QString &text)
{
    return show("Confirm", text, true, nullptr);
}

int HostDialogs::InputInteger(const QString &text, int defaultValue)
{
    // A cancel hands back no entry of the user's: the script gets the number it offered.
    const std::optional<QString> entry = AskNumber(text, defaultValue);
    return entry ? leadingInteger(*entry) : defaultValue;
}

std::optional<QString> HostDialogs::AskNumber(const QString &text, int defaultValue)
{
    QString entry = QString::number(defaultValue);
    if (!show("InputInteger", text, false, &entry))
        return std::nullopt;
    return entry;
}

namespace {

HostDialogs::Chooser &chooser()
{
    static HostDialogs::Chooser installed;
    return installed;
}

} // namespace

void HostDialogs::InstallChooser(Chooser newChooser)
{
    chooser() = std::move(newChooser);
}

int HostDialogs::Choose(const QString &prompt, const QString &items, bool sorted)
{
    refuseUnderRefusal("Choose", prompt);
    return chooser() ? chooser()(prompt, items, sorted) : -1;
}

void HostDialogs::RunRefusingWindows(const char *function, const std::function<void()> &work)
{
    DialogRefusal *refusal = DialogRefusal::active();
    const qsizetype before = refusal ? refusal->count() : 0;
    work();
    if (refusal && refusal->count() > before)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(QLatin1String(function), refusal->reason()).toStdString());
}
