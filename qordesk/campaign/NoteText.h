#pragma once

#include "qordesk/campaign/CampaignGlobal.h"

#include <QList>
#include <QString>

#include <functional>

class QTextDocument;

// What the notes' text holds besides its formatting: the internal links written into it, and whether a
// stored note that claims to be rich text can be read as such.
class QORDESK_CAMPAIGN_EXPORT NoteText
{
public:
    // The text a link to a notes entry is written as: "Title <link> ". Adventure below 1 (an encyclopaedia
    // entry) gives an "encyc:" link, an adventure's note an "adv:" link.
    static QString LinkText(const QString &title, int id, int adventure);
    // A title as a link shows it: trimmed, its angle brackets (which end a written link) made round.
    static QString LinkTitle(const QString &title);
    // The link itself.
    static QString Link(int id, int adventure);

    // A link written into a text: the title it is shown by, from titleStart up to the blank at titleEnd,
    // and the written address " <link>" from titleEnd to addressEnd.
    struct LinkSpan
    {
        qsizetype titleStart = 0;
        qsizetype titleEnd = 0;
        qsizetype addressEnd = 0;
        QString link;
    };
    // The title of a link's entry as a link to it is written, empty when the entry is unknown.
    using TitleOf = std::function<QString(const QString &link)>;
    // The links written into one line of text, in order. A link's title is the entry's title where the
    // text before the address ends with it, else the word before the address.
    static QList<LinkSpan> LinkSpans(const QString &line, const TitleOf &titleOf);
    // The title of the entry a link names, as the notes table holds it; empty when there is none.
    static QString EntryTitle(const QString &link);
    // A note shows each link by its title alone: the written address goes, the title becomes the link.
    static void ShowLinksByTitle(QTextDocument &note, const TitleOf &titleOf = EntryTitle);
    // Whether a note shows any link by its title.
    static bool ShowsLinksByTitle(const QTextDocument &note);
    // The reverse, for storing: each title that links into the notes is followed by its written address
    // again and is plain text once more.
    static void WriteLinksOut(QTextDocument &note);
    // A note turned into HTML shows each link as its title linking to the address.
    static QString HtmlLinksByTitle(const QString &html, const TitleOf &titleOf = EntryTitle);
    // The IDs of the encyclopaedia entries a stored note (rich or plain text) links to, each once.
    static QList<int> EncyclopaediaLinks(const QString &stored);
    // Empty when the stored text is plain text or rich text that reads cleanly; otherwise the message that
    // says why the note is shown as plain text.
    static QString Unreadable(const QString &stored);
};
