#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QList>
#include <QString>

// The script texts the action window runs on the rule library's action of the current creature, and the
// forms its targets are stored in. Names and other texts from records go in as quoted literals only.
class QORDESK_ENCOUNTERS_EXPORT ActionScripts
{
public:
    // The current creature's action object; Empty or Null when it has none.
    static const QString CurrentAction;
    // Re-creates the action stored in the current creature's record on its stored targets.
    static const QString StartStoredAction;
    // The option lines of the current creature.
    static const QString CreatureOptions;
    // The current creature's stored targets.
    static const QString StoredTargets;

    // Builds (start) or follows the action of a creature: kind and record 0 take those stored in it.
    static QString CreateAction(bool start, int creatureId, int kind = 0, int record = 0);
    // Stores the targets of the current creature: their IDs and the text shown for them.
    static QString StoreTargets(const QString &targetIds, const QString &description);

    // The chosen targets as the action window stores them: IDs joined by ":", names by ", ", the
    // names preceded by "(" the count ") " when there is more than one.
    struct Targets
    {
        QString ids;
        QString description;
    };
    static Targets Describe(const QList<int> &ids, const QStringList &names);
    // The names as the creature's target description holds them, within its length: cut after a whole
    // name, saying how many more there are.
    static QString DescribeNames(const QStringList &names);
    static constexpr qsizetype TargetDescLength = 40;
    // The target IDs in the form the target selection window stores: each ID followed by ":", after a
    // leading ":" (":12:15:"; ":" for none).
    static QString WrappedTargets(const QList<int> &ids);
    // Stores a target text as the current creature's V_Target only.
    static QString StoreTargetIds(const QString &targetIds);
    // Whether a stored target text ("12:15", ":12:15:" or "12") names the creature.
    static bool NamesTarget(const QString &storedTargets, int creatureId);
};
