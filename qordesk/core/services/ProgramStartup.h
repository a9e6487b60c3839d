#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the program does once the splash has gone: opens the database, orders the data sets as the
// schema lists their tables, loads the core actions, builds the rule scripts and makes them ready. The
// main window calls it and supplies its own steps.
class QORDESK_CORE_EXPORT ProgramStartup
{
public:
    struct WindowSteps
    {
        std::function<void()> exposeToScripts; // the main window becomes a script object
        std::function<void()> goOnline;        // the network, when the configuration says so
        std::function<void()> followAdventure; // the current adventure's sources
    };

    // `schemaOrder` names the tables in the order the data-set lists show them. False when the database
    // could not be opened; nothing after the opening is done then.
    static bool AfterSplash(const QStringList &schemaOrder, const WindowSteps &window);

    // Sorts the registered data sets by the place of their table in `tableNames`, a name listed twice by
    // its first place. Data sets whose table is not named keep their key (0 until one is given), so they
    // stand with the first name; equal keys keep their order.
    static void OrderDataSetsBySchema(const QStringList &tableNames);

    // Builds the rule scripts from the scripts table and the library in the working folder, and exposes
    // the creature module to them.
    static bool BuildScripts(const QString &workingDir);
    // Works out the derived figures of every creature, as a campaign made from the starter rows needs
    // once: the current creature stays the current one. Recalculations wait while the splash shows.
    static void RecalculateEveryCreature();
    // Recalculates these creatures; the current creature stays the current one.
    static void Recalculate(const QList<int> &ids);
    // After the splash closed: a campaign made from the starter rows gets its figures worked out, in the
    // run that made it or, when that run ended first, in the next one; so do the creatures an earlier run
    // marked for recalculation and ended before it recalculated them (RecalcMarks).
    static void RecalculateNewCampaign();
    // Creatures made before new creatures took their race's size and base speed: each that lacks either
    // takes its race's and is recalculated (when the rule scripts are ready). Answers the creatures changed.
    static QList<int> CompleteSizesAndSpeeds();
    // Rule data a campaign made before lacks, completed from the shipped rules (RuleDataCompletion): the
    // creatures of a completed race are recalculated (when the rule scripts are ready), the core actions
    // read again.
    static void CompleteRuleData();
};
