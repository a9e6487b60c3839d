#include "qordesk/campaign/NoteText.h"

#include "qordesk/campaign/RtfSyntaxCheck.h"
#include "qordesk/core/services/GameLink.h"

QString NoteText::Link(int id, int adventure)
{
    return GameLink::InternalPrefix() + (adventure < 1 ? QStringLiteral("encyc:") : QStringLiteral("adv:"))
        + QString::number(id);
}

QString NoteText::LinkText(const QString &title, int id, int adventure)
{
    // The brackets end the link for the link detection; a title cannot carry them into it.
    QString shown = title.trimmed();
    shown.replace(u'<', u'(').replace(u'>', u')');
    return QStringLiteral("%1 <%2> ").arg(shown, Link(id, adventure));
}

QString NoteText::Unreadable(const QString &stored)
{
    const QString start = stored.left(16).trimmed();
    if (!start.startsWith(QLatin1String("{\\rtf")))
        return QString();
    const QStringList problems = RtfSyntaxCheck::problems(stored.toLatin1());
    if (problems.isEmpty())
        return QString();
    return QStringLiteral("This note is not readable rich text (%1); it is shown as plain text and stays "
                          "as it is stored unless you edit it.")
        .arg(problems.first());
}
