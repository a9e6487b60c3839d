#include "qordesk/campaign/ExportSelections.h"

#include "qordesk/campaign/PackageTables.h"
#include "qordesk/campaign/PackageWriter.h"

#include "platform/db/TDatabase.h"

QList<PackageSelection> ExportSelections::byField(
    const TDatabase &database, const QString &field, const QVariantList &values)
{
    QList<PackageSelection> selections;
    for (const QString &table : database.TableNames()) {
        if (PackageTables::isForbidden(table))
            continue;
        const TableDescription description = database.description(table);
        if (description.primaryIndex() && description.findField(field))
            selections.append({ table, values.isEmpty() ? QString() : field, values });
    }
    return selections;
}

QList<PackageSelection> ExportSelections::bySource(const TDatabase &database, const QStringList &sources)
{
    QVariantList values;
    for (const QString &source : sources)
        values.append(source);
    return byField(database, QStringLiteral("Source"), values);
}

QList<PackageSelection> ExportSelections::byUser(const TDatabase &database, const QString &userId)
{
    return byField(database, QStringLiteral("UserID"), { userId });
}

QList<PackageSelection> ExportSelections::creatures(TDatabase &database, const QVariantList &creatureIds)
{
    QList<PackageSelection> selections;
    for (const PackageTables::CreatureTable &table : PackageTables::creatureTables()) {
        const QString name = QLatin1String(table.table);
        if (!database.TableExists(name))
            continue;
        if (*table.creatureField) {
            selections.append({ name, QLatin1String(table.creatureField), creatureIds });
            continue;
        }
        // The players the creatures belong to; 0 and below mean none.
        QVariantList players;
        for (const QVariant &id : PackageWriter::columnValues(
                 database, { QStringLiteral("being"), QStringLiteral("ID"), creatureIds }, QStringLiteral("PlayerID")))
            if (id.toLongLong() > 0)
                players.append(id);
        selections.append({ name, QStringLiteral("ID"), players });
    }
    return selections;
}

QList<PackageSelection> ExportSelections::adventure(TDatabase &database, const QVariant &adventureId)
{
    const QVariantList adventure { adventureId };
    const QVariantList creatureIds = PackageWriter::columnValues(
        database, { QStringLiteral("being"), QStringLiteral("Id_adventure"), adventure }, QStringLiteral("ID"));
    QList<PackageSelection> selections = creatures(database, creatureIds);
    const PackageSelection maps { QStringLiteral("maps"), QStringLiteral("Adv_ID"), adventure };
    const PackageSelection places {
        QStringLiteral("map_loc"), QStringLiteral("MapID"), PackageWriter::columnValues(database, maps, QStringLiteral("Map_ID"))
    };
    selections.append({ QStringLiteral("adventure"), QStringLiteral("ID"), adventure });
    selections.append({ QStringLiteral("groups"), QStringLiteral("AdvID"), adventure });
    selections.append(maps);
    selections.append(places);
    selections.append({ QStringLiteral("itemMaps"), QStringLiteral("OwnerCreatID"),
        PackageWriter::columnValues(database, places, QStringLiteral("ID")) });
    selections.append({ QStringLiteral("Knowledge"), QStringLiteral("Adventure"), adventure });
    return selections;
}
