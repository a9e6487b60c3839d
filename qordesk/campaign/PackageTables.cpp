/*
 * Defines which tables an exchange package may hold and the order they merge in. The order is the
 * creature tables, each with the field naming its creature, then the adventure tables, then any
 * other keyed table with a "Source" or "UserID" field. Forbidden tables and tables the database
 * lacks never enter the list. ownerField marks the keyless creature tables that are replaced by
 * owner.
 */
#include "qordesk/campaign/PackageTables.h"

#include "platform/db/TDatabase.h"

const QList<PackageTables::CreatureTable> &PackageTables::creatureTables()
{
    // List order is merge order, with the creature table first.
    static const QList<CreatureTable> tables {
        { "being", "ID" },
        { "itemInst", "OwnerCreatID" },
        { "beingConditions", "BeingID" },
        { "creat_attacks", "IDBeing" },
        { "creat_attacks_weap", "BeingID" },
        { "char_skills", "Creat_ID" },
        { "char_Abilities", "BeingID" },
        { "spells_known", "Creat_ID" },
        { "spell_use", "Creat_ID" },
        { "char_classes", "Being_ID" },
        { "creat_spell_class", "Creat_ID" },
        { "char_feats", "Char_ID" },
        { "players", "" },
    };
    return tables;
}

QStringList PackageTables::adventureTables()
{
    return { QStringLiteral("adventure"), QStringLiteral("groups"), QStringLiteral("maps"),
        QStringLiteral("map_loc"), QStringLiteral("itemMaps"), QStringLiteral("Knowledge") };
}

bool PackageTables::isForbidden(const QString &table)
{
    static const QStringList forbidden { QStringLiteral("config"), QStringLiteral("scripts"),
        QStringLiteral("tabDef"), QStringLiteral("tabDrag"), QStringLiteral("modifier_type") };
    return forbidden.contains(table.trimmed(), Qt::CaseInsensitive);
}

QStringList PackageTables::allowList(const TDatabase &database)
{
    QStringList names;
    auto add = [&](const QString &name) {
        // A name already present in any case is not added again, so the first spelling is the one
        // kept.
        if (!isForbidden(name) && database.TableExists(name) && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    };
    for (const CreatureTable &table : creatureTables())
        add(QLatin1String(table.table));
    for (const QString &table : adventureTables())
        add(table);
    for (const QString &table : database.TableNames()) {
        const TableDescription description = database.description(table);
        // Keyless tables enter only through the two fixed lists above.
        if (description.primaryIndex()
            && (description.findField(QStringLiteral("Source")) || description.findField(QStringLiteral("UserID"))))
            add(table);
    }
    return names;
}

QString PackageTables::ownerField(const TDatabase &database, const QString &table)
{
    // A keyed table, "being" included, gets no owner field and is merged by key.
    if (database.description(table).primaryIndex())
        return {};
    for (const CreatureTable &owned : creatureTables())
        if (table.compare(QLatin1String(owned.table), Qt::CaseInsensitive) == 0)
            return QLatin1String(owned.creatureField);
    return {};
}

QString PackageTables::entryFileName(const QString &table)
{
    // For example, "itemInst" gives "iteminst.db".
    return table.trimmed().toLower() + QStringLiteral(".db");
}
