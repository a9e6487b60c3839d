#include "qordesk/core/HostDialogs.h"

#include "platform/ui/Dialogs.h"
#include "qordesk/core/LeadingInteger.h"

const QString HostDialogs::caption = QStringLiteral("Message");

void HostDialogs::Message(const QString &text)
{
    Dialogs::message(text, caption, DialogButtons::Ok);
}

bool HostDialogs::Confirm(const QString &text)
{
    return Dialogs::message(text, caption, DialogButtons::YesNo) == DialogResult::Yes;
}

int HostDialogs::InputInteger(const QString &prompt, int defaultValue)
{
    const QString preset = QString::number(defaultValue);
    return leadingInteger(Dialogs::inputText(caption, prompt, preset).value_or(preset));
}
