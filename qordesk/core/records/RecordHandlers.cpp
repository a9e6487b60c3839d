/*
 * Completes rows of the game data as they are posted, and rebuilds derived data on request. Bind
 * hangs the handlers on the tables of the shared TdmDb. Most tables post through the common
 * BeforePost, which follows race and base-level changes, sets a new condition's expiry, runs the
 * rule script hook and marks the creature changed; the skill and feat tables wrap it with their
 * own steps. The m_adventureInserted flag carries the insert state from the adventure's
 * before-post call to its after-post call. UpdateSpellLevels, FillWeaponFromItem and RollAbilities
 * are called on demand and write straight into the tables.
 */
#include "qordesk/core/records/RecordHandlers.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/data/WriteRecord.h"
#include "qordesk/core/records/ConditionTime.h"
#include "qordesk/core/records/RaceAbilityScores.h"
#include "qordesk/core/records/RaceSizeAndSpeed.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/core/services/QORmanager.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

bool inserting(TDataSet *dataSet)
{
    return dataSet->State() == TDataSetState::dsInsert;
}

// Keeps a table's master link, order and filter, and gives them back at the end of the scope.
class Save_MasterSource_Filter
{
public:
    // Everything UpdateSpellLevels changes on a table (master link, index, filter) is read here
    // first, so declaring one of these before the changes is what makes them temporary.
    explicit Save_MasterSource_Filter(TTable *table)
        : m_table(table)
        , m_masterFields(table->MasterFields())
        , m_indexFieldNames(table->IndexFieldNames())
        , m_master(table->MasterSource())
        , m_filtered(table->Filtered())
        , m_filter(table->Filter())
    {
    }
    // A destructor must not throw, so a failure while restoring is swallowed and the remaining
    // settings are left as they are at that point.
    ~Save_MasterSource_Filter()
    {
        // Nothing may escape; the table keeps what could be set back.
        try {
            m_table->SetMasterFields(m_masterFields);
            // An empty saved index is not written back; the table keeps whatever index it has at
            // the end of the scope.
            if (!m_indexFieldNames.isEmpty())
                m_table->SetIndexFieldNames(m_indexFieldNames);
            m_table->SetMasterSource(m_master);
            m_table->SetFiltered(m_filtered);
            m_table->SetFilter(m_filter);
        } catch (const std::exception &) {
        }
    }
    // Copying is refused so that one saved state is restored only once.
    Save_MasterSource_Filter(const Save_MasterSource_Filter &) = delete;
    Save_MasterSource_Filter &operator=(const Save_MasterSource_Filter &) = delete;

private:
    TTable *m_table;
    QString m_masterFields;
    QString m_indexFieldNames;
    TDataSource *m_master;
    bool m_filtered;
    QString m_filter;
};

} // namespace

RecordHandlers::RecordHandlers(TdmDb &gameData)
    : m_data(gameData)
{
}

void RecordHandlers::Bind()
{
    TdmDb &d = m_data;
    // Each of these tables gets the shared BeforePost; the skill and feat tables get their own
    // handlers instead, and the adventure table gets an after-post handler as well.
    for (TDataSet *dataSet : std::initializer_list<TDataSet *> { d.tabRace, d.tabGroup, d.tabCharClasses,
             d.tabSpells, d.tabBeing, d.tabBeingCond, d.tabItemInst, d.tabCreatureItemList, d.tabSpellEffects,
             d.tabAlias, d.tabCreat_Attacks, d.tabCreatAttacks2, d.tabCreat_AttackWeap,
             d.tabCreatAttackWeaps2, d.tabAdventure, d.tabAbilities, d.tabPlanner })
        dataSet->SetBeforePost([this](TDataSet *posted) { BeforePost(posted); });
    d.tabCreat_Skills->SetBeforePost([this](TDataSet *posted) { tabCreat_SkillsBeforePost(posted); });
    // The rules read the stored rows: a rank posted counts in the skill's total once it is stored.
    d.tabCreat_Skills->SetAfterPost([](TDataSet *) {
        if (manager)
            manager->RunScript(QStringLiteral("g_updateCreatureSkillRanks( true )"));
    });
    d.tabCreat_Feats->SetBeforePost([this](TDataSet *posted) { tabCreat_FeatsBeforePost(posted); });
    d.tabAdventure->SetAfterPost([this](TDataSet *) { tabAdventureAfterPost(); });
    // The display column, 20 characters wide, that tabBeingCondCalcFields fills for each condition
    // row.
    d.tabBeingCond->AddCalculatedField(QStringLiteral("Durn"), TFieldType::ftString, 20);
    d.tabBeingCond->SetOnCalcFields([this](TDataSet *dataSet) { tabBeingCondCalcFields(dataSet); });
    // A weapon picked for an attack is completed at once.
    d.dsCreat_AttackWeap->SetOnDataChange([this, &d](TDataSource *, TField *field) {
        // A change notice without a field (a whole-record change) is ignored; only an edit of
        // WeaponID runs the shared BeforePost on the weapon table.
        if (field && field->FieldName().compare(QLatin1String("WeaponID"), Qt::CaseInsensitive) == 0)
            BeforePost(d.tabCreat_AttackWeap);
    });
}

void RecordHandlers::BeforePost(TDataSet *dataSet)
{
    TdmDb &d = m_data;
    // A race change is followed only when an existing creature is edited; an inserted row has no
    // old race to compare with.
    if (dataSet == d.tabBeing && !inserting(dataSet))
        FollowRaceChange(dataSet);
    if (dataSet == d.tabCharClasses)
        FollowBaseLevel(dataSet);
    // This is recorded before the post because after the post the table is no longer in insert
    // state; tabAdventureAfterPost reads the flag.
    if (dataSet == d.tabAdventure)
        m_adventureInserted = inserting(dataSet);
    if (auto *table = qobject_cast<QorTable *>(dataSet)) {
        const QString desc = table->UserDesc();
        // The hook runs for any rule table with an Expr field, and for the creature feat and skill
        // tables, which are named by their description.
        const bool objectHook = dataSet->FindField(QStringLiteral("Expr"))
            || desc == QLatin1String("CreatureFeats") || desc == QLatin1String("CreatureSkills");
        // An expiry set on the new row before it is saved stands; only a row without one gets its duration.
        // A condition without a duration has no expiry until the game master sets one: an expiry of "now"
        // would end it at the next round.
        if (dataSet == d.tabBeingCond && inserting(dataSet)
            && dataSet->FieldByName(QStringLiteral("ExpireTime"))->IsNull()) {
            // For example, with CurrTime 100.0 and a Duration worth 0.5 days, ExpireTime becomes
            // 100.5; a duration of 0 days or less leaves the field null.
            const double days
                = ConditionTime::DurationDays(dataSet->FieldByName(QStringLiteral("Duration"))->AsString());
            if (days > 0)
                dataSet->FieldByName(QStringLiteral("ExpireTime"))
                    ->SetAsFloat(d.tabConfig->FieldByName(QStringLiteral("CurrTime"))->AsFloat() + days);
        }
        // The description is the program's own name of the table, never user text.
        if (objectHook && manager)
            manager->RunScript(
                QStringLiteral("g_ObjectUpdateFunction( \"%1\", %2 )")
                    .arg(desc, inserting(dataSet) ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // Only a row whose fields actually changed marks its creature, so a post with no edits does
    // not trigger recalculation.
    if (dataSet->Modified())
        d.MarkCreatureChanged(dataSet);
}

void RecordHandlers::FollowRaceChange(TDataSet *being)
{
    const TField *race = being->FieldByName(QStringLiteral("race_id"));
    // OldValue is the stored value before this edit, so a post that leaves race_id unchanged does
    // nothing here.
    const int before = race->OldValue().toInt(), after = race->AsInteger();
    if (before == after || after <= 0)
        return;
    struct RaceFigures
    {
        RaceSizeAndSpeed::Figures sizeAndSpeed;
        RaceAbilityScores::Scores scores;
    };
    // Reads one race's base size, speed and six ability bases; an unknown race ID gives nullopt.
    const auto figures = [this](int raceId) -> std::optional<RaceFigures> {
        TQuery query;
        query.SetDatabase(m_data.db);
        TdmDb::SetQuery(&query,
            QStringLiteral("select Size_base, Speed_base, str_base, dex_base, con_base, Intel_base, wis_base, "
                           "cha_base from race where ID = :id"),
            { { QStringLiteral("id"), raceId } });
        query.Open();
        if (query.Eof())
            return std::nullopt;
        return RaceFigures { { query.FieldByName(QStringLiteral("Size_base"))->Value(),
                                 query.FieldByName(QStringLiteral("Speed_base"))->Value() },
            RaceAbilityScores::Of(query) };
    };
    const std::optional<RaceFigures> now = figures(after);
    // An unknown new race changes nothing, not even size and speed.
    if (!now)
        return;
    // With no old race (0, negative or not found), size and speed are still set from the new race,
    // but the ability scores are left as they are.
    const std::optional<RaceFigures> was = before > 0 ? figures(before) : std::nullopt;
    RaceSizeAndSpeed::FollowRaceChange(
        being, was ? std::optional(was->sizeAndSpeed) : std::nullopt, now->sizeAndSpeed);
    // Only a known old race says which part of the scores was its own.
    if (was)
        RaceAbilityScores::FollowRaceChange(being, was->scores, now->scores);
}

void RecordHandlers::FollowBaseLevel(TDataSet *classRow)
{
    TField *level = classRow->FieldByName(QStringLiteral("Level"));
    const TField *base = classRow->FieldByName(QStringLiteral("level_base"));
    if (base->IsNull())
        return;
    // A new row starts at level 1 of both.
    const bool fresh = inserting(classRow);
    // Example: base edited from 3 to 5 with the level still at its old 4 gives 4 + 5 - 3 = 6. A
    // new row typed with base 3 gives 1 + 3 - 1 = 3.
    const int baseBefore = fresh ? 1 : base->OldValue().toInt();
    const int levelBefore = fresh ? 1 : level->OldValue().toInt();
    // A level that was edited to a new value in the same post wins, and the base change is not
    // applied to it.
    const bool levelKept = level->IsNull() || level->AsInteger() == levelBefore;
    if (base->AsInteger() != baseBefore && levelKept)
        level->SetAsInteger(std::max(0, levelBefore + base->AsInteger() - baseBefore));
}

void RecordHandlers::tabAdventureAfterPost()
{
    if (!m_adventureInserted)
        return;
    // The flag is reset before any return, so a later edit of this adventure does not make it
    // current again.
    m_adventureInserted = false;
    TdmDb &d = m_data;
    const int adventure = d.tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger();
    TField *current = d.tabConfig->FieldByName(QStringLiteral("CurrentAdventure"));
    // An ID of 0 or less, or one that is already current, leaves the config row untouched.
    if (adventure <= 0 || current->AsInteger() == adventure)
        return;
    WriteRecord(*d.tabConfig, [current, adventure] { current->SetAsInteger(adventure); });
}

void RecordHandlers::tabCreat_SkillsBeforePost(TDataSet *dataSet)
{
    // The shared steps run first; the script then recounts ranks from what is being posted, and
    // the after-post handler set in Bind recounts again from the stored rows.
    BeforePost(dataSet);
    if (manager)
        manager->RunScript(QStringLiteral("g_updateCreatureSkillRanks()"));
}

void RecordHandlers::tabCreat_FeatsBeforePost(TDataSet *dataSet)
{
    TdmDb &d = m_data;
    const QVariant featId = dataSet->FieldByName(QStringLiteral("Feat_ID"))->Value();
    // A feat that is not found gives no modifiers, never those of the feat the lookup stood on.
    const bool found = manager && manager->LocateRecord(d.tabFeatLookup, QStringLiteral("ID"), featId);
    dataSet->FieldByName(QStringLiteral("Modifiers"))
        ->SetValue(found ? d.tabFeatLookup->FieldByName(QStringLiteral("Modifiers"))->Value() : QVariant());
    BeforePost(dataSet);
    // A RepeatNo of 99 marks a feat taken again. It is replaced by one more than the highest real
    // repeat stored: for stored repeats 1, 2 and 99 the row gets 3.
    if (dataSet->FieldByName(QStringLiteral("RepeatNo"))->AsInteger() == 99) {
        // This is the module's shared general query; it is closed again before the method goes on.
        QorQuery *query = d.qryGen;
        TdmDb::SetQuery(query,
            QStringLiteral("select * from char_feats where (char_id = :creature) AND (feat_id = :feat) order "
                           "by RepeatNo;"),
            { { QStringLiteral("creature"), dataSet->FieldByName(QStringLiteral("Char_ID"))->AsInteger() },
                { QStringLiteral("feat"), featId.toInt() } });
        query->Open();
        int highest = 0;
        for (; !query->Eof(); query->Next()) {
            const int repeat = query->FieldByName(QStringLiteral("RepeatNo"))->AsInteger();
            if (repeat != 99)
                highest = std::max(highest, repeat);
        }
        query->Close();
        dataSet->FieldByName(QStringLiteral("RepeatNo"))->SetAsInteger(highest + 1);
    }
    // The feat step is queued for the current creature, or for ID 0 when the creature table is
    // closed or empty.
    const int creature = d.tabBeing->Active() && !d.tabBeing->IsEmpty()
        ? d.tabBeing->FieldByName(QStringLiteral("ID"))->AsInteger()
        : 0;
    RecalcQueue::Program().SetFlags(creature, CreatModFlags::mfFeats, true);
}

void RecordHandlers::tabBeingCondCalcFields(TDataSet *dataSet)
{
    TTable *config = m_data.tabConfig;
    // With no config row, time 0 is used, so the display is still filled.
    const double now = config->Active() && !config->IsEmpty()
        ? config->FieldByName(QStringLiteral("CurrTime"))->AsFloat()
        : 0;
    dataSet->FieldByName(QStringLiteral("Durn"))
        ->SetAsString(ConditionTime::ShownTimeLeft(dataSet->FieldByName(QStringLiteral("Duration"))->AsString(),
            *dataSet->FieldByName(QStringLiteral("ExpireTime")), now));
}

QString RecordHandlers::VarsValue(const QString &vars, const QString &name)
{
    return VarsMemo(vars).value(name);
}

void RecordHandlers::FillWeaponFromItem(TDataSet *weapons, TDataSet *attacks)
{
    // The flag stops a call made during the fill from starting a second fill; the scope guard
    // clears it even if a step throws.
    if (m_fillingWeapon || !dbCreature)
        return;
    m_fillingWeapon = true;
    const auto release = qScopeGuard([this] { m_fillingWeapon = false; });
    // A race weapon names one of the race's own items.
    TTable *items = dbCreature->tabRaceItemInst;
    const QVariant weaponId = weapons->FieldByName(QStringLiteral("WeaponID"))->Value();
    // A null WeaponID, a closed item table or an unknown ID leaves the Vars text empty, which
    // clears all six fields below.
    const bool found = items->Active() && !weaponId.isNull() && items->Locate(QStringLiteral("ID"), weaponId);
    const QString vars = found ? items->FieldByName(QStringLiteral("Vars"))->AsString() : QString();
    for (const auto &[field, variable] :
        { std::pair { "Damage", "V_DamagePhysical" }, std::pair { "WeapType", "V_DamageType" },
            std::pair { "Reach", "V_Range" }, std::pair { "CritMult", "V_CritMult" },
            std::pair { "CritRange", "V_CritRange" }, std::pair { "MeleeDesc", "V_WeapType" } }) {
        const QString value = VarsValue(vars, QLatin1String(variable));
        TField *target = weapons->FieldByName(QLatin1String(field));
        // A variable that is missing clears its field, so nothing from the item named before stays
        // behind.
        if (value.isEmpty())
            target->Clear();
        else
            target->SetAsString(value);
    }
    if (inserting(weapons))
        weapons->FieldByName(QStringLiteral("OffHand"))->SetAsBoolean(weapons->RecordCount() > 0);
    if (found
        && items->FieldByName(QStringLiteral("SubType"))->AsString() == QLatin1String("Natural Weapons"))
        weapons->FieldByName(QStringLiteral("NumRepeat"))
            ->SetAsInteger(items->FieldByName(QStringLiteral("Qty"))->AsInteger());
    if (attacks->Active() && !attacks->IsEmpty()
        && attacks->FieldByName(QStringLiteral("Desc"))->AsString().isEmpty()) {
        DbEnsureEditable editable(attacks);
        // An attack still without a description is named after the row count: with 3 attacks it
        // becomes "Attack3".
        attacks->FieldByName(QStringLiteral("Desc"))
            ->SetAsString(QStringLiteral("Attack%1").arg(attacks->RecordCount()));
    }
}

void RecordHandlers::UpdateSpellLevels()
{
    TdmDb &d = m_data;
    TTable *spells = d.tabSpells, *classSpells = d.tabClassSpells, *spellClasses = d.tabSpellClasses;
    // The three tables get their master links, filters and indexes back when the method ends, even
    // after an exception.
    Save_MasterSource_Filter keepSpells(spells), keepClassSpells(classSpells), keepSpellClasses(spellClasses);
    classSpells->DisableControls();
    spells->DisableControls();
    const auto enable = qScopeGuard([classSpells, spells] {
        classSpells->EnableControls();
        spells->EnableControls();
    });
    // With the master links removed, each loop below walks whole tables rather than only the rows
    // under the current master record.
    for (TTable *table : { spells, classSpells, spellClasses })
        table->SetMasterSource(nullptr);

    // Every class spell starts inactive; the rows a spell's Levels text still names are
    // reactivated below, and the rest are deleted at the end.
    for (classSpells->First(); !classSpells->Eof(); classSpells->Next()) {
        classSpells->Edit();
        classSpells->FieldByName(QStringLiteral("Active"))->SetAsBoolean(false);
        classSpells->Post();
    }
    for (spells->First(); !spells->Eof(); spells->Next()) {
        const QString spellName = spells->FieldByName(QStringLiteral("Name"))->AsString();
        const QVariant spellId = spells->FieldByName(QStringLiteral("ID"))->Value();
        QString text = spells->FieldByName(QStringLiteral("Levels"))->AsString().trimmed();
        // Levels is a comma list of "Class N" entries. For "Druid/Ranger 2, Cleric 4", the first
        // entry stores Druid at level 2 and pushes "Ranger 2" back to the front of the text, which
        // becomes "Ranger 2,Cleric 4".
        while (!text.isEmpty()) {
            const qsizetype comma = text.indexOf(u',');
            QString entry = (comma < 0 ? text : text.left(comma)).trimmed();
            text = comma < 0 ? QString() : text.mid(comma + 1).trimmed();
            // Longer entries are outside the format.
            if (entry.isEmpty() || entry.size() > 19)
                continue;
            qsizetype digit = 0;
            while (digit < entry.size() && !entry.at(digit).isDigit())
                ++digit;
            // An entry with no digit has no level and is skipped.
            if (digit == entry.size())
                continue;
            qsizetype end = digit;
            while (end < entry.size() && entry.at(end).isDigit())
                ++end;
            const QString level = entry.mid(digit, end - digit);
            QString classText = entry.left(digit);
            if (const qsizetype slash = classText.indexOf(u'/'); slash >= 0) {
                const QString second = classText.mid(slash + 1).trimmed() + u' ' + level;
                // The part after a slash is put back into the text with the same level, so each
                // class of a shared entry gets its own row.
                text = text.isEmpty() ? second : second + u',' + text;
                classText = classText.left(slash);
            }
            const QString className = classText.trimmed();
            if (className.isEmpty())
                continue;
            // A class seen for the first time is added to the list of spell classes.
            if (!spellClasses->Locate(QStringLiteral("Class_ID"), className)) {
                spellClasses->Append();
                spellClasses->FieldByName(QStringLiteral("Class_ID"))->SetAsString(className);
                spellClasses->Post();
            }
            try {
                // An existing row for the same class, level, name and spell is reused and
                // reactivated, so a rebuild does not duplicate rows.
                if (classSpells->Locate(QStringLiteral("Class_ID;Level;Name;Spell_id"),
                        QVariantList { className, level.toInt(), spellName, spellId }))
                    classSpells->Edit();
                else {
                    classSpells->Append();
                    classSpells->FieldByName(QStringLiteral("Class_ID"))->SetAsString(className);
                    classSpells->FieldByName(QStringLiteral("Level"))->SetAsInteger(level.toInt());
                    classSpells->FieldByName(QStringLiteral("Spell_id"))->SetValue(spellId);
                }
                classSpells->FieldByName(QStringLiteral("Active"))->SetAsBoolean(true);
                classSpells->FieldByName(QStringLiteral("Name"))->SetAsString(spellName);
                classSpells->Post();
            } catch (const EDatabaseError &) {
                // One row that cannot be stored does not stop the rebuild.
                classSpells->Cancel();
            }
        }
    }
    classSpells->First();
    // The loop advances only past rows it keeps; a deleted row is not followed by a Next.
    while (!classSpells->Eof()) {
        if (classSpells->FieldByName(QStringLiteral("Active"))->AsBoolean())
            classSpells->Next();
        else
            classSpells->Delete();
    }
}

void RecordHandlers::RollAbilities(bool dropLowest)
{
    TTable *being = m_data.tabBeing;
    // Without a current creature there is nothing to roll for.
    if (!being->Active() || being->IsEmpty())
        return;
    QStringList rolls;
    {
        DbEnsureEditable editable(being);
        for (const char *stem : { "str", "dex", "con", "intel", "wis", "cha" }) {
            int value = 0;
            if (dropLowest) {
                // Starting above any die face means the first roll always becomes the lowest.
                int lowest = 7;
                for (int die = 0; die < 4; ++die) {
                    const int roll = Dice.randomBelow(6) + 1;
                    value += roll;
                    lowest = std::min(lowest, roll);
                }
                // Example: dice 5, 3, 6 and 2 give 16 - 2 = 14.
                value -= lowest;
            } else {
                value = Dice.roll(QStringLiteral("3d6"));
            }
            // The stems give the fields str_base, dex_base, con_base, intel_base, wis_base and
            // cha_base.
            being->FieldByName(QLatin1String(stem) + QStringLiteral("_base"))->SetAsInteger(value);
            rolls.append(QString::number(value));
        }
    }
    // The script gets the six values in the same order, for example "14,12,9,15,11,8".
    if (manager)
        manager->SetScriptVariable(QStringLiteral("V_AbilityRolls"), rolls.join(u','));
}
