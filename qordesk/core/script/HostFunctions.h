#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

#include <functional>

class ScriptRunner;
class TDCScripter;
class TField;

// The functions the rule scripts call in the program, registered on a script engine under their
// script names and signatures. A function without a result of its own returns 0. The rules they
// apply are public, for the program's own callers and for tests.
class QORDESK_CORE_EXPORT HostFunctions
{
public:
    // Every host function in catalogue order and the named constants, then the extensions. Functions
    // that read script variables go through the runner.
    static void RegisterScriptFunctions(TDCScripter &engine, ScriptRunner &runner);
    // Host functions that need the windows' layer (grid cells, rich text) are registered by the shell
    // through an extension, which every engine registered afterwards receives.
    using Extension = std::function<void(TDCScripter &engine)>;
    static void AddExtension(Extension extension);
    // The creature text import ("addCreatures", "updtCreature") lives with the creature library, which
    // installs it at start-up; until then the two do nothing.
    static void InstallCreatureImport(
        std::function<void(const QString &text)> addCreatures, std::function<void()> updateCreature);

    static QString YesNo(int value);
    // The size modifier of a size letter, case ignored; anything but one known letter gives 0.
    static int SizeCategory(const QString &letter);
    // The score halved toward zero, minus 5.
    static int AbilityModifier(int score);
    // 1 to n, uniformly; 1 when n is 0.
    static int Random(int n);

    // Queries of the current creature's script variables; 1 or 0 unless said otherwise.
    static int HasCondition(ScriptRunner &runner, const QString &name); // V_conditions, case ignored
    static int HasFeat(ScriptRunner &runner, const QString &name);      // V_feats, with case
    static int HasSkill(ScriptRunner &runner, const QString &name);     // V_Stat_Skills, with case
    // The number after ":<id>=" in V_skills; 0 when the skill is not there.
    static int SkillBonus(ScriptRunner &runner, const QString &skillId);

    // The detail text of an item instance, a map location or a creature by ID; other kinds name
    // what was asked. An ID that no record has gives an empty text.
    static QString GetDetails(const QString &kind, int id);
    // The descriptions as dbTableList gives them: sorted, without duplicates, each after "::", with
    // a line feed after the 1st, 11th, 21st ... entry.
    static QString TableListText(QStringList descriptions);
    // The IDs of the creature list's rows in its order, joined by commas; the list's cursor stays.
    static QString ListedCreatureIds();
    // The creatures of the fight, as ListedCreatureIds gives them: while a creature is in the encounter
    // (status 1), those of the encounter in the creature list's order, whatever the list shows (it shows
    // another view after a start); otherwise the listed creatures.
    static QString FightCreatureIds();
    // A script time (milliseconds since 1970 as a decimal text) into a date-time field, as the
    // local calendar time of that moment.
    static void SetDateField(TField &field, const QString &timeText);
};
