/*
 * Collects generated items in the order Add is called and renders them as text; Clear empties the
 * list but keeps the label, so one result can take several rolls in turn.
 */
#include "qordesk/campaign/GenResult.h"

GenResult::GenResult(const QString &label)
    : m_label(label)
{
}

void GenResult::Add(const QString &name, int count, const QString &desc)
{
    m_items.append({ name, count, desc });
}

void GenResult::Clear()
{
    m_items.clear();
}

QString GenResult::AsText(bool detailed) const
{
    QString text;
    for (const GenItem &item : m_items) {
        if (detailed)
            text += item.Name + u':' + QString::number(item.Count) + u':' + item.Desc;
        else
            text += QString::number(item.Count) + u' ' + item.Desc
                + (item.Count >= 2 ? QStringLiteral("(s)") : QString());
        text += QStringLiteral("\r\n");
    }
    return text;
}
