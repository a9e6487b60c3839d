/*
 * Sorts a link into ignored, web page or one of the internal kinds, and takes a record ID from
 * internal ones.
 */
#include "qordesk/core/services/GameLink.h"

#include "qordesk/core/script/LeadingInteger.h"

const QString &GameLink::InternalPrefix()
{
    static const QString prefix = QStringLiteral("http://veldrakon-notes/");
    return prefix;
}

GameLink GameLink::Read(const QString &url)
{
    GameLink link;
    // The scheme and prefix are compared in lower case, so "HTTP:" counts; the ID is read from the
    // text as given.
    const QString lowered = url.toLower();
    // Secure pages are web pages too; they go to the desktop's browser like any other.
    if (!lowered.startsWith(QLatin1String("http:")) && !lowered.startsWith(QLatin1String("https:")))
        return link;
    if (!lowered.startsWith(InternalPrefix())) {
        link.kind = Kind::WebPage;
        return link;
    }
    const QString rest = url.mid(InternalPrefix().size());
    const qsizetype colon = rest.indexOf(u':');
    // The ID comes from the text after the first colon, and is 0 when there is no colon.
    // "encyc:12" gives 12 and an encyclopaedia entry.
    link.id = colon < 0 ? 0 : leadingInteger(rest.mid(colon + 1));
    const QString kind = rest.toLower();
    if (kind.startsWith(QLatin1String("encyc:")))
        link.kind = Kind::EncyclopaediaEntry;
    else if (kind.startsWith(QLatin1String("adv:")))
        link.kind = Kind::AdventureEntry;
    else
        link.kind = Kind::OtherInternal;
    return link;
}
