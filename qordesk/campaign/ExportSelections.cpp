/*
 * Builds lists of PackageSelection entries (a table, a field and the values it must match) that
 * say which rows of which tables go into an export package. byField does the main work: each
 * allowed table holding the field is selected by value, and the creatures' detail tables by their
 * owning creature; bySource and byUser only supply the field and the values. creatures and
 * adventure build fixed lists for a set of creatures or for one adventure, and notes walks the
 * Knowledge table to gather the encyclopaedia entries linked from an adventure. Values are read
 * through PackageWriter::columnValues and rowValues.
 */
#include "qordesk/campaign/ExportSelections.h"

#include "qordesk/campaign/NoteText.h"
#include "qordesk/campaign/PackageTables.h"
#include "qordesk/campaign/PackageWriter.h"

#include "platform/db/TDatabase.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <optional>

QList<PackageSelection> ExportSelections::byField(
    TDatabase &database, const QString &field, const QVariantList &values, QStringList *leftOut)
{
    QList<PackageSelection> selections;
    const QString creatures = QStringLiteral("being");
    // Creatures count as selected only when the being table exists and has the field.
    const bool creaturesSelected
        = database.TableExists(creatures) && database.description(creatures).findField(field);
    // The creature IDs are read once, on first need, and reused for every detail table.
    std::optional<QVariantList> creatureIds;
    // A detail table's rows of the creatures selected, found by the field naming their creature.
    const auto ofTheCreatures = [&](const QString &table, const QString &owner) -> PackageSelection {
        // No values gives an empty field and no values, the same form notes uses below to read
        // every row of the Knowledge table.
        if (values.isEmpty())
            return { table, QString(), {} };
        if (!creatureIds)
            creatureIds
                = PackageWriter::columnValues(database, { creatures, field, values }, QStringLiteral("ID"));
        return { table, owner, *creatureIds };
    };
    for (const QString &table : database.TableNames()) {
        if (PackageTables::isForbidden(table))
            continue;
        const TableDescription description = database.description(table);
        if (!description.findField(field))
            continue;
        const PackageSelection selection { table, values.isEmpty() ? QString() : field, values };
        const QString owner = PackageTables::ownerField(database, table);
        // Tables with a primary index are selected directly by the field.
        if (description.primaryIndex()) {
            selections.append(selection);
        } else if (!owner.isEmpty() && creaturesSelected) {
            // A creature's detail rows go whole with the creature, as the import replaces them by owner.
            selections.append(ofTheCreatures(table, owner));
        } else if (leftOut && !PackageWriter::columnValues(database, selection, field).isEmpty()) {
            leftOut->append(table);
        }
    }
    if (!creaturesSelected)
        return selections;
    // The creatures' detail tables without the field (their classes, attacks, spells in use) still go
    // with them, by owner, so that the details stay whole in another campaign.
    for (const PackageTables::CreatureTable &detail : PackageTables::creatureTables()) {
        const QString table = QLatin1String(detail.table);
        // Skipped: entries whose creature field is empty, the being table itself, missing tables
        // and tables already selected, compared without case.
        if (!*detail.creatureField || table == creatures || !database.TableExists(table)
            || std::any_of(selections.cbegin(), selections.cend(), [&](const PackageSelection &taken) {
                   return taken.table.compare(table, Qt::CaseInsensitive) == 0;
               }))
            continue;
        selections.append(ofTheCreatures(table, QLatin1String(detail.creatureField)));
    }
    return selections;
}

QList<PackageSelection> ExportSelections::bySource(
    TDatabase &database, const QStringList &sources, QStringList *leftOut)
{
    QVariantList values;
    for (const QString &source : sources)
        values.append(source);
    return byField(database, QStringLiteral("Source"), values, leftOut);
}

QList<PackageSelection> ExportSelections::byUser(TDatabase &database, const QString &userId, QStringList *leftOut)
{
    return byField(database, QStringLiteral("UserID"), { userId }, leftOut);
}

// Selects each existing creature table by its creature field; a table whose creature field is
// empty is selected by ID, using the PlayerID of the creatures' being rows.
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

// The selections follow a chain: the adventure's creatures, its maps by Adv_ID, the map places by
// those maps' Map_ID, the item maps owned by those places' IDs, and the Knowledge entries from
// notes.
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
    selections.append({ QStringLiteral("Knowledge"), QStringLiteral("ID"), notes(database, adventureId) });
    return selections;
}

// The adventure's notes, and the encyclopaedia entries that they and the adventure's own texts link to.
// An entry travels with its parents up to the top (so that it stands in the importer's tree), with the
// entries it holds and with the entries that link to it, and so on for each entry taken.
QVariantList ExportSelections::notes(TDatabase &database, const QVariant &adventureId)
{
    const QString knowledge = QStringLiteral("Knowledge");
    QVariantList ids;
    QList<int> linked;
    // Only string values are scanned for links, and each linked ID is kept once.
    const auto readLinks = [](const QVariant &text, QList<int> &into) {
        if (text.typeId() == QMetaType::QString)
            for (const int id : NoteText::EncyclopaediaLinks(text.toString()))
                if (!into.contains(id))
                    into.append(id);
    };
    const PackageSelection adventureNotes { knowledge, QStringLiteral("Adventure"), { adventureId } };
    // Every note of the adventure is taken, and the links in its text are collected.
    for (const QVariantList &row : PackageWriter::rowValues(database, adventureNotes, { QStringLiteral("ID"), QStringLiteral("Note") })) {
        ids.append(row.at(0));
        readLinks(row.at(1), linked);
    }
    QStringList texts;
    const TableDescription adventure = database.description(QStringLiteral("adventure"));
    // Each memo and formatted memo field of the adventure table is scanned for links.
    for (const TFieldDef &field : adventure.Fields)
        if (field.DataType == TFieldType::ftMemo || field.DataType == TFieldType::ftFmtMemo)
            texts.append(field.Name);
    if (!texts.isEmpty())
        for (const QVariantList &row : PackageWriter::rowValues(database, { QStringLiteral("adventure"), QStringLiteral("ID"), { adventureId } }, texts))
            for (const QVariant &text : row)
                readLinks(text, linked);

    // The encyclopaedia: entries of no adventure. Another adventure's note stays with its adventure.
    QHash<qint64, qint64> parentOf;
    QMultiHash<qint64, qint64> heldBy;
    QMultiHash<qint64, qint64> linkedFrom;
    for (const QVariantList &row : PackageWriter::rowValues(database, { knowledge, QString(), {} },
             { QStringLiteral("ID"), QStringLiteral("Parent"), QStringLiteral("Adventure"), QStringLiteral("Note") })) {
        // Rows with an Adventure of 1 or more are skipped; a null or lower value marks an
        // encyclopaedia entry.
        if (!row.at(2).isNull() && row.at(2).toLongLong() >= 1)
            continue;
        const qint64 id = row.at(0).toLongLong();
        parentOf.insert(id, row.at(1).toLongLong());
        QList<int> links;
        readLinks(row.at(3), links);
        // linkedFrom maps each linked entry to the entries whose notes link to it.
        for (const int target : std::as_const(links))
            linkedFrom.insert(target, id);
    }
    // heldBy reverses parentOf, so that each parent lists the entries it holds; parents of 0 or
    // less are left out.
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it)
        if (it.value() > 0)
            heldBy.insert(it.value(), it.key());

    QSet<qint64> taken;
    QList<qint64> next;
    for (const int id : std::as_const(linked))
        next.append(id);
    // A breadth-first walk: each entry is taken once, and IDs that are not encyclopaedia entries
    // are skipped. Example: a link to 5 whose parent is 2, with 2 at the top, takes 5, then queues
    // 2, 5's children and 5's linkers; 2 is then taken and its parent 0 is skipped, as no entry
    // has that ID.
    while (!next.isEmpty()) {
        const qint64 id = next.takeFirst();
        if (taken.contains(id) || !parentOf.contains(id))
            continue;
        taken.insert(id);
        ids.append(id);
        next.append(parentOf.value(id));
        next.append(heldBy.values(id));
        next.append(linkedFrom.values(id));
    }
    return ids;
}
