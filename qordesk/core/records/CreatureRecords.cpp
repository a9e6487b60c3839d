#include "qordesk/core/records/CreatureRecords.h"

#include "platform/db/EAbort.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/OneLineText.h"
#include "qordesk/core/data/CreatureListQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qorparts/data/QorDataSource.h"

#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

using namespace CreatModFlags;

// A creature's detail rows, deleted with it; ":id" is the creature's ID.
const char *const creatureDetailDeletes[] = {
    "delete from beingConditions\t\twhere BeingID\t= :id;\r\n",
    "delete from char_Abilities\t\twhere BeingID\t= :id;\r\n",
    "delete from char_classes\t\t\twhere Being_ID\t= :id;\r\n",
    "delete from char_feats\t\t\twhere Char_ID\t= :id;\r\n",
    "delete from char_RaceAbilities\twhere BeingID\t= :id;\r\n",
    "delete from char_skills\t\t\twhere Creat_ID\t= :id;\r\n",
    "delete from creat_attacks\t\t\twhere IDbeing\t= :id;\r\n",
    "delete from creat_spell_class\t\twhere Creat_ID\t= :id;\r\n",
    "delete from iteminst\t\t\t\twhere OwnerCreatID\t= :id;\r\n",
    "delete from spell_use\t\t\t\twhere Creat_ID\t= :id;\r\n",
    "delete from spells_known\t\t\twhere Creat_ID\t= :id;\r\n",
    "delete from modifiers\t\t\t\twhere (OwnerID\t= :id) AND (CatId = 1);\r\n",
    "delete from modifier_Inst\t\t\twhere (OwnerID\t= :id) AND (MiscId = 1);\r\n",
    // Rows that would otherwise be left without their creature.
    "delete from creat_attacks_weap where BeingID = :id;",
    "delete from character where ID = :id;",
    "delete from creat_template where CreatID = :id;",
};

QVariant fieldValue(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name))->Value();
}

// An item about to be deleted that the creature's attacks use as their weapon: the game master is told
// which attacks keep a weapon row without an item.
void tellAttacksLosingTheirWeapon(TDatabase &db, TDataSet *items)
{
    if (!items->Active() || items->IsEmpty())
        return;
    StatementUse attacks(db.statement(QStringLiteral(
        "select a.\"Desc\", a.\"ID\" from \"creat_attacks_weap\" w join \"creat_attacks\" a on a.\"ID\" = "
        "w.\"AttackID\" where w.\"WeaponID\" = ?1 and w.\"BeingID\" = ?2 order by a.\"ID\"")));
    attacks->bindAll({ fieldValue(items, "ID"), fieldValue(items, "OwnerCreatID") });
    QStringList names;
    while (attacks->step()) {
        const QString name = attacks->column(0, TFieldType::ftString).toString().trimmed();
        names.append(name.isEmpty() ? QStringLiteral("Attack %1").arg(attacks->columnInt64(1)) : name);
    }
    if (names.isEmpty())
        return;
    Dialogs::notice(
        QStringLiteral("\"%1\" is the weapon of the attack(s) %2. Their weapon rows stay, without an "
                       "item.")
            .arg(fieldValue(items, "Name").toString(), names.join(QStringLiteral(", "))));
}

bool editing(TDataSet *dataSet)
{
    return dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert;
}

// The players' copy of the creature list: a line "<ID>:<name>" per listed creature. Walks the list, so
// the caller puts it back on its row afterwards.
} // namespace

CreatureRecords::CreatureRecords(TdmDb &gameData)
    : m_data(gameData)
{
}

CreatureRecords::~CreatureRecords()
{
    for (PendingDelete *pending : std::as_const(m_pendingDeletes))
        delete pending;
}

void CreatureRecords::Bind()
{
    TdmDb &d = m_data;
    d.tabBeing->SetAfterOpen([this](TDataSet *) { tabBeingAfterOpen(); });
    d.tabBeing->SetAfterInsert([this](TDataSet *) { tabBeingAfterInsert(); });
    d.tabBeing->SetAfterEdit([this](TDataSet *) { tabBeingAfterEdit(); });
    d.tabBeing->SetAfterPost([this](TDataSet *) { tabBeingAfterPost(); });
    d.tabBeing->SetAfterCancel([this](TDataSet *) { m_copyAwaitingPost.reset(); });
    d.tabBeing->SetBeforeDelete([this](TDataSet *) { tabBeingBeforeDelete(); });
    d.tabBeing->SetAfterDelete([this](TDataSet *) { tabBeingAfterDelete(); });
    // Every creature that becomes current has its recalculation entry.
    d.tabBeing->SetAfterScroll([this](TDataSet *) {
        if (const int id = CurrentCreatureId(); id > 0)
            RecalcQueue::Program().EnsureEntry(id);
    });
    d.dsBeing->SetOnDataChange([this](TDataSource *, TField *field) { dsBeingDataChange(field); });
    d.dsBeingsView->SetOnDataChange([this](TDataSource *, TField *) { dsBeingsViewDataChange(); });
    d.dsConfig->SetOnDataChange([this](TDataSource *, TField *field) { dsConfigDataChange(field); });
    d.dsAdventure->SetOnDataChange([this](TDataSource *, TField *field) { dsAdventureDataChange(field); });
    for (TDataSet *dataSet :
        std::initializer_list<TDataSet *> { d.tabRace, d.tabMaps, d.tabCreat_Skills, d.tabCharClasses,
            d.tabBeingCond, d.tabItemInst, d.tabCreatureItemList, d.tabSpellEffects, d.tabAlias,
            d.tabCreat_Attacks, d.tabCreatAttacks2, d.tabCreat_AttackWeap, d.tabCreatAttackWeaps2,
            d.tabCreat_Feats, d.tabMapLoc, d.tabMapItems, d.tabAdventure, d.tabPlanner }) {
        dataSet->SetBeforeDelete([this](TDataSet *deleted) { BeforeDelete(deleted); });
        // The adventure's and the planner's own after-delete work runs in the module first.
        const TDataSet::TDataSetNotifyEvent before = dataSet->AfterDelete();
        dataSet->SetAfterDelete([this, before](TDataSet *deleted) {
            if (before)
                before(deleted);
            AfterDelete(deleted);
        });
    }
}

void CreatureRecords::BindCreatureModule(TdbCreature &creatureData)
{
    for (TDataSet *dataSet :
        std::initializer_list<TDataSet *> { creatureData.tabSpellUse, creatureData.tabSpellsKnown,
            creatureData.tabMapLocCurr, creatureData.tabRace_Attacks, creatureData.tabCreat_Feats,
            creatureData.tabCreat_Skills, creatureData.tabCreatAbilitiesCalc }) {
        dataSet->SetBeforeDelete([this](TDataSet *deleted) { BeforeDelete(deleted); });
        dataSet->SetAfterDelete([this](TDataSet *deleted) { AfterDelete(deleted); });
    }
}

void CreatureRecords::BindDeleteCascade(TDataSet *dataSet, TDataSet *detail)
{
    m_boundCascades.removeIf(
        [dataSet](const BoundCascade &bound) { return !bound.dataSet || bound.dataSet == dataSet; });
    m_boundCascades.append(BoundCascade { dataSet, detail });
    dataSet->SetBeforeDelete([this](TDataSet *deleted) { BeforeDelete(deleted); });
    dataSet->SetAfterDelete([this](TDataSet *deleted) { AfterDelete(deleted); });
}

bool CreatureRecords::RegisterChangeSet(const QString &name, const QString &fieldList)
{
    return Changes.AddCategory(name, fieldList);
}

// --- The current creature ---

int CreatureRecords::CurrentCreatureId() const
{
    TDataSet *being = m_data.tabBeing;
    return being->Active() && !being->IsEmpty() ? being->FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
}

void CreatureRecords::markCurrent(quint32 bits)
{
    if (bits)
        RecalcQueue::Program().SetFlags(CurrentCreatureId(), bits, true);
}

void CreatureRecords::runScript(const QString &text)
{
    if (manager)
        manager->RunScript(text);
}

void CreatureRecords::requestRefresh(const QString &name, bool now)
{
    if (manager)
        manager->RequestRefresh(name, now);
}

bool CreatureRecords::SetCurrentCreature(int creatureId)
{
    WriteRecord(*m_data.tabConfig, [this, creatureId] {
        m_data.tabConfig->FieldByName(QStringLiteral("CurrentCreature"))->SetAsInteger(creatureId);
    });
    return true;
}

void CreatureRecords::RefreshCreatureList()
{
    QorQuery *list = m_data.qryBeingsView;
    if (!list->Active())
        return;
    if (!ListRefreshEnabled) {
        // Held still (the initiative dialog is open): the rows keep their order and show their creatures'
        // new values; the list is read again by the refresh that waits for the hold to end.
        m_rebuildingList = true;
        const auto follow = qScopeGuard([this] { m_rebuildingList = false; });
        list->DisableControls();
        list->EnableControls();
        requestRefresh(QStringLiteral("CreatureList"), false);
        return;
    }
    // The list's rows carry no record key: a refresh keeps the row number, and in a list ordered by
    // initiative another creature may now stand there. Following it would hand that creature the turn.
    const int current = CurrentCreatureId();
    bool found = false;
    {
        m_rebuildingList = true;
        const auto follow = qScopeGuard([this] { m_rebuildingList = false; });
        list->Refresh();
        found = current > 0 && list->Locate(QStringLiteral("ID"), current);
    }
    if (found)
        m_lastListedId = current;
    else
        dsBeingsViewDataChange();
}

bool CreatureRecords::LocateInCreatureList(int creatureId)
{
    return m_data.qryBeingsView->Active() && m_data.qryBeingsView->Locate(QStringLiteral("ID"), creatureId);
}

void CreatureRecords::tabBeingAfterOpen()
{
    if (!ScriptReady)
        return;
    runScript(QStringLiteral("g_bngChng();"));
    QStringList names;
    for (const TField *field : m_data.tabBeing->Fields())
        names.append(field->FieldName());
    Changes.BuildMasks(names);
}

bool CreatureRecords::CheckCreatureIdentity()
{
    if (m_inIdentityCheck)
        return false;
    m_inIdentityCheck = true;
    const auto release = qScopeGuard([this] { m_inIdentityCheck = false; });
    bool result = false;
    try {
        TDataSet *being = m_data.tabBeing;
        const int race = being->FieldByName(QStringLiteral("Race_ID"))->AsInteger();
        const QString subRace = being->FieldByName(QStringLiteral("SubRace"))->AsString();
        const QString templates = being->FieldByName(QStringLiteral("Templates"))->AsString();
        if (race == CurrentCreature.RaceID && subRace == CurrentCreature.SubRace
            && templates == CurrentCreature.Templates)
            return false;
        if (templates != CurrentCreature.Templates && CurrentCreature.Templates != QLatin1String("XYX"))
            result = true;
        if (race != CurrentCreature.RaceID && CurrentCreature.RaceID != -1) {
            if (manager)
                manager->LocateRecord(m_data.tabRace, QStringLiteral("ID"), race);
            result = true;
        }
        CurrentCreature.RaceID = race;
        CurrentCreature.SubRace = subRace;
        CurrentCreature.Templates = templates;
    } catch (const std::exception &) {
    }
    return result;
}

void CreatureRecords::dsBeingDataChange(TField *field)
{
    TDataSet *being = m_data.tabBeing;
    if (field) {
        if (field->FieldKind() == TFieldKind::fkLookup)
            return;
        Changes.MarkField(int(being->Fields().indexOf(field)));
        if (CheckCreatureIdentity())
            RecalcQueue::Program().SetFlags(
                being->FieldByName(QStringLiteral("ID"))->AsInteger(), mfRace, true);
        return;
    }
    if (!being->Active() || being->Eof())
        return;
    const int id = being->FieldByName(QStringLiteral("ID"))->AsInteger();
    if (id != CurrentCreature.ID) {
        if (ScriptReady)
            runScript(
                QStringLiteral("global.currentDbCreature\t= global.Creatures.records[\"%1\"];").arg(id));
        CurrentCreature.ID = id;
        if (being->State() == TDataSetState::dsInsert) {
            CurrentCreature.RaceID = being->FieldByName(QStringLiteral("Race_ID"))->AsInteger();
            CurrentCreature.SubRace = being->FieldByName(QStringLiteral("SubRace"))->AsString();
            CurrentCreature.Templates = being->FieldByName(QStringLiteral("Templates"))->AsString();
        } else {
            CurrentCreature.RaceID = -1;
            CurrentCreature.SubRace = QStringLiteral("XYX");
            CurrentCreature.Templates = QStringLiteral("XYX");
        }
    }
    if (actionWindowDataChange)
        actionWindowDataChange(m_data.dsBeing, nullptr);
    if (refreshChangedAbilities)
        refreshChangedAbilities();
}

void CreatureRecords::tabBeingAfterInsert()
{
    TdmDb &d = m_data;
    TDataSet *being = d.tabBeing;
    auto set = [being](const char *name, const QVariant &value) {
        being->FieldByName(QLatin1String(name))->SetValue(value);
    };
    auto intOf = [](TDataSet *dataSet, const char *name) {
        return dataSet->Active() && !dataSet->IsEmpty()
            ? dataSet->FieldByName(QLatin1String(name))->AsInteger()
            : 0;
    };
    TDataSet *adventure = d.tabAdventure;
    TDataSet *adventureCurr = dbCreature ? static_cast<TDataSet *>(dbCreature->tabAdventureCurr) : nullptr;
    set("IsPureCharacter", false);
    set("group_id", intOf(adventure, "DefaultGroup"));
    set("id_map", intOf(adventure, "DefaultMap"));
    set("id_adventure", intOf(d.tabConfig, "CurrentAdventure"));
    set("PlayerID", 0);
    CurrentCreature.RaceID = -2;
    CurrentCreature.SubRace = QStringLiteral("XYX");
    CurrentCreature.Templates = QStringLiteral("XYX");

    // A copy keeps its own race and rolled scores; a new creature takes the current race's.
    bool copied = false;
    if (PendingCreatureCopy) {
        if (!PendingCreatureCopy->records.empty()) {
            PendingCreatureCopy->records.front()->Write(being);
            copied = true;
        }
        m_copyAwaitingPost = std::move(PendingCreatureCopy);
    }
    if (being->FieldByName(QStringLiteral("group_id"))->AsInteger() == 0)
        set("group_id", intOf(d.tabGroup, "ID"));
    if (being->FieldByName(QStringLiteral("id_map"))->AsInteger() == 0)
        set("id_map", adventureCurr ? intOf(adventureCurr, "CurrentMap") : 0);
    if (being->FieldByName(QStringLiteral("id_adventure"))->AsInteger() == 0)
        set("id_adventure", intOf(d.tabConfig, "CurrentAdventure"));
    set("XP", being->FieldByName(QStringLiteral("XP"))->AsInteger());
    if (!copied) {
        set("Race_ID", intOf(d.tabRace, "ID"));
        for (const char *stem : { "Str_Base", "Dex_Base", "Intel_Base", "Con_Base", "Wis_Base", "Cha_Base" })
            set(stem,
                d.tabRace->Active() && !d.tabRace->IsEmpty() ? fieldValue(d.tabRace, stem) : QVariant(0));
    }
    set("Activ", 1);
}

void CreatureRecords::tabBeingAfterEdit()
{
    // The scripts write their copy of the current creature into the record being edited.
    if (ScriptReady)
        runScript(QStringLiteral("global.Creatures.updateCurrentToDb()"));
}

void CreatureRecords::tabBeingAfterPost()
{
    std::unique_ptr<DSdef> copy = std::move(m_copyAwaitingPost);
    if (!copy)
        return;
    // The copied detail rows (the classes) follow the new creature; their link fields come from it, never
    // from the creature they were read from.
    for (const auto &detail : copy->details) {
        auto *table = qobject_cast<TTable *>(detail->dataSet);
        if (!table)
            continue;
        const QStringList index = table->IndexFieldNames().split(u';');
        const qsizetype linked = table->MasterFields().split(u';').size();
        for (qsizetype f = detail->fields.size() - 1; f >= 0; --f) {
            const QString name = detail->fields.at(f)->FieldName();
            bool link = false;
            for (qsizetype i = 0; i < linked && i < index.size(); ++i)
                link = link || name.compare(index.at(i), Qt::CaseInsensitive) == 0;
            if (!link)
                continue;
            detail->fields.removeAt(f);
            for (const auto &record : detail->records)
                record->values.removeAt(f);
        }
    }
    copy->records.clear();
    for (const auto &detail : copy->details)
        detail->AppendRecords();
}

// --- Changes to recalculation bits ---

QString CreatureRecords::enteredFigures(TDataSet *dataSet)
{
    // A challenge rating or an initiative bonus typed or imported in this edit goes to the rules before they
    // store their figures, which would write the rules' own over it.
    if (!editing(dataSet))
        return {};
    static const struct
    {
        const char *field, *entry;
    } entries[] = { { "CR", "enterChallengeRating" }, { "Init_mod", "enterInitiativeBonus" } };
    QString calls;
    for (const auto &entry : entries) {
        const TField *field = dataSet->FindField(QLatin1String(entry.field));
        if (!field)
            continue;
        const QVariant before = field->OldValue();
        if (field->IsNull() == before.isNull() && (field->IsNull() || field->AsFloat() == before.toDouble()))
            continue;
        calls += QStringLiteral("if (typeof c.%1 === \"function\") c.%1(%2);\n")
                     .arg(QLatin1String(entry.entry),
                         field->IsNull() ? QStringLiteral("null") : QString::number(field->AsFloat(), 'g', 17));
    }
    return calls;
}

void CreatureRecords::MarkCreatureChanged(TDataSet *dataSet)
{
    TdmDb &d = m_data;
    TdbCreature *c = dbCreature;
    quint32 bits = 0;
    auto id = [dataSet](const char *name) { return dataSet->FieldByName(QLatin1String(name))->AsInteger(); };
    if (dataSet == d.tabCharClasses) {
        bits = mfClass;
        if (classesDirty)
            classesDirty();
    } else if (dataSet == d.tabCreat_Feats) {
        bits = mfAbilities;
    } else if (dataSet == d.tabItemInst) {
        bits = mfItems;
        if (editing(dataSet)) {
            const double cost = dataSet->FieldByName(QStringLiteral("Cost"))->AsFloat();
            const double costOrig = dataSet->FieldByName(QStringLiteral("CostOrig"))->AsFloat();
            double qty = dataSet->FieldByName(QStringLiteral("Qty"))->AsFloat();
            // Carried weight and cost count the quantity: fewer than none would take weight away.
            if (qty < 0)
                throw EDatabaseError(
                    QStringLiteral("'%1' is not a valid quantity: an item's quantity is 0 or more.").arg(qty));
            if (qty == 0) {
                qty = 1;
                dataSet->FieldByName(QStringLiteral("Qty"))->SetAsInteger(1);
            }
            if (costOrig == 0)
                dataSet->FieldByName(QStringLiteral("CostOrig"))->SetAsFloat(cost / qty);
            else if (costOrig * qty != cost)
                dataSet->FieldByName(QStringLiteral("Cost"))->SetAsFloat(costOrig * qty);
        }
    } else if (dataSet == d.tabSpells) {
        runScript(QStringLiteral("global.Spells.records[%1] = NULL;").arg(id("ID")));
    } else if (dataSet == d.tabAbilities || dataSet == d.tabAbilitiesLookup) {
        if (editing(dataSet))
            for (const auto &[flag, source] :
                { std::pair { "HasQualify", "ExprQualify" }, std::pair { "HasSpellEffects", "SpellEffects" },
                    std::pair { "HasModifiers", "Modifiers" } })
                dataSet->FieldByName(QLatin1String(flag))
                    ->SetAsBoolean(!dataSet->FieldByName(QLatin1String(source))->AsString().isEmpty());
        runScript(QStringLiteral("global.Abilities.records[%1] = NULL;").arg(id("ID")));
    } else if (c && dataSet == c->tabSpellsKnown) {
        bits = mfSpellLists;
    } else if (c && dataSet == c->tabSpellUse) {
        bits = mfSpellUse;
    } else if (dataSet == d.tabBeingCond) {
        RecalcQueue::Program().SetFlags(id("BeingID"), mfConditions, true);
    } else if (dataSet == d.tabCreat_Skills) {
        bits = mfSkills;
    } else if (dataSet == d.tabBeing) {
        runScript(QStringLiteral("var c = global.Creatures.getRecord(%1);\n%2c.updateToDb( true );\n"
                                 "global.Creatures.updateFieldsFromDb(getDbTable(\"Creature\"), c );\n")
                      .arg(id("ID"))
                      .arg(enteredFigures(dataSet)));
        bits = Changes.Process({ [this](const QString &name) { requestRefresh(name, false); },
            [this](quint32 now) { markCurrent(now); } });
        if (refreshChangedAbilities)
            refreshChangedAbilities();
    } else if (dataSet == d.tabCreat_Attacks || dataSet == d.tabCreat_AttackWeap) {
        bits = mfAttacks;
    } else if (c && dataSet == c->tabRace_AttackWeap) {
        if (dataSet->State() != TDataSetState::dsBrowse)
            d.FillWeaponFromItem(c->tabRace_AttackWeap, c->tabRace_Attacks);
    } else if (dataSet == d.tabRace) {
        if (dataSet->State() != TDataSetState::dsBrowse && manager) {
            QVariant ignored;
            manager->CallScriptMethod(ignored, QStringLiteral("g_RaceUpdate"));
        }
    } else if (dataSet == d.tabGroup) {
        PendingDefaultGroup = id("ID");
    } else if (c && dataSet == c->tabCls) {
        QVariant ignored;
        if (manager)
            manager->CallScriptMethod(ignored, QStringLiteral("g_ClassUpdate"));
    }
    markCurrent(bits);
}

// --- Deletes ---

void CreatureRecords::BeforeDelete(TDataSet *dataSet)
{
    TdmDb &d = m_data;
    TdbCreature *c = dbCreature;
    // The adventure's questions and the notes on what a delete leaves come first: nothing is under way
    // while they are open.
    if (dataSet == d.tabItemInst || dataSet == d.tabCreatureItemList)
        tellAttacksLosingTheirWeapon(*d.db, dataSet);
    std::optional<bool> withCreatures;
    if (dataSet == d.tabAdventure) {
        if (!HostDialogs::Confirm(QStringLiteral("Do you REALLY want to DELETE THE ADVENTURE ?")))
            Abort();
        withCreatures = HostDialogs::Confirm(
            QStringLiteral("Do you want to DELETE ALL CREATURES\r\n for the adventure as well?"));
    }
    if (m_pendingDeletes.isEmpty()) {
        m_loopLevel = QThread::currentThread()->loopLevel();
        armDiscard(0);
    }
    m_pendingDeletes.append(new PendingDelete { dataSet, std::make_unique<DbTransaction>(dataSet) });
    try {
        if (dataSet == d.tabCreat_Feats) {
            markCurrent(mfFeats);
        } else if (dataSet == d.tabRace) {
            for (TDataSet *detail : std::initializer_list<TDataSet *> { d.tabRaceSkills, d.tabRaceAb })
                TdmDb::DeleteAllRecords(detail);
            if (c)
                for (TDataSet *detail : std::initializer_list<TDataSet *> {
                         c->tabRaceItemInst, c->tabRaceFeats, c->tabRace_Attacks })
                    TdmDb::DeleteAllRecords(detail);
        } else if (dataSet == d.tabCreat_Attacks) {
            TdmDb::DeleteAllRecords(d.tabCreat_AttackWeap);
        } else if (c && dataSet == c->tabRace_Attacks) {
            TdmDb::DeleteAllRecords(c->tabRace_AttackWeap);
        } else if (c && dataSet == c->tabSpellsKnown) {
            TdmDb::DeleteAllRecords(c->tabSpellUse);
        } else if (dataSet == d.tabAdventure) {
            deleteAdventure(*withCreatures);
        } else if (dataSet == d.tabMaps) {
            TdmDb::DeleteAllRecords(d.tabMapLoc);
        } else if (dataSet == d.tabMapLoc) {
            TdmDb::DeleteAllRecords(d.tabMapItems);
        } else {
            for (const BoundCascade &bound : std::as_const(m_boundCascades))
                if (bound.dataSet == dataSet && bound.detail)
                    TdmDb::DeleteAllRecords(bound.detail);
        }
        MarkCreatureChanged(dataSet);
    } catch (...) {
        DeleteFailed(dataSet);
        throw;
    }
}

void CreatureRecords::AfterDelete(TDataSet *dataSet)
{
    if (std::unique_ptr<PendingDelete> pending = takePending(dataSet))
        pending->transaction->Commit();
}

void CreatureRecords::DeleteFailed(TDataSet *dataSet)
{
    // Undone as the transaction goes.
    takePending(dataSet);
}

std::unique_ptr<CreatureRecords::PendingDelete> CreatureRecords::takePending(TDataSet *dataSet)
{
    qsizetype at = m_pendingDeletes.size() - 1;
    while (at >= 0 && m_pendingDeletes.at(at)->dataSet != dataSet)
        --at;
    if (at < 0)
        return nullptr;
    // Deletes begun inside this one that never ended are over with it.
    while (m_pendingDeletes.size() > at + 1)
        delete m_pendingDeletes.takeLast();
    return std::unique_ptr<PendingDelete>(m_pendingDeletes.takeLast());
}

void CreatureRecords::armDiscard(int delayMs)
{
    QTimer::singleShot(delayMs, &m_data, [this] {
        // Inside a modal window opened during the delete, the delete is still under way.
        if (QThread::currentThread()->loopLevel() > m_loopLevel)
            armDiscard(50);
        else
            discardPending();
    });
}

void CreatureRecords::discardPending()
{
    // A delete runs to its end before the event loop goes on; one still pending failed on a way that
    // reported nothing, and nothing of it may stay.
    while (!m_pendingDeletes.isEmpty())
        delete m_pendingDeletes.takeLast();
}

void CreatureRecords::deleteCreatureDetails(int creatureId)
{
    // Straight to the database's kept statements: a deleted creature runs them all, often many creatures
    // in a row, and the shared query's parsing of each text cost more than the deletes themselves.
    TDatabase &db = *m_data.db;
    for (const char *text : creatureDetailDeletes) {
        StatementUse remove(db.statement(QLatin1String(text)));
        remove->bind(1, creatureId);
        stepWrite(*remove, [] { return QString(masterHasDetailRecords); });
    }
    db.noteAllTablesChanged();
}

bool CreatureRecords::RemoveCreature(int creatureId)
{
    const QVariantMap id { { QStringLiteral("id"), creatureId } };
    TQuery found;
    found.SetDatabase(m_data.db);
    TdmDb::SetQuery(&found, QStringLiteral("select count(*) from being where ID = :id"), id);
    found.Open();
    if (found.Fields().first()->AsInteger() == 0)
        return false;
    // The shared statement is left empty: run before the data sets open, it must not open with them.
    const auto emptied = qScopeGuard([this] { TdmDb::SetQuery(m_data.qryGen, QString()); });
    DbTransaction transaction(m_data.db);
    deleteCreatureDetails(creatureId);
    m_data.ExecSQL(QStringLiteral("delete from being where ID = :id"), id);
    transaction.Commit();
    return true;
}

void CreatureRecords::tabBeingBeforeDelete()
{
    TDataSet *being = m_data.tabBeing;
    BeforeDelete(being);
    try {
        deleteCreatureDetails(being->FieldByName(QStringLiteral("ID"))->AsInteger());
    } catch (...) {
        DeleteFailed(being);
        throw;
    }
    if (manager)
        manager->ExecuteCommand(QStringLiteral("UpdateBattleMap"));
}

void CreatureRecords::tabBeingAfterDelete()
{
    AfterDelete(m_data.tabBeing);
    // The list drops the deleted creature.
    requestRefresh(QStringLiteral("CreatureList"), true);
}

void CreatureRecords::deleteAdventure(bool withCreatures)
{
    TdmDb &d = m_data;
    const int adventureId = d.tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger();
    // The creatures of the deleted adventure, whichever adventure is current.
    QList<int> creatures;
    TdmDb::SetQuery(d.qryGen, QStringLiteral("select ID from being where ID_Adventure = :adventure"),
        { { QStringLiteral("adventure"), adventureId } });
    d.qryGen->Open();
    for (; !d.qryGen->Eof(); d.qryGen->Next())
        creatures.append(d.qryGen->FieldByName(QStringLiteral("ID"))->AsInteger());
    d.qryGen->Close();
    for (int creature : std::as_const(creatures)) {
        if (withCreatures) {
            deleteCreatureDetails(creature);
            d.ExecSQL(
                QStringLiteral("delete from being where ID = :id"), { { QStringLiteral("id"), creature } });
        } else {
            d.ExecSQL(QStringLiteral("update being set ID_Adventure = 0 where ID = :id"),
                { { QStringLiteral("id"), creature } });
        }
    }
    d.ExecSQL(QStringLiteral("delete from knowledge\t\twhere Adventure\t= :adventure;\r\n"),
        { { QStringLiteral("adventure"), adventureId } });
    // The notes' views (the adventure window's tree among them) would go on showing the notes just deleted.
    QorDataSource::updateForTable(QStringLiteral("Knowledge"));
    TdmDb::DeleteAllRecords(d.tabMaps);
    d.ExecSQL(QStringLiteral("delete from groups where AdvID = :adventure"),
        { { QStringLiteral("adventure"), adventureId } });
    if (d.tabGroup->Active())
        d.tabGroup->Refresh();
    if (d.tabBeing->Active())
        d.tabBeing->Refresh();
    CreatureListView = CreatureListQuery::CurrentAdventure;
    requestRefresh(QStringLiteral("CreatureList"), true);
}

// --- The creature list ---

QString CreatureRecords::CreatureListText()
{
    // Read row by row without moving the list, and only when a player's client asks: a name is a lookup
    // per row, too dear to pay at every rebuild of the list.
    QorQuery *list = m_data.qryBeingsView;
    QString text;
    if (!list->Active())
        return text;
    const TField *id = list->FieldByName(QStringLiteral("ID"));
    const TField *name = list->FindField(QStringLiteral("LkName"));
    // A line a creature: a name holding a line break would add a line of its own making.
    for (int row = 0; row < list->RecordCount(); ++row)
        text += list->FieldValueAt(row, id).toString() + u':'
            + (name ? OneLineText::Cleaned(list->FieldValueAt(row, name).toString()) : QString())
            + QStringLiteral("\r\n");
    return text;
}

void CreatureRecords::UpdateCreatureList()
{
    TdmDb &d = m_data;
    if (manager)
        manager->PushBusyCursor();
    const auto pop = qScopeGuard([] {
        if (manager)
            manager->PopBusyCursor();
    });
    QorQuery *list = d.qryBeingsView;
    const QVariant rememberedId
        = list->Active() && !list->IsEmpty() ? list->FieldByName(QStringLiteral("ID"))->Value() : QVariant();
    if (CreatureListView < 0)
        return;
    auto valueOf = [](TDataSet *dataSet, const char *name) {
        return dataSet && dataSet->Active() && !dataSet->IsEmpty()
            ? dataSet->FieldByName(QLatin1String(name))->Value()
            : QVariant();
    };
    const QVariant adventure = valueOf(d.tabConfig, "CurrentAdventure");
    QVariant currentMap = valueOf(dbCreature ? dbCreature->tabAdventureCurr : nullptr, "CurrentMap");
    // The battle map chooses its map through the game module's adventure record, which the creature
    // module's copy sees only at its next refresh, and loads it before the choice is posted: the list of
    // the battle map's creatures reads the map from that record as it stands.
    // A new adventure being made is not yet the one its map belongs to.
    if (CreatureListView == CreatureListQuery::BattleMap && !adventure.isNull()
        && d.tabAdventure->State() != TDataSetState::dsInsert && valueOf(d.tabAdventure, "ID") == adventure)
        currentMap = valueOf(d.tabAdventure, "CurrentMap");
    const CreatureListQuery::Statement statement = CreatureListQuery::statement(CreatureListView,
        CreatureListOrder, { currentMap, adventure, valueOf(d.tabGroup, "ID"), valueOf(d.tabRace, "ID") });
    if (statement.sql.isEmpty())
        return;

    TTable *being = d.tabBeing;
    if (editing(being))
        being->Post();
    // The creature stays where it is while the list is rebuilt, and follows the list's row once at the end.
    // (Detaching it from the configuration record would re-read every creature twice.)
    m_rebuildingList = true;
    const auto follow = qScopeGuard([this, list, rememberedId] {
        m_rebuildingList = false;
        // Back on the row it showed, or on the current creature, the list changes nothing; only a list
        // that lost its row makes its first row the current creature.
        const int row
            = list->Active() && !list->IsEmpty() ? list->FieldByName(QStringLiteral("ID"))->AsInteger() : -1;
        if (row > 0 && (row == CurrentCreatureId() || QVariant(row) == rememberedId))
            m_lastListedId = row;
        else
            dsBeingsViewDataChange();
    });

    QList<TQuery *> queries { list };
    if (dbCreature)
        queries.append(dbCreature->qrySecBeingsView);
    for (TQuery *query : queries)
        TdmDb::SetQuery(query, statement.sql, statement.params);
    ++CreatureListGeneration;
    list->DisableControls();
    const auto enable = qScopeGuard([list] { list->EnableControls(); });
    // The second list shows the same result: it copies the first's rows instead of reading them again.
    for (TQuery *query : queries)
        query == list ? query->Open() : query->OpenWithRowsOf(*list);
    runScript(QStringLiteral("g_UpdateCreatureList();"));
    // The list shows the current creature when it lists it, so a creature made current elsewhere (a
    // script, a sheet, the battle map) is not taken back by the list's old row.
    const int current = CurrentCreatureId();
    if (!(current > 0 && list->Locate(QStringLiteral("ID"), current))
        && (rememberedId.isNull() || !list->Locate(QStringLiteral("ID"), rememberedId)))
        list->First();
    d.BattleMapOpenedHook();
    if (EncounterServices::BattleMapScreen *map = EncounterServices::BattleMap())
        map->RequestReload();
    if (EncounterServices::EncounterStartScreen *screen = EncounterServices::EncounterStart())
        screen->RequeryDestinations();
}

void CreatureRecords::dsBeingsViewDataChange()
{
    TdmDb &d = m_data;
    if (m_rebuildingList || !d.tabConfig->Active() || !d.qryBeingsView->Active())
        return;
    const int id
        = d.qryBeingsView->IsEmpty() ? -1 : d.qryBeingsView->FieldByName(QStringLiteral("ID"))->AsInteger();
    if (id == m_lastListedId)
        return;
    m_lastListedId = id;
    SetCurrentCreature(id);
}

// --- Configuration and adventure ---

void CreatureRecords::dsConfigDataChange(TField *field)
{
    TdmDb &d = m_data;
    TTable *config = d.tabConfig;
    if (!m_inConfigChange) {
        m_inConfigChange = true;
        const auto release = qScopeGuard([this] { m_inConfigChange = false; });
        try {
            if (field
                && field->FieldName().compare(QLatin1String("CurrentAdventure"), Qt::CaseInsensitive) == 0)
                requestRefresh(QStringLiteral("CreatureList"), false);
            // Every change of the configuration is stored at once.
            if (config->State() == TDataSetState::dsEdit) {
                config->Post();
                config->Edit();
            }
            QorTable::DefaultSource = config->FieldByName(QStringLiteral("DefaultSource"))->AsString();
            const double time = config->FieldByName(QStringLiteral("CurrTime"))->AsFloat();
            if (time != m_lastGameTime) {
                m_lastGameTime = time;
                if (gameTimeChanged)
                    gameTimeChanged(time);
            }
            const int adventure = config->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
            if ((adventure != m_lastAdventure || m_lastAdventure == -1) && d.tabAdventure->Active()
                && !d.tabAdventure->Eof()) {
                DbEnsureEditable guard(config);
                m_lastAdventure = adventure;
                d.tabAdvDetails->SetFilter(QStringLiteral("adventure = %1").arg(adventure));
                d.tabAdvDetails->SetFiltered(true);
                if (adventureChanged)
                    adventureChanged();
                dsAdventureDataChange(nullptr);
            }
        } catch (const std::exception &) {
            // A failing filter or tree rebuild does not stop the change of the configuration.
        }
    }
    const QString itemFilter
        = config->Active() ? config->FieldByName(QStringLiteral("ItemFilter"))->AsString() : QString();
    if (itemFilter != m_lastItemFilter) {
        m_lastItemFilter = itemFilter;
        TTable *items = d.tabItems;
        items->SetMasterSource(nullptr);
        items->SetIndexFieldNames(QString());
        if (itemFilter != QLatin1String("(All)")) {
            items->SetIndexFieldNames(QStringLiteral("TypeItem"));
            items->SetMasterSource(d.dsItemTypes);
        } else {
            items->SetIndexFieldNames(QStringLiteral("Name"));
        }
    }
}

void CreatureRecords::dsAdventureDataChange(TField *field)
{
    TdmDb &d = m_data;
    if (!d.tabAdventure->Active() || !d.tabConfig->Active() || !field || CreatureListView != 0
        || field->FieldName().compare(QLatin1String("CurrentMap"), Qt::CaseInsensitive) != 0)
        return;
    requestRefresh(QStringLiteral("CreatureList"), false);
    WriteRecord(*d.tabConfig,
        [&d, field] { d.tabConfig->FieldByName(QStringLiteral("DefaultMap"))->SetValue(field->Value()); });
}

void CreatureRecords::FlushAdventureDefaults()
{
    if (PendingDefaultGroup < 0)
        return;
    const int group = PendingDefaultGroup;
    PendingDefaultGroup = -1;
    TDataSet *adventure = m_data.tabAdventure;
    if (!adventure->Active() || adventure->IsEmpty())
        return;
    WriteRecord(*adventure,
        [adventure, group] { adventure->FieldByName(QStringLiteral("DefaultGroup"))->SetAsInteger(group); });
}
