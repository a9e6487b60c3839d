#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include <QHash>
#include <QString>

class TDatabase;

// A race that takes classes and has no hit dice of its own (the character races, goblins, orcs ...) gives
// its creatures none without a class level: the d20 rules make such a creature a 1st-level warrior. The
// creatures made from the list grid and those the wizard finishes without Level Up get it alike.
class QORDESK_CREATURES_EXPORT DefaultClassLevel
{
public:
    static const QString ClassId;
    static constexpr int Level = 1;
    // As a statistics block names it: "Warrior1".
    static QString Classes();

    // The races by name (case-folded), each with whether its creatures have hit dice from class levels only.
    static QHash<QString, bool> RacesByName(TDatabase *db);
    static bool ClassLevelsOnly(TDatabase *db, int raceId);

    // Appends the creature's class row of those levels, as a statistics block's classes are written.
    static void AppendClass(int creatureId, const QString &classId, int level);
    // Gives the creature the warrior level when it has no class row and its race no hit dice of its own;
    // true when it was given.
    static bool GiveWhenNeeded(int creatureId);
};
