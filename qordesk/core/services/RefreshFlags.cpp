/*
 * Holds pending view-refresh flags and performs them through a Views interface. Request raises a
 * flag by name, optionally performing at once. Perform always updates the current creature, then
 * runs each refresh that is pending or named, in the fixed order of Names(). A refresh runs only
 * while its process-wide guard allows; otherwise its flag stays raised for a later call. Program()
 * builds one shared instance over the program's own views.
 */
#include "qordesk/core/services/RefreshFlags.h"

#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/GameRefreshViews.h"

bool ListRefreshEnabled = true;
bool BulkCreatureAdd = false;
int CreatureListView = 0;

const QStringList &RefreshFlags::Names()
{
    // The order must match the Flag enum, because indexes from this list are used directly as Flag
    // values.
    static const QStringList names { QStringLiteral("Creature"), QStringLiteral("EncounterList"),
        QStringLiteral("CreatureList"), QStringLiteral("CreatureScreen"), QStringLiteral("BattleMap") };
    return names;
}

RefreshFlags::RefreshFlags(Views &views)
    : m_views(views)
{
}

void RefreshFlags::Request(const QString &name, bool now)
{
    const qsizetype index = Names().indexOf(name);
    if (index >= 0)
        m_pending[index] = true;
    // Index -1 for an unknown name matches no flag, so only a real "EncounterList" request chains
    // to the creature list.
    if (index == EncounterList)
        Request(Names()[CreatureList], false);
    if (now)
        Perform(name);
}

bool RefreshFlags::due(Flag flag, const QString &name) const
{
    // A flag is due either when raised or when its name is passed, so Perform("BattleMap") reloads
    // the map even if nothing raised it.
    return m_pending[flag] || name == Names()[flag];
}

void RefreshFlags::Perform(const QString &name)
{
    // The current creature is brought up to date on every call, raised or not.
    if (AutoBeingUpdate)
        m_views.UpdateCurrentCreature();
    // The creature flag is cleared on every call, even when AutoBeingUpdate suppressed the update.
    m_pending[Creature] = false;

    if (due(EncounterList, name) && ListRefreshEnabled) {
        m_views.RequeryEncounterLists();
        m_pending[EncounterList] = false;
    }
    // Flags are cleared only after their view ran, so a guarded refresh remains pending until a
    // later Perform finds its guard open.
    if (due(CreatureList, name) && ListRefreshEnabled && !BulkCreatureAdd) {
        m_views.UpdateCreatureList();
        m_pending[CreatureList] = false;
    }
    // No view of its own any more: the flag is only taken down.
    if (due(CreatureScreen, name))
        m_pending[CreatureScreen] = false;
    if (due(BattleMap, name)) {
        m_views.ReloadBattleMap();
        m_pending[BattleMap] = false;
    }
}

bool RefreshFlags::IsPending(const QString &name) const
{
    const qsizetype index = Names().indexOf(name);
    return index >= 0 && m_pending[index];
}

RefreshFlags &RefreshFlags::Program()
{
    // The views are constructed before the flags that keep a reference to them, so they are
    // destroyed after the flags.
    static GameRefreshViews views;
    static RefreshFlags flags(views);
    return flags;
}
