/*
 * Keeps the Modifier_Inst rows an owner inherits in step with its sources, and rebuilds the
 * inherited lines of a creature's memos in the same pass. UpdateInherited walks the owner rows and
 * marks the owner's instances of the selector's categories as not included. Copy then upserts
 * every modifier and instance each named source gives, and the rows still unincluded are deleted,
 * all inside one transaction per owner. upsert compiles the modifier's statement and updates the
 * row found by owner, owner category and modifier, or else inserts one. Category names become IDs
 * through the ModifierCollector's category table, which both classes share.
 */
#include "qordesk/core/records/ModifierInstances.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ModifierCollector.h"
#include "qordesk/core/records/ModifierLine.h"
#include "qordesk/core/records/ModifierSelector.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qorparts/data/QorTable.h"

#include <exception>

namespace {

QString text(TDataSet &dataSet, const QString &field)
{
    // Gives an empty string rather than failing when the data set lacks the field, so a source
    // without a "SpellEffects" column contributes no effect text.
    TField *found = dataSet.FindField(field);
    return found ? found->AsString() : QString();
}

bool usable(TDataSet *dataSet)
{
    return dataSet && dataSet->Active();
}

// A query over the game database with its values bound.
std::unique_ptr<TQuery> query(const QString &sql, const QVariantMap &values)
{
    // Each statement gets its own query, owned by the returned pointer; a chained ExecSQL frees it
    // at the end of the statement. dmDb must be set, which the public methods check first.
    auto statement = std::make_unique<TQuery>();
    statement->SetDatabase(dmDb->db);
    TdmDb::SetQuery(statement.get(), sql, values);
    return statement;
}

int conditionCategory(int category)
{
    // A creature's condition rows stand for their condition definitions.
    return category == 4 ? 3 : category;
}

} // namespace

ModifierInstances::ModifierInstances(ModifierCollector &categories)
    : m_categories(categories)
{
}

// Names match case-insensitively, so "items" finds a category named "Items"; an unknown name gives
// 0, and that 0 is then used as the category ID in the queries.
int ModifierInstances::categoryId(const QString &name)
{
    const QHash<int, QString> &categories = m_categories.Categories();
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        if (it.value().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return 0;
}

void ModifierInstances::upsert(int ownerCategory, int ownerId, int modId, const QString &value,
    const QVariant &itemId, const QVariant &sourceCategory)
{
    // An instance is identified by owner, owner category and modifier, so there is one row per
    // modifier an owner inherits; this lets the update below replace a row rather than add a
    // second.
    const QVariantMap key { { QStringLiteral("owner"), ownerId }, { QStringLiteral("misc"), ownerCategory },
        { QStringLiteral("mod"), modId } };
    // The statement the instance applies, compiled as its table's post does.
    auto modifier
        = query(QStringLiteral("select Attribute, AdjustType, ActiveExpr from modifiers where ID = :mod"),
            { { QStringLiteral("mod"), modId } });
    modifier->Open();
    // A modifier ID with no row in modifiers yields an empty statement rather than an error.
    // Fields are read by position: Attribute, AdjustType, ActiveExpr.
    const QString statement = modifier->Eof()
        ? QString()
        : ModifierLine::compile(modifier->Fields().at(0)->AsString(), modifier->Fields().at(1)->AsString(),
            value, modifier->Fields().at(2)->AsString());
    QVariantMap values = key;
    values.insert(QStringLiteral("value"), value);
    values.insert(QStringLiteral("item"), itemId);
    values.insert(QStringLiteral("misc2"), sourceCategory);
    values.insert(QStringLiteral("exp"), statement);
    // coalesce keeps the stored ItemID when none is given, as when Copy passes on an instance the
    // source holds. Include = true revives an instance that UpdateInherited had marked for
    // deletion.
    auto update
        = query(QStringLiteral("update Modifier_Inst set Value = :value, ItemID = coalesce(:item, ItemID), "
                               "MiscID2 = :misc2, Include = true, ModExp = :exp "
                               "where OwnerID = :owner and MiscID = :misc and ModID = :mod"),
            values);
    update->ExecSQL();
    // Only when no existing instance matched is a new one inserted.
    if (update->RowsAffected() > 0)
        return;
    query(QStringLiteral(
              "insert into Modifier_Inst (OwnerID, MiscID, ModID, Value, ItemID, MiscID2, Include, ModExp) "
              "values (:owner, :misc, :mod, :value, :item, :misc2, true, :exp)"),
        values)
        ->ExecSQL();
}

void ModifierInstances::Copy(int ownerCategory, int ownerId, int sourceCategory, int sourceId)
{
    if (!dmDb)
        return;
    // The modifiers the source defines each become an instance with the modifier's OwnerID as
    // ItemID and its CatId as MiscID2.
    auto defined
        = query(QStringLiteral(
                    "select ID, Value, OwnerID, CatId from modifiers where CatId = :cat and OwnerID = :id"),
            { { QStringLiteral("cat"), sourceCategory }, { QStringLiteral("id"), sourceId } });
    defined->Open();
    for (; !defined->Eof(); defined->Next())
        upsert(ownerCategory, ownerId, defined->Fields().at(0)->AsInteger(),
            defined->Fields().at(1)->AsString(), defined->Fields().at(2)->Value(),
            defined->Fields().at(3)->Value());
    // The instances the source itself inherits are passed on with no ItemID, so an existing row
    // keeps its own, and with the source's MiscID2, so their origin category carries through.
    auto held
        = query(QStringLiteral(
                    "select ModID, Value, MiscID2 from Modifier_Inst where OwnerID = :id and MiscID = :cat"),
            { { QStringLiteral("cat"), sourceCategory }, { QStringLiteral("id"), sourceId } });
    held->Open();
    for (; !held->Eof(); held->Next())
        upsert(ownerCategory, ownerId, held->Fields().at(0)->AsInteger(), held->Fields().at(1)->AsString(),
            QVariant(), held->Fields().at(2)->Value());
}

void ModifierInstances::UpdateInherited(
    const QString &ownerKind, bool allRows, const QString &selector, TDataSet *memoOwner)
{
    if (!dmDb)
        return;
    const bool creature = ownerKind == QLatin1String("BEING");
    TDataSet *rows = nullptr;
    if (ownerKind == QLatin1String("ITEMINST"))
        rows = dmDb->tabItemInst;
    else if (creature)
        rows = (allRows ? dmDb->dsBeingsView : dmDb->dsBeing)->DataSet();
    // An empty row set is still worked while it is in insert, so a record being entered gets its
    // inherited instances and lines.
    if (!usable(rows) || (rows->IsEmpty() && rows->State() != TDataSetState::dsInsert))
        return;
    // The owner kind itself is looked up as a category name, so "BEING" and "ITEMINST" give the
    // MiscID under which the owner's instances are stored.
    const int ownerCategory = categoryId(ownerKind);
    const QHash<int, QString> &categories = m_categories.Categories();
    // Category 4 is mapped to 3 before the selector is asked, so a selector naming 3 also covers
    // instances and lines of category 4.
    const auto named = [&](int category) {
        return ModifierSelector::NamesCategory(selector, conditionCategory(category), categories);
    };
    // A memo line stays when the selector keeps it as the owner's own or does not name its
    // category; the other lines are replaced by the freshly gathered inherited ones.
    const auto keptLines = [&](const QString &memo) {
        QStringList kept;
        for (const QString &line : ModifierLine::lines(memo))
            if (ModifierSelector::KeepsOwnLine(selector, line) || !named(ModifierLine::categoryOf(line)))
                kept.append(line);
        return kept;
    };
    int unrebuilt = 0;
    QString failure;

    if (allRows)
        rows->First();
    // Without allRows the body runs once, for the current row, and leaves by the break at the end.
    while (!rows->Eof() || !allRows) {
        const int ownerId = rows->FieldByName(QStringLiteral("ID"))->AsInteger();
        // A source that fails leaves the owner's instances and lines as they were.
        DbTransaction work(dmDb->db);
        bool failed = false;
        // The owner's instances of the named categories stay only if a source gives them again.
        auto instances
            = query(QStringLiteral(
                        "select ModID, MiscID2 from Modifier_Inst where OwnerID = :owner and MiscID = :misc"),
                { { QStringLiteral("owner"), ownerId }, { QStringLiteral("misc"), ownerCategory } });
        instances->Open();
        // Example: owner 12 holds ModID 5 and 9 with a named MiscID2, so both get Include = false;
        // Copy gives 5 again, which sets it back to true; 9 stays false and the delete below
        // removes it.
        for (; !instances->Eof(); instances->Next())
            if (named(instances->Fields().at(1)->AsInteger()))
                query(QStringLiteral("update Modifier_Inst set Include = false where OwnerID = :owner and "
                                     "MiscID = :misc and ModID = :mod"),
                    { { QStringLiteral("owner"), ownerId }, { QStringLiteral("misc"), ownerCategory },
                        { QStringLiteral("mod"), instances->Fields().at(0)->AsInteger() } })
                    ->ExecSQL();

        if (!creature) {
            try {
                // An item instance inherits from the catalogue item found by OriginItemID; when
                // none is found nothing is copied, so its instances of the named categories are
                // all deleted.
                if (usable(dmDb->tabItemsLookup)
                    && dmDb->tabItemsLookup->Locate(
                        QStringLiteral("ID"), rows->FieldByName(QStringLiteral("OriginItemID"))->Value()))
                    Copy(ownerCategory, ownerId, categoryId(QStringLiteral("ITEMS")),
                        dmDb->tabItemsLookup->FieldByName(QStringLiteral("ID"))->AsInteger());
            } catch (const std::exception &error) {
                failed = true;
                failure = ModifierCollector::FailureText(error);
            }
        }
        QStringList modifiers;
        QStringList effects;
        if (creature && usable(memoOwner)) {
            // Lines, not texts: a text without a last line end would run into the next one.
            const auto take = [&](TDataSet &source, const QString &category) {
                modifiers += ModifierLine::lines(text(source, QStringLiteral("Modifiers")));
                Copy(ownerCategory, ownerId, categoryId(category),
                    source.FieldByName(QStringLiteral("ID"))->AsInteger());
                effects += ModifierLine::lines(text(source, QStringLiteral("SpellEffects")));
            };
            const auto source = [&](const char *name) {
                return ModifierSelector::ReadsSource(selector, QLatin1String(name), ownerId);
            };
            try {
                // Only item rows whose IsActive is "E" pass on their modifiers.
                if (source("ITEMINST") && usable(dmDb->tabItemInst))
                    for (dmDb->tabItemInst->First(); !dmDb->tabItemInst->Eof(); dmDb->tabItemInst->Next())
                        if (text(*dmDb->tabItemInst, QStringLiteral("IsActive")) == QLatin1String("E"))
                            take(*dmDb->tabItemInst, QStringLiteral("ITEMINST"));
                // Only the race row the table currently stands on is taken.
                if (source("RACE") && usable(dmDb->tabRace) && !dmDb->tabRace->IsEmpty())
                    take(*dmDb->tabRace, QStringLiteral("RACE"));
                TDataSet *definitions = dmDb->dsConditions->DataSet();
                if (source("CONDITIONS") && usable(dmDb->tabBeingCond) && usable(definitions))
                    for (dmDb->tabBeingCond->First(); !dmDb->tabBeingCond->Eof();
                         dmDb->tabBeingCond->Next()) {
                        // Definitions carry no switch of their own: the creature's condition row says whether
                        // it is in force.
                        TDataSet &row = *dmDb->tabBeingCond;
                        if (row.FieldByName(QStringLiteral("Active"))->AsBoolean()
                            && definitions->Locate(
                                QStringLiteral("ID"), row.FieldByName(QStringLiteral("SrcID"))->Value()))
                            take(*definitions, QStringLiteral("CONDITIONS"));
                    }
                // Each feat row is matched to its lookup definition by feat_id; a feat not found
                // there adds nothing.
                if (source("FEATS") && usable(dmDb->tabCreat_Feats) && usable(dmDb->tabFeatLookup))
                    for (dmDb->tabCreat_Feats->First(); !dmDb->tabCreat_Feats->Eof();
                         dmDb->tabCreat_Feats->Next())
                        if (dmDb->tabFeatLookup->Locate(QStringLiteral("ID"),
                                dmDb->tabCreat_Feats->FieldByName(QStringLiteral("feat_id"))->Value()))
                            take(*dmDb->tabFeatLookup, QStringLiteral("FEATS"));
            } catch (const std::exception &error) {
                failed = true;
                failure = ModifierCollector::FailureText(error);
            }
        }
        // A failed source undoes this owner's marks and upserts and leaves its memos untouched.
        // The count and the last failure text feed the single report after the loop.
        if (failed) {
            work.Rollback();
            ++unrebuilt;
        } else {
            // Removes the instances marked above that no source gave again, before the commit, so
            // marking and deleting land together.
            query(QStringLiteral("delete from Modifier_Inst where OwnerID = :owner and MiscID = :misc and "
                                 "Include = false"),
                { { QStringLiteral("owner"), ownerId }, { QStringLiteral("misc"), ownerCategory } })
                ->ExecSQL();
            work.Commit();
            // The memos are written only after the instances are committed, and only for a
            // creature whose memo data set is open.
            if (creature && usable(memoOwner)) {
                DbEnsureEditable editable(memoOwner);
                memoOwner->FieldByName(QStringLiteral("Modifiers"))
                    ->SetAsString(
                        ModifierLine::joinLines(keptLines(text(*memoOwner, QStringLiteral("Modifiers")))
                            + ModifierLine::asInherited(ModifierLine::joinLines(modifiers))));
                // "SpellEffects" is rebuilt only when the memo owner has that field, keeping lines
                // by the same selector rule as "Modifiers".
                if (TField *spellEffects = memoOwner->FindField(QStringLiteral("SpellEffects")))
                    spellEffects->SetAsString(ModifierLine::joinLines(keptLines(spellEffects->AsString())
                        + ModifierLine::asInherited(ModifierLine::joinLines(effects))));
            }
        }
        if (!allRows)
            break;
        rows->Next();
    }
    // After walking every row, the cursor goes back to the first row.
    if (allRows)
        rows->First();
    // Nothing is reported when every owner was rebuilt.
    ModifierCollector::ReportUnrebuilt(unrebuilt, failure);
}
