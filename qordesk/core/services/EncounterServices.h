#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class QObject;
class QTabWidget;

// What the program's frame asks of the encounter, combat and battle-map screens. Each screen implements
// the narrow interface of what is asked of it; the live screen is found through the screen cache by its
// class name, so none of these calls needs the screen to exist: without one they do nothing.
class QORDESK_CORE_EXPORT EncounterServices
{
public:
    // The encounter management screen "TformEncounterStart".
    class EncounterStartScreen
    {
    public:
        virtual ~EncounterStartScreen() = default;
        // Closes and reopens the players query and the antagonists query.
        virtual void RequeryDestinations() = 0;
    };

    // The battle map screen "TformMap".
    class BattleMapScreen
    {
    public:
        virtual ~BattleMapScreen() = default;
        // Marks the map's marks stale; the map's own timer reloads them once.
        virtual void RequestReload() = 0;
        // Starts the map's polling timer (the main window does so the first time it shows the map).
        virtual void StartTimer() = 0;
        // Ticks "Show Creatures".
        virtual void ShowCreatures() = 0;
        // The view 80 feet across around the creature's mark; nothing for a creature without one.
        virtual void CentreOnCreature(int creatureId) = 0;
    };

    // The action execution screen "TformActionExecute".
    class ActionExecuteScreen
    {
    public:
        virtual ~ActionExecuteScreen() = default;
        // The page control into which the game log may be docked as a tab sheet.
        virtual QTabWidget *Page() const = 0;
        // Shows the current creature's action as the rule library has it now.
        virtual void RefreshFromAction() = 0;
    };

    // The hidden "Select Action" form made at start-up, which carries a grid for a kind of action source.
    class ActionSelectForm
    {
    public:
        virtual ~ActionSelectForm() = default;
        // Prepares the form for the kind of action source and gives the name it finds: always empty.
        virtual QString SetSourceKind(const QString &kind) = 0;
    };

    static EncounterStartScreen *EncounterStart();
    static BattleMapScreen *BattleMap();
    static ActionExecuteScreen *ActionExecute();

    // The form registers itself when made and leaves when freed; none while there is no form.
    static void InstallActionSelect(ActionSelectForm *form);
    static void RemoveActionSelect(ActionSelectForm *form);
    static ActionSelectForm *ActionSelect();

private:
    static QObject *liveScreen(const QString &className);
};
