#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

// Guards of the list refreshes; plain process-wide flags that one code path clears and sets again.
// While false, the encounter and creature lists are not re-queried (the initiative dialog clears it).
extern QORDESK_CORE_EXPORT bool ListRefreshEnabled;
// While true, creatures are being created in bulk and the creature list is not rebuilt.
extern QORDESK_CORE_EXPORT bool BulkCreatureAdd;
// The creature list's view mode, which the creature-list query reads; 0 until a view is chosen.
extern QORDESK_CORE_EXPORT int CreatureListView;

// The named view refreshes. Code that changed something raises a flag; the flags are performed at once
// or by the main window's timer, which calls Perform with no name, so a pending refresh waits at most
// one tick. A refresh whose guard is off stays pending for a later call.
class QORDESK_CORE_EXPORT RefreshFlags
{
public:
    // What each refresh does to the program's views; the program's own is GameRefreshViews.
    class Views
    {
    public:
        virtual ~Views() = default;
        // Recalculates the current creature and writes it back, when there is one to update.
        virtual void UpdateCurrentCreature() = 0;
        // Re-reads the encounter screen's two sides and the creature-list query.
        virtual void RequeryEncounterLists() = 0;
        virtual void UpdateCreatureList() = 0;
        virtual void ReloadBattleMap() = 0;
    };

    // The flags, in the order they are performed.
    static const QStringList &Names();

    explicit RefreshFlags(Views &views);

    // Raises the flag of that exact name (case counts; an unknown name raises nothing); "EncounterList"
    // also raises "CreatureList". With now, performs the flags at once.
    void Request(const QString &name, bool now);
    // Performs the creature update, then every pending flag and the named one, as their guards allow.
    void Perform(const QString &name);

    bool IsPending(const QString &name) const;

    // The program's flags over its own views, made on first use.
    static RefreshFlags &Program();

private:
    enum Flag { Creature, EncounterList, CreatureList, CreatureScreen, BattleMap, FlagCount };

    bool due(Flag flag, const QString &name) const;

    Views &m_views;
    bool m_pending[FlagCount] = {};
};
