#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class TdmDb;

// A creature's part in the encounter, kept in its record (`InEncounter`).
enum class EncounterStatus : int { NotPresent = 0, Active = 1, Defeated = 2, Processed = 3 };

// The side a creature is on (`PlayerEncounter`).
namespace EncounterParty {
constexpr int None = 0;
constexpr int Players = 10;
constexpr int Opponents = 11;
} // namespace EncounterParty

// Who takes part in the encounter and on which side. Everything lives in the creature records, so the
// lists, the battle map and the rule scripts see the same and a restart finds it as it was. Each change
// asks for the "EncounterList" refresh; several rows change in one transaction.
class QORDESK_ENCOUNTERS_EXPORT EncounterParties
{
public:
    // Where the candidates come from.
    enum class SourceMode : int {
        AdventureGroups = 0, // groups of the current adventure
        CurrentMap = 1,      // creatures on the current adventure's map
        Adventure = 2,       // creatures of the current adventure
        AllGroups = 3,
        Everyone = 4,
        OneGroup = 5,        // creatures of one chosen group
    };

    struct Statement
    {
        QString sql;
        QVariantMap params;
    };

    // The candidates of a source; for OneGroup the group's creatures (group 0: those in no group).
    static Statement Source(TdmDb &db, SourceMode mode, int groupId = 0);
    // The groups to choose from for OneGroup: every group, or those of the current adventure.
    static Statement GroupChoices(TdmDb &db, bool anyAdventure);
    // Whether a source lists groups (adding one adds all its creatures).
    static bool ListsGroups(SourceMode mode);

    // The player party, or the opposing party (everyone in the encounter not of the players' side).
    static QString PartyQuery(bool players);

    // Puts the creatures (or every creature of the groups) into the encounter, active, on the side;
    // a creature already in it is set active and moved. Returns the creatures changed.
    static int Add(TdmDb &db, const QList<int> &ids, int party, bool groups);
    // Takes the creatures out of the encounter and off both sides. Returns the creatures changed.
    static int Remove(TdmDb &db, const QList<int> &ids);
    // Takes a whole side out: the players, or every other creature in the encounter.
    static int Clear(TdmDb &db, bool players);

    // Sets a creature's status (0 to 3); false for an unknown creature or status. Its side stays.
    static bool SetStatus(TdmDb &db, int id, int status);
    // "Active": 1 becomes 0, anything else 1. "FlatFt": 1 minus the value.
    static bool ToggleActive(TdmDb &db, int id);
    static bool ToggleFlatFooted(TdmDb &db, int id);

    // The status captions, by value.
    static QString StatusText(int status);

private:
    static int update(TdmDb &db, const QString &sql, const QList<int> &ids, const QVariantMap &params);
};
