#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QList>
#include <QString>

// What the notes' text holds besides its formatting: the internal links written into it, and whether a
// stored note that claims to be rich text can be read as such.
class QORDESK_CAMPAIGN_EXPORT NoteText
{
public:
    // The text a link to a notes entry is written as: "Title <link> ". Adventure below 1 (an encyclopaedia
    // entry) gives an "encyc:" link, an adventure's note an "adv:" link.
    static QString LinkText(const QString &title, int id, int adventure);
    // The link itself.
    static QString Link(int id, int adventure);
    // The IDs of the encyclopaedia entries a stored note (rich or plain text) links to, each once.
    static QList<int> EncyclopaediaLinks(const QString &stored);
    // Empty when the stored text is plain text or rich text that reads cleanly; otherwise the message that
    // says why the note is shown as plain text.
    static QString Unreadable(const QString &stored);
};
