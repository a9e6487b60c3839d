#include "qordesk/core/HostDialogs.h"

#include "qordesk/core/LeadingInteger.h"
#include "qordesk/shell/TformMessage.h"

namespace {

// Any button set but the Yes/No one shows Ok alone.
const int okAlone = 0;
const QString numberPrompt = QStringLiteral("Number");

} // namespace

void HostDialogs::Message(const QString &text)
{
    QString unused;
    ShowMessageForm(text, okAlone, false, unused);
}

bool HostDialogs::Confirm(const QString &text)
{
    return ::Confirm(text);
}

int HostDialogs::InputInteger(const QString &text, int defaultValue)
{
    QString entry = QString::number(defaultValue);
    // The window hands back its input line whichever way it closed, and the scripts take it as it is.
    ShowMessageForm(text, okAlone, true, entry, numberPrompt);
    return leadingInteger(entry);
}
