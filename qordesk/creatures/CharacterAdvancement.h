#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QList>
#include <QString>

// What the level-up screen writes into the current creature (the current row of the creature table)
// and its class, feat and skill rows.
class QORDESK_CREATURES_EXPORT CharacterAdvancement
{
public:
    static int CreatureId();
    // The current creature's Constitution score with its racial and other adjustments: the score whose
    // bonus the rules add to the hit points of each Hit Die.
    static int Constitution();

    // The figures of the level-up dialog for adding levels of a class ("Race" for racial hit dice).
    struct LevelAddition
    {
        QString className;
        int levels = 1;
        int classLevelAfter = 1; // the class level once the levels are added
        int constitutionBonus = 0;
        QString dice;         // "3d8"; empty when the classes table has no such class
        int advancedRace = 0; // racial levels only: the race the creature advances to, 0 for none
        // The creature's first Hit Die at all is of this class (no class level, no racial dice): its first
        // die counts in full. A class taken later rolls its first die as any other.
        bool firstCharacterLevel = false;
    };
    static LevelAddition PrepareLevels(const QString &className, int levels);
    // Adds the hit points less the Constitution bonus to HP_Base and the levels to the creature's class row,
    // appending one when it has none (the first racial level makes the creature no pure character); a racial
    // advancement changes the creature's race. One transaction.
    static void AddLevels(const LevelAddition &addition, int hitPoints, bool advanceRace);

    // The question asked before a feat whose requirements the creature does not meet is taken (a game
    // master may allow it): what the feat needs follows, when the feat table says.
    static QString FeatRequirementsQuestion(int featId);
    // A feat the creature's classes give it (a fighter's armour proficiencies): its own, though not chosen.
    struct GivenFeat
    {
        int featId = 0;
        QString subType;
    };
    // The feats the current creature's classes give, of the classes it has levels in.
    static QList<GivenFeat> FeatsTheClassesGive();
    // Appends the feat as chosen and counts it spent; false when the creature already has that feat and
    // sub-type, as a row of its own or from its classes (nothing is written then).
    static bool AddFeat(int featId, const QString &subType);

    // What a skill is to the creature's class: class skill, cross-class skill or neither.
    enum class SkillKind { ClassSkill, CrossClass, Other };
    // The ranks a point buys: 1 for a class skill, 0.5 cross-class, 0.25 for any other.
    static double RankStep(SkillKind kind);
    // The most ranks a creature of that level may have in the skill.
    static double MaxRanks(SkillKind kind, int level);
    // Whether any class the creature has levels in names the skill among its class skills (V_Class).
    static bool ClassSkillOfAnyClass(int creatureId, int skillId);

    struct SkillSpending
    {
        bool done = false;
        QString message; // why not, for the user
        double ranks = 0;
    };
    // Spends one point (step +1) or takes one back (-1) of the class on the skill and sub-type: the
    // skill row's ranks and ClassSpending, and the class row's Skill_pts_spent. A point that would take
    // the ranks past the level's maximum is refused and nothing is written.
    static SkillSpending SpendSkillPoint(
        int skillId, const QString &subType, const QString &classId, SkillKind kind, int step);
};
