/*
 * Changes a creature's levels, feats and skills in the game database. Each method works on the
 * current row of dmDb->tabBeing and moves the current rows of the creature's detail tables. Adding
 * levels takes two steps: PrepareLevels computes a LevelAddition for display, and AddLevels writes
 * that same value back with the hit points chosen, so nothing is recomputed in between. AddFeat
 * and SpendSkillPoint each check their limits first and then write inside one transaction.
 * RankStep and MaxRanks give the rank rules the spending follows.
 */
#include "qordesk/creatures/CharacterAdvancement.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qordesk/core/script/LeadingInteger.h"
#include "qordesk/creatures/ClassSkillText.h"
#include "qordesk/creatures/LevelHitPoints.h"
#include "qordesk/creatures/RaceAdvancement.h"
#include "qorparts/data/QorTable.h"

namespace {

TField *field(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

// Runs the work in one transaction of the game database; a failure rolls it back and goes on up.
template<typename Work> void inTransaction(Work work)
{
    // Commit runs only when the work returns normally. A lambda that returns early after
    // cancelling its own row still commits whatever it had already written.
    DbTransaction transaction(dmDb->db);
    work();
    transaction.Commit();
}

// Puts the detail table on the current creature's row of that key value; false when it has none.
bool locateRow(TDataSet *rows, const QString &fields, const QVariant &values)
{
    return rows->Active() && !rows->IsEmpty() && rows->Locate(fields, values);
}

// Whether the creature has any Hit Die yet: a level in any class (racial levels among them) or the
// racial dice of its race.
bool hasHitDice(int creatureId)
{
    // Any char_classes row with a base level counts, racial levels included. Only when there is
    // none is the race's own die looked at.
    TQuery query;
    query.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&query,
        QStringLiteral("select count(*) as levels from char_classes where being_id = :creature and Level_Base > 0"),
        { { QStringLiteral("creature"), creatureId } });
    query.Open();
    const bool levels = field(&query, "levels")->AsInteger() > 0;
    query.Close();
    if (levels)
        return true;
    TDataSet *races = dmDb->tabRace;
    // Checking the race moves tabRace to the creature's race row.
    return races->Active() && races->Locate(QStringLiteral("ID"), field(dmDb->tabBeing, "race_id")->AsInteger())
        && leadingInteger(field(races, "hd")->AsString()) > 0;
}

} // namespace

int CharacterAdvancement::CreatureId()
{
    // 0 stands for no creature: no database, a closed creature table or an empty creature table.
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return 0;
    return field(dmDb->tabBeing, "ID")->AsInteger();
}

int CharacterAdvancement::Constitution()
{
    TDataSet *being = dmDb->tabBeing;
    // The score the rules last worked out holds the racial and every other adjustment; before the first
    // recalculation the score before adjustments and the race's adjustment stand in for it.
    if (const TField *score = field(being, "Con"); !score->IsNull())
        return score->AsInteger();
    int racial = 0;
    TDataSet *races = dmDb->tabRace;
    // For example, Con_Base 14 and a race Con_adj of "2" give 16, as long as the Con score is
    // still null.
    if (races->Active() && races->Locate(QStringLiteral("ID"), field(being, "race_id")->AsInteger()))
        racial = leadingInteger(field(races, "Con_adj")->AsString());
    return field(being, "Con_Base")->AsInteger() + racial;
}

CharacterAdvancement::LevelAddition CharacterAdvancement::PrepareLevels(const QString &className, int levels)
{
    LevelAddition addition;
    addition.className = className;
    addition.levels = levels;
    TDataSet *classes = dmDb->tabCharClasses;
    const bool has = locateRow(classes, QStringLiteral("Class_ID"), className);
    // The level after the addition counts base levels: Level_Base 3 plus 2 new levels gives 5.
    addition.classLevelAfter = (has ? field(classes, "Level_Base")->AsInteger() : 0) + levels;
    addition.constitutionBonus = LevelHitPoints::ConstitutionBonus(Constitution(), levels);
    // The first character level is only a real class taken by a creature with no Hit Die yet.
    // Adding racial levels never counts as one.
    addition.firstCharacterLevel = className != QLatin1String("Race") && !hasHitDice(CreatureId());
    TDataSet *lookup = dbCreature->tabClassesLookup;
    // The class lookup is matched by name without case, and a class missing from it leaves the
    // dice text empty.
    if (lookup->Active()
        && lookup->Locate(QStringLiteral("Name"), className, TLocateOption::loCaseInsensitive))
        addition.dice = LevelHitPoints::DiceText(levels, field(lookup, "HD")->AsString());
    if (className == QLatin1String("Race")) {
        TDataSet *races = dmDb->tabRace;
        // Without a class row named "Race", the race's own hit die ("2d8" or "d8").
        if (addition.dice.isEmpty() && races->Active()
            && races->Locate(QStringLiteral("ID"), field(dmDb->tabBeing, "race_id")->AsInteger())) {
            const QString hd = field(races, "hd")->AsString();
            // Only the text after the first "d" is used, so "2d8" and "d8" both give the die "8".
            // A die size that is not a positive number leaves the dice empty.
            const qsizetype d = hd.indexOf(u'd', 0, Qt::CaseInsensitive);
            if (d >= 0 && leadingInteger(hd.mid(d + 1)) > 0)
                addition.dice = LevelHitPoints::DiceText(levels, hd.mid(d + 1));
        }
        // The callback moves tabRace while the advancement walks from race to race, reading each
        // race's level and its AdvanceToRace target.
        addition.advancedRace = RaceAdvancement::AdvancedRace(field(dmDb->tabBeing, "race_id")->AsInteger(),
            addition.classLevelAfter, [races](int raceId) -> std::optional<RaceAdvancement::Race> {
                if (!races->Active() || !races->Locate(QStringLiteral("ID"), raceId))
                    return std::nullopt;
                return RaceAdvancement::Race { field(races, "Level")->AsInteger(),
                    field(races, "AdvanceToRace")->AsInteger() };
            });
    }
    return addition;
}

void CharacterAdvancement::AddLevels(const LevelAddition &addition, int hitPoints, bool advanceRace)
{
    TDataSet *being = dmDb->tabBeing;
    TDataSet *classes = dmDb->tabCharClasses;
    const int creatureId = CreatureId();
    inTransaction([&] {
        DbEnsureEditable editable(being);
        // HP_Base holds the dice before Constitution, which the rules add per Hit Die: the bonus the
        // dialog showed with the roll is not stored a second time. A die that Constitution would take
        // below 1 is kept at what gives its 1 point.
        const int rolled = hitPoints - addition.constitutionBonus;
        field(being, "HP_Base")->SetAsInteger(field(being, "HP_Base")->AsInteger() + rolled);
        // The race changes only when asked and when the preparation found a race to advance to.
        if (advanceRace && addition.advancedRace > 0)
            field(being, "race_id")->SetAsInteger(addition.advancedRace);
        int rolledBefore = 0;
        if (locateRow(classes, QStringLiteral("Class_ID"), addition.className)) {
            classes->Edit();
            // Level and Level_Base both grow by the added levels.
            field(classes, "Level")->SetAsInteger(field(classes, "Level")->AsInteger() + addition.levels);
            field(classes, "Level_Base")
                ->SetAsInteger(field(classes, "Level_Base")->AsInteger() + addition.levels);
            rolledBefore = leadingInteger(field(classes, "hp_rolls_base")->AsString());
        } else {
            classes->Append();
            field(classes, "Being_ID")->SetAsInteger(creatureId);
            field(classes, "Class_ID")->SetAsString(addition.className);
            field(classes, "Level")->SetAsInteger(addition.levels);
            field(classes, "Level_Base")->SetAsInteger(addition.levels);
            // Giving a creature racial levels marks it as no longer a pure character.
            if (addition.className == QLatin1String("Race"))
                field(being, "IsPureCharacter")->SetAsBoolean(false);
        }
        // The class keeps the hit points its levels rolled (before Constitution), as HP_Base keeps them
        // for the whole creature.
        field(classes, "hp_rolls_base")->SetAsString(QString::number(rolledBefore + rolled));
        try {
            classes->Post();
        } catch (...) {
            // The class row is cancelled before the error goes up, so the table does not stay in
            // edit state; the rethrow keeps Commit from running.
            classes->Cancel();
            throw;
        }
    });
}

QString CharacterAdvancement::FeatRequirementsQuestion(int featId)
{
    // The generic question is returned when the feat is unknown. When the feat names its needs,
    // its name and needs are added; PreReq text wins over ExprPreReq.
    QString question = QStringLiteral("Requirements not met.\nAre you sure?");
    TDataSet *feats = dmDb->tabFeatLookup;
    if (!feats->Active() || !feats->Locate(QStringLiteral("ID"), featId))
        return question;
    const QString name = field(feats, "Name")->AsString();
    QString needs = field(feats, "PreReq")->AsString().trimmed();
    if (needs.isEmpty())
        needs = field(feats, "ExprPreReq")->AsString().trimmed();
    if (!name.isEmpty() && !needs.isEmpty())
        question += QStringLiteral("\n\n%1 needs: %2").arg(name, needs);
    return question;
}

QList<CharacterAdvancement::GivenFeat> CharacterAdvancement::FeatsTheClassesGive()
{
    QList<GivenFeat> given;
    const int creatureId = CreatureId();
    if (creatureId <= 0)
        return given;
    TQuery query;
    query.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&query,
        QStringLiteral("select cf.Feat_id, cf.SubType from class_feats cf join char_classes cc "
                       "on cc.Class_ID = cf.Class_id where cc.being_id = :creature and cc.Level > 0"),
        { { QStringLiteral("creature"), creatureId } });
    query.Open();
    for (; !query.Eof(); query.Next())
        given.append({ field(&query, "Feat_id")->AsInteger(), field(&query, "SubType")->AsString() });
    query.Close();
    return given;
}

bool CharacterAdvancement::AddFeat(int featId, const QString &subType)
{
    TDataSet *feats = dmDb->tabCreat_Feats;
    TDataSet *being = dmDb->tabBeing;
    const int creatureId = CreatureId();
    // The same feat with the same sub-type is one row, whether or not the table's index says so.
    if (locateRow(feats, QStringLiteral("Feat_ID;SubType"), QVariantList { featId, subType }))
        return false;
    // Nor is a feat the classes give taken a second time.
    for (const GivenFeat &given : FeatsTheClassesGive())
        if (given.featId == featId && given.subType.compare(subType.trimmed(), Qt::CaseInsensitive) == 0)
            return false;
    bool added = false;
    inTransaction([&] {
        feats->Append();
        field(feats, "Char_ID")->SetAsInteger(creatureId);
        field(feats, "From")->SetAsString(QStringLiteral("Chosen"));
        field(feats, "Feat_ID")->SetAsInteger(featId);
        field(feats, "SubType")->SetAsString(subType);
        try {
            feats->Post();
        } catch (const EDatabaseError &) {
            feats->Cancel();
            return;
        }
        DbEnsureEditable editable(being);
        // Feats_Spent grows only after the feat row was posted.
        field(being, "Feats_Spent")->SetAsInteger(field(being, "Feats_Spent")->AsInteger() + 1);
        added = true;
    });
    return added;
}

double CharacterAdvancement::RankStep(SkillKind kind)
{
    // One spent point buys a full rank of a class skill, half a rank of a cross-class skill, and a
    // quarter otherwise.
    switch (kind) {
    case SkillKind::ClassSkill:
        return 1.0;
    case SkillKind::CrossClass:
        return 0.5;
    case SkillKind::Other:
        break;
    }
    return 0.25;
}

double CharacterAdvancement::MaxRanks(SkillKind kind, int level)
{
    // At level 4 a class skill may reach 7 ranks, and any other kind 3.5.
    const double most = level + 3;
    return kind == SkillKind::ClassSkill ? most : most / 2;
}

bool CharacterAdvancement::ClassSkillOfAnyClass(int creatureId, int skillId)
{
    TDataSet *skillNames = dmDb->tabSkillLookup;
    TDataSet *classes = dbCreature ? dbCreature->tabClassesLookup : nullptr;
    if (!skillNames->Active() || !classes || !classes->Active())
        return false;
    const QString name = skillNames->Lookup(QStringLiteral("ID"), skillId, QStringLiteral("Name")).toString();
    if (name.isEmpty())
        return false;
    TQuery query;
    query.SetDatabase(dmDb->db);
    // Every class row of the creature is tried here, whatever its level, and the search stops at
    // the first class whose V_Class text names the skill.
    TdmDb::SetQuery(&query, QStringLiteral("select Class_ID from char_classes where being_id = :creature"),
        { { QStringLiteral("creature"), creatureId } });
    query.Open();
    bool found = false;
    for (; !query.Eof() && !found; query.Next()) {
        const QVariant vars = classes->Lookup(QStringLiteral("Name"), field(&query, "Class_ID")->AsString(),
            QStringLiteral("Vars"));
        found = ClassSkillText::Contains(VarsMemo(vars.toString()).value(QStringLiteral("V_Class")), name);
    }
    query.Close();
    return found;
}

CharacterAdvancement::SkillSpending CharacterAdvancement::SpendSkillPoint(
    int skillId, const QString &subType, const QString &classId, SkillKind kind, int step)
{
    SkillSpending result;
    TDataSet *skills = dmDb->tabCreat_Skills;
    TDataSet *classes = dmDb->tabCharClasses;
    TDataSet *being = dmDb->tabBeing;
    const int creatureId = CreatureId();
    if (creatureId <= 0 || !locateRow(classes, QStringLiteral("Class_ID"), classId)) {
        result.message = QStringLiteral("Choose a class of the creature to spend its skill points.");
        return result;
    }
    const bool has = locateRow(skills, QStringLiteral("skill_id;SubType"), QVariantList { skillId, subType });
    // A step may be negative. The new rank total is the old one plus step times the rank step of
    // the kind being paid for.
    const double ranks = (has ? field(skills, "RanksFull")->AsFloat() : 0.0) + step * RankStep(kind);
    const int level = field(being, "Level")->AsInteger();
    // The price of a rank is the class's being spent; the most ranks are a class skill's when any class
    // of the creature has it.
    const SkillKind limit = kind != SkillKind::ClassSkill && ClassSkillOfAnyClass(creatureId, skillId)
        ? SkillKind::ClassSkill
        : kind;
    // Only spending is limited, so points can always be taken back. The 1e-9 absorbs rounding in
    // the halves and quarters: at level 1 a cross-class skill at 2.0 is refused a further half
    // rank (limit 2).
    if (step > 0 && ranks > MaxRanks(limit, level) + 1e-9) {
        result.message = QStringLiteral("At level %1 a skill can have at most %2 ranks.")
                             .arg(level)
                             .arg(MaxRanks(limit, level));
        // A refused step reports the ranks unchanged.
        result.ranks = ranks - step * RankStep(kind);
        return result;
    }
    DenyAutoBeingUpdate deny;
    inTransaction([&] {
        if (!has) {
            skills->Append();
            field(skills, "Creat_id")->SetAsInteger(creatureId);
            field(skills, "skill_id")->SetAsInteger(skillId);
            field(skills, "SubType")->SetAsString(subType);
            try {
                skills->Post();
            } catch (const EDatabaseError &) {
                skills->Cancel();
                // A refused new skill row ends the work before any spending is written, so done
                // stays false.
                result.message = QStringLiteral("Duplicate?");
                return;
            }
        }
        skills->Edit();
        classes->Edit();
        VarsMemo spending(field(skills, "ClassSpending")->AsString());
        // ClassSpending keeps the points spent per class id. For example, a class at 3 with a step
        // of 1 becomes 4, while Skill_pts_spent on the class row grows by the same step.
        spending.setValue(classId, QString::number(spending.value(classId).toInt() + step));
        field(skills, "ClassSpending")->SetAsString(spending.text());
        field(classes, "Skill_pts_spent")
            ->SetAsInteger(field(classes, "Skill_pts_spent")->AsInteger() + step);
        field(skills, "RanksFull")->SetAsFloat(ranks);
        // The skill row is posted before the class row, and both are inside the transaction.
        skills->Post();
        classes->Post();
        result.done = true;
        result.ranks = ranks;
    });
    return result;
}
