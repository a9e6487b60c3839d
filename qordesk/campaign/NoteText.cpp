#include "qordesk/campaign/NoteText.h"

#include "qordesk/campaign/RtfSyntaxCheck.h"
#include "qordesk/core/services/GameLink.h"

#include "platform/document/RtfReader.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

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

QList<int> NoteText::EncyclopaediaLinks(const QString &stored)
{
    // Read as the note shows: a link can be split by formatting in the stored text, or be a hyperlink
    // whose address is not in the text at all.
    QTextDocument note;
    RtfReader::read(QStringView(stored), note);
    QString text = note.toPlainText();
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isAnchor())
                text += u'\n' + fragment.fragment().charFormat().anchorHref();
    static const QRegularExpression link(
        QRegularExpression::escape(GameLink::InternalPrefix()) + QStringLiteral("encyc:(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<int> ids;
    for (auto match = link.globalMatch(text); match.hasNext();) {
        const int id = match.next().captured(1).toInt();
        if (id > 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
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
