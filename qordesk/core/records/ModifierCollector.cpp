#include "qordesk/core/records/ModifierCollector.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/records/ModifierSelector.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/ScriptLiteral.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"

#include <algorithm>
#include <exception>

namespace {

const QString modifiersField = QStringLiteral("Modifiers");
constexpr int maxRaceIds = 19;
// The categories of the catalogue's items and of the items creatures carry.
constexpr int catalogueItemCategory = ModifierCollector::CatalogueItemCategory;
constexpr int carriedItemCategory = ModifierCollector::CarriedItemCategory;

// The windows see the lines written: a table's rows are read again when it was written, a query's always.
void refreshRows(TDataSet &dataSet)
{
    if (auto *table = qobject_cast<TTable *>(&dataSet))
        table->RefreshIfOutdated();
    else
        dataSet.Refresh();
}

QString text(TDataSet &dataSet, const QString &field)
{
    TField *found = dataSet.FindField(field);
    return found ? found->AsString() : QString();
}

// The modifier lines of a data set's current row.
QStringList modifierLines(TDataSet &dataSet)
{
    return ModifierLine::lines(ModifierLine::orEmpty(text(dataSet, modifiersField)));
}

TDataSet *dataSetOf(TDataSource *source)
{
    return source ? source->DataSet() : nullptr;
}

bool usable(TDataSet *dataSet)
{
    return dataSet && dataSet->Active();
}

// Walks a data set from its first row and puts its cursor back afterwards, so the screens over it stay
// where the user left them.
template<class Visit> void forEachRow(TDataSet *dataSet, Visit visit)
{
    if (!usable(dataSet) || dataSet->IsEmpty())
        return;
    const TBookmark where = dataSet->GetBookmark();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        visit(*dataSet);
    if (dataSet->BookmarkValid(where))
        dataSet->GotoBookmark(where);
}

// Whether an item's direct line is a copy of its catalogue item's, made with the item: a line in the
// catalogue's category, or the same modifier as one of the catalogue item's in the item's own. The item
// inherits the catalogue item's lines instead.
bool copiedFrom(const QString &line, const QList<ModifierLine> &catalogue)
{
    if (ModifierLine::categoryOf(line) == catalogueItemCategory)
        return true;
    const std::optional<ModifierLine> read = ModifierLine::read(line);
    return read && std::any_of(catalogue.begin(), catalogue.end(), [&](const ModifierLine &modifier) {
        return modifier.sameModifier(*read);
    });
}

} // namespace

const QHash<int, QString> &ModifierCollector::Categories()
{
    if (m_categoriesRead || !dbCreature || !usable(dbCreature->tabModifierCat))
        return m_categories;
    m_categoriesRead = true;
    TTable reader;
    reader.SetDatabase(dbCreature->tabModifierCat->Database());
    reader.SetTableName(dbCreature->tabModifierCat->TableName());
    reader.Open();
    for (reader.First(); !reader.Eof(); reader.Next())
        m_categories.insert(reader.FieldByName(QStringLiteral("CatId"))->AsInteger(),
            reader.FieldByName(QStringLiteral("Name"))->AsString());
    return m_categories;
}

QStringList ModifierCollector::keptLines(
    const QString &ownerText, const QString &selector, bool mapDetailCategories)
{
    QStringList kept;
    for (const QString &line : ModifierLine::lines(ownerText)) {
        if (ModifierSelector::KeepsOwnLine(selector, line)) {
            kept.append(line);
            continue;
        }
        int category = ModifierLine::categoryOf(line);
        // A creature's condition and feat rows carry the categories of the definitions they stand for,
        // and the catalogue's lines reach a creature only through the items it carries.
        if (mapDetailCategories && category == 4)
            category = 3;
        else if (mapDetailCategories && category == 5)
            category = 8;
        else if (mapDetailCategories && category == catalogueItemCategory)
            category = carriedItemCategory;
        if (!ModifierSelector::NamesCategory(selector, category, Categories()))
            kept.append(line);
    }
    return kept;
}

std::optional<QStringList> ModifierCollector::creatureSourceLines(
    int ownerId, const QString &selector, QString &failure)
{
    // Lines, not texts: a text without a last line end would run into the next one.
    QStringList collected;
    const auto source = [&](const char *name) {
        return ModifierSelector::ReadsSource(selector, QLatin1String(name), ownerId);
    };
    try {
        if (source("ITEMINST"))
            forEachRow(dmDb->tabCreatureItemList, [&](TDataSet &item) {
                if (text(item, QStringLiteral("IsActive")) == QLatin1String("E"))
                    collected += modifierLines(item);
            });
        if (ModifierSelector::Names(selector, QStringLiteral("RACE")) && manager && usable(dmDb->tabRace)) {
            QVariant raceIds;
            manager->RunScript(
                QStringLiteral("global.Creatures.getRecord(%1).V_RaceIDs").arg(ownerId), &raceIds);
            QStringList ids;
            for (const QString &id : raceIds.toString().split(QLatin1Char(':')))
                if (!id.trimmed().isEmpty() && ids.size() < maxRaceIds)
                    ids.append(id.trimmed());
            for (const QString &id : std::as_const(ids)) {
                if (!manager->LocateRecord(dmDb->tabRace, QStringLiteral("ID"), id))
                    continue;
                source("RACE");
                collected += modifierLines(*dmDb->tabRace);
            }
            if (!ids.isEmpty())
                manager->LocateRecord(dmDb->tabRace, QStringLiteral("ID"), ids.first());
        }
        if (source("CONDITIONS")) {
            TDataSet *definitions = dataSetOf(dmDb->dsConditions);
            forEachRow(dataSetOf(dmDb->dsBeingCond), [&](TDataSet &condition) {
                if (!condition.FieldByName(QStringLiteral("Active"))->AsBoolean())
                    return;
                const QString own = text(condition, modifiersField);
                if (!own.isEmpty())
                    collected += ModifierLine::lines(own);
                else if (usable(definitions)
                    && definitions->Locate(
                        QStringLiteral("Name"), condition.FieldByName(QStringLiteral("Name"))->Value()))
                    collected += modifierLines(*definitions);
            });
        }
        if (source("FEATS"))
            forEachRow(dataSetOf(dbCreature ? dbCreature->dsCreat_Feats : nullptr),
                [&](TDataSet &feat) { collected += modifierLines(feat); });
        if (source("ABILITIES") && usable(dmDb->tabAbilitiesLookup))
            forEachRow(dbCreature ? dbCreature->tabCreatAbilitiesCalc : nullptr, [&](TDataSet &ability) {
                if (dmDb->tabAbilitiesLookup->Locate(
                        QStringLiteral("ID"), ability.FieldByName(QStringLiteral("Ab_ID"))->Value()))
                    collected += modifierLines(*dmDb->tabAbilitiesLookup);
            });
    } catch (const std::exception &error) {
        // Lines of some sources only would pass for the creature's whole set.
        failure = FailureText(error);
        return std::nullopt;
    }
    return ModifierLine::asInherited(ModifierLine::joinLines(collected));
}

QString ModifierCollector::FailureText(const std::exception &error)
{
    const auto *databaseError = dynamic_cast<const EDatabaseError *>(&error);
    return databaseError ? databaseError->message() : QString::fromUtf8(error.what());
}

void ModifierCollector::ReportUnrebuilt(int records, const QString &failure)
{
    if (records == 0)
        return;
    const QString text
        = QStringLiteral("The inherited modifier lines of %1 record(s) were not rebuilt, because a "
                         "source of them could not be read:\n\n%2\n\nTheir lines stay as they were.")
              .arg(records)
              .arg(failure);
    WriteDebugLog(text);
    HostDialogs::Message(text);
}

std::optional<ModifierCollector::CatalogueItem> ModifierCollector::catalogueItem(const QVariant &itemId)
{
    TTable *catalogue = dmDb->tabItemsLookup;
    if (!manager || !usable(catalogue))
        return std::nullopt;
    const TDatabase *database = catalogue->Database();
    const quint64 changeCount
        = database ? database->changeCount(SqlDialect::bareTableName(catalogue->TableName())) : 0;
    if (!database || changeCount != m_catalogueChangeCount) {
        m_catalogueItems.clear();
        m_catalogueChangeCount = changeCount;
        // Written since: the row it stands on may be an old copy.
        if (catalogue->State() == TDataSetState::dsBrowse)
            catalogue->RefreshIfOutdated();
    }
    bool isId = false;
    const qint64 id = database ? itemId.toLongLong(&isId) : 0;
    if (isId) {
        const auto kept = m_catalogueItems.constFind(id);
        if (kept != m_catalogueItems.constEnd())
            return kept.value();
    }
    CatalogueItem found;
    found.found = manager->LocateRecord(catalogue, QStringLiteral("ID"), itemId);
    if (found.found) {
        found.lines = ModifierLine::orEmpty(text(*catalogue, modifiersField));
        found.modifiers = ModifierLine::readAll(found.lines);
    }
    if (isId)
        m_catalogueItems.insert(id, found);
    return found;
}

void ModifierCollector::collectItemInstance(TDataSet &item)
{
    // An item a creature carries inherits the modifiers of its catalogue item; its own lines stay.
    const std::optional<CatalogueItem> catalogue
        = catalogueItem(item.FieldByName(QStringLiteral("OriginItemID"))->Value());
    // A catalogue that cannot be read, or a catalogue item that is gone, leaves the item's lines as they
    // are: they are all it has left of them.
    if (!catalogue || !catalogue->found)
        return;
    QStringList lines;
    QList<ModifierLine> own;
    for (const QString &line : ModifierLine::lines(text(item, modifiersField)))
        if (line.startsWith(QLatin1Char('D')) && !copiedFrom(line, catalogue->modifiers)) {
            lines.append(line);
            if (const std::optional<ModifierLine> read = ModifierLine::read(line))
                own.append(*read);
        }
    // A catalogue line the item gives with a number of its own (a ring made +2) is not inherited beside it.
    QStringList inherited;
    for (const QString &line : ModifierLine::lines(catalogue->lines)) {
        const std::optional<ModifierLine> read = ModifierLine::read(line);
        if (!read || std::none_of(own.cbegin(), own.cend(), [&](const ModifierLine &mine) {
                return mine.replaces(*read);
            }))
            inherited.append(line);
    }
    lines += ModifierLine::asInherited(ModifierLine::joinLines(inherited));
    const QString rebuilt = ModifierLine::joinLines(lines);
    if (rebuilt == text(item, modifiersField))
        return;
    DbEnsureEditable editable(&item);
    item.FieldByName(modifiersField)->SetAsString(rebuilt);
}

void ModifierCollector::Collect(
    const QString &ownerKind, bool allRows, const QString &givenSelector, TDataSet *ownerData)
{
    if (!dmDb)
        return;
    QString selector = givenSelector;
    if (selector.contains(QLatin1String(":ABILITIES:")))
        selector += QLatin1String("CLASS_FEATURES:");
    const bool creature = ownerKind == QLatin1String("BEING");
    TDataSet *rows = nullptr;
    if (ownerKind == QLatin1String("ITEMINST"))
        rows = dmDb->tabCreatureItemList;
    else if (creature)
        rows = dataSetOf(allRows ? dmDb->dsBeingsView : dmDb->dsBeing);
    if (usable(rows) && (!rows->IsEmpty() || rows->State() == TDataSetState::dsInsert))
        collectRows(*rows, creature, allRows, selector, ownerData);
    // The windows over the creature's details show what the scripts and the collection wrote.
    for (TDataSet *refreshed : { static_cast<TDataSet *>(dmDb->tabItemInst),
             static_cast<TDataSet *>(dmDb->tabCreat_Feats), static_cast<TDataSet *>(dmDb->tabCreat_Skills),
             static_cast<TDataSet *>(dbCreature ? dbCreature->tabCreatAbilitiesCalc : nullptr) })
        if (usable(refreshed) && refreshed->State() == TDataSetState::dsBrowse)
            refreshRows(*refreshed);
}

void ModifierCollector::collectRows(
    TDataSet &rows, bool creature, bool allRows, const QString &selector, TDataSet *ownerData)
{
    int unrebuilt = 0;
    QString failure;
    if (allRows)
        rows.First();
    while (!rows.Eof() || !allRows) {
        if (creature && usable(ownerData)) {
            const int ownerId = rows.FieldByName(QStringLiteral("ID"))->AsInteger();
            const std::optional<QStringList> collected = creatureSourceLines(ownerId, selector, failure);
            if (!collected) {
                ++unrebuilt;
                if (!allRows)
                    break;
                rows.Next();
                continue;
            }
            const QString rebuilt = ModifierLine::joinLines(
                keptLines(text(*ownerData, modifiersField), selector, true) + *collected);
            // Lines as they stand are not written again (a post of the creature runs its bookkeeping).
            if (rebuilt != text(*ownerData, modifiersField)) {
                DbEnsureEditable editable(ownerData);
                ownerData->FieldByName(modifiersField)->SetAsString(rebuilt);
            }
            if (manager) {
                // The same lines make the same text, which the scripts keep compiled.
                if (rebuilt != m_handedLines || m_handingScript.isEmpty()) {
                    m_handedLines = rebuilt;
                    m_handingScript = QStringLiteral(
                        "var __c = global.Creatures.getCurrent(); if (__c) __c.Modifiers = %1;")
                                          .arg(ScriptLiteral::Quote(rebuilt));
                }
                manager->RunScript(m_handingScript);
            }
        } else if (!creature) {
            collectItemInstance(rows);
        }
        if (!allRows)
            break;
        rows.Next();
    }
    if (allRows)
        rows.First();
    ReportUnrebuilt(unrebuilt, failure);
}
