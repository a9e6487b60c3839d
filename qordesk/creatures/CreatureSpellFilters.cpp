/*
 * Builds the filter texts of the spell tables and works out which class-list rows repeat a spell.
 * ClassFilter takes its class order from ListedClasses and quotes each name, and RepeatedListings
 * ranks rows by that same order. Every level choice other than allLevels becomes a Level condition
 * through leadingInteger.
 */
#include "qordesk/creatures/CreatureSpellFilters.h"

#include "qordesk/core/script/LeadingInteger.h"

#include <QHash>
#include <QStringList>

const QString CreatureSpellFilters::allLevels = QStringLiteral("All");

QString CreatureSpellFilters::quoted(const QString &text)
{
    QString escaped = text;
    // Quotes are doubled, so "Hunter's" becomes 'Hunter''s' and stays one name.
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString CreatureSpellFilters::ClassFilter(
    bool hasSpellClasses, const QString &classId, const QString &spellClasses, const QString &level)
{
    if (!hasSpellClasses)
        return QStringLiteral("(Class_ID = '(none)')");
    QStringList alternatives;
    for (const QString &listed : ListedClasses(classId, spellClasses))
        alternatives.append(QStringLiteral("(Class_ID = %1)").arg(quoted(listed)));
    QString filter = alternatives.join(QStringLiteral(" OR "));
    if (level != allLevels)
        filter = QStringLiteral("(Level = %1) AND (%2)").arg(leadingInteger(level)).arg(filter);
    return filter;
}

QStringList CreatureSpellFilters::ListedClasses(const QString &classId, const QString &spellClasses)
{
    // The own class always comes first; a repeated class is not removed.
    QStringList classes { classId };
    for (const QString &entry : spellClasses.split(u',')) {
        const QString further = entry.trimmed();
        // Empty entries, as in "Cleric,,Druid", are left out.
        if (!further.isEmpty())
            classes.append(further);
    }
    return classes;
}

QString CreatureSpellFilters::ListingKey(const Listing &listing)
{
    // Character 1 parts the fields, so class "a1" with spell 2 never gives the same key as class
    // "a" with spell 12.
    const QChar apart(1);
    return listing.classId + apart + QString::number(listing.spellId) + apart + QString::number(listing.level);
}

QSet<QString> CreatureSpellFilters::RepeatedListings(const QStringList &classes, const QList<Listing> &rows)
{
    // The first class in the order that lists each spell at each level.
    QHash<QString, qsizetype> first;
    for (const Listing &row : rows) {
        const qsizetype rank = classes.indexOf(row.classId);
        if (rank < 0)
            continue;
        // The key leaves out the class, so a spell at one level groups across every class.
        const QString spell = ListingKey({ QString(), row.spellId, row.level });
        const auto found = first.constFind(spell);
        // Of the ranks seen, the lowest (earliest class) is kept.
        if (found == first.constEnd() || rank < *found)
            first.insert(spell, rank);
    }
    QSet<QString> repeated;
    for (const Listing &row : rows) {
        const qsizetype rank = classes.indexOf(row.classId);
        // A row whose class is not in the order has rank -1, which never exceeds a stored rank, so
        // it is never repeated.
        if (rank > first.value(ListingKey({ QString(), row.spellId, row.level }), rank))
            repeated.insert(ListingKey(row));
    }
    return repeated;
}

QString CreatureSpellFilters::KnownFilter(const QString &level, bool memorisedOnly)
{
    QString filter;
    if (memorisedOnly)
        filter = QStringLiteral("(Num > 0 )");
    if (level != allLevels) {
        if (memorisedOnly)
            filter += QStringLiteral(" AND ");
        // The condition starts with a space, giving "(Num > 0 ) AND  (Level = n)" when both are
        // chosen.
        filter += QStringLiteral(" (Level = %1)").arg(leadingInteger(level));
    }
    return filter;
}
