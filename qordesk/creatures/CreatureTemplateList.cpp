/*
 * Converts between a creature's Templates text and a sorted list of names. Names splits the text,
 * Add inserts one name, Text joins the names again with CR LF, and Store writes that text back
 * only when it differs from the field's.
 */
#include "qordesk/creatures/CreatureTemplateList.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"

#include <QRegularExpression>

QStringList CreatureTemplateList::Names(const QString &templates)
{
    // Each of the three usual line endings splits; SkipEmptyParts drops empty lines, but a line of
    // spaces stays as a name.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList names = templates.split(lineBreak, Qt::SkipEmptyParts);
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool CreatureTemplateList::Add(QStringList &names, const QString &name)
{
    // The check is case-sensitive, so "Ghost" is added beside "ghost".
    if (name.isEmpty() || names.contains(name))
        return false;
    names.append(name);
    names.sort(Qt::CaseInsensitive);
    return true;
}

QString CreatureTemplateList::Text(const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text += name + QStringLiteral("\r\n");
    return text;
}

bool CreatureTemplateList::Store(TDataSet &creature, const QStringList &names)
{
    if (!creature.Active() || creature.IsEmpty())
        return false;
    TField *templates = creature.FieldByName(QStringLiteral("Templates"));
    const QString text = Text(names);
    // Equal text returns before any edit, so an unchanged record is never put into edit state.
    if (text == templates->AsString())
        return false;
    DbEnsureEditable editing(&creature);
    templates->SetAsString(text);
    return true;
}
