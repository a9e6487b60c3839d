#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QStringList>

class QObject;
class TDataSource;

// What the core and the main window ask of the creature screens. Each screen implements the narrow
// interface of what is asked of it; the live screen is found through the screen cache by its class name,
// so none of these calls needs the screen to exist: without one they do nothing.
class QORDESK_CORE_EXPORT CreatureServices
{
public:
    // The creature list's options window "TformCreatureListOptions".
    class ListOptionsScreen
    {
    public:
        virtual ~ListOptionsScreen() = default;
        // The views the window offers, in their order, and the one chosen there.
        virtual QStringList ViewNames() const = 0;
        virtual int ChosenView() const = 0;
        // Shows the view as chosen; it takes effect when the window's choice is applied.
        virtual void SetChosenView(int index) = 0;
        // Chooses the view as if the user had picked it: the list follows at once.
        virtual void SelectView(int index) = 0;
    };

    // The item editor "TformItem".
    class ItemEditorScreen
    {
    public:
        virtual ~ItemEditorScreen() = default;
        // Binds the editor to an item record's source (none unbinds).
        virtual void SetItemSource(TDataSource *source) = 0;
    };

    // The conditions window "TfrmCreatureConditions".
    class ConditionsScreen
    {
    public:
        virtual ~ConditionsScreen() = default;
        // Rebuilds the current creature's summary variables that scripts read.
        virtual void UpdateSummary() = 0;
        // Whether the window is on the screen.
        virtual bool Shown() const = 0;
        // Whether the game master has it open: on the screen, or docked behind another page.
        virtual bool Open() const = 0;
        // Takes the window off the screen; it stays ready to show again.
        virtual void HideWindow() = 0;
    };

    // The creature list "TformCreatureList".
    class CreatureListScreen
    {
    public:
        virtual ~CreatureListScreen() = default;
        // Paints the rows again (their colours follow a setting).
        virtual void RepaintRows() = 0;
        // Takes the main options of the profile in use that the list follows (its "On Top" box).
        virtual void FollowMainOptions() = 0;
    };

    static ListOptionsScreen *ListOptions();
    static ItemEditorScreen *ItemEditor();
    static ConditionsScreen *Conditions();
    static CreatureListScreen *CreatureList();

    // Interfaces of a screen the caller already holds; none when it is not such a screen.
    static ItemEditorScreen *AsItemEditor(QObject *screen);
    static ConditionsScreen *AsConditions(QObject *screen);
};
