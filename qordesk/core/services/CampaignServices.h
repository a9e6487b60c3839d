#pragma once

#include "qordesk/core/CoreGlobal.h"

class QObject;
class QString;

// What the program's frame and the data modules ask of the maps and planner screens. Each screen
// implements the narrow interface of what is asked of it; the live screen is found through the screen
// cache by its class name, so none of these calls needs the screen to exist.
class QORDESK_CORE_EXPORT CampaignServices
{
public:
    // The calibration window "TformMapCalibrate".
    class MapCalibrateScreen
    {
    public:
        virtual ~MapCalibrateScreen() = default;
        // Takes the maps window's current map and picture and shows the window modally.
        virtual void Execute() = 0;
    };

    // The planner window "TformPlanner".
    class PlannerScreen
    {
    public:
        virtual ~PlannerScreen() = default;
        // Reads the planner's entries again (after a row was deleted elsewhere).
        virtual void ReloadItems() = 0;
    };

    // The encyclopaedia "TformEncyclopaedia" and the adventure notes "TformAdventure".
    class NotesScreen
    {
    public:
        virtual ~NotesScreen() = default;
        // Selects the entry of that ID at the next tick; one the window does not show leaves it as it is.
        virtual void GoToEntry(int entryId) = 0;
    };

    // Shows the notes screen of that class, docked, and hands it the entry; false when it cannot be shown.
    static bool ShowNotesEntry(const QString &className, int entryId);

    static MapCalibrateScreen *MapCalibrate();
    static PlannerScreen *Planner();
};
