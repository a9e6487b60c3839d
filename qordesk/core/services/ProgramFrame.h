#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

class QAction;
class QObject;
class TDataSet;

// What the headless core asks of the program's windows: screens by class name, the main window's
// commands, its core-action menu and its caption. The shell installs its frame at start-up; until then,
// and in a program without windows, the calls find no screen and do nothing.
class QORDESK_CORE_EXPORT ProgramFrame
{
public:
    // What becomes of a screen after its close handler.
    enum class CloseAction { None, Hide, Free, Minimize };

    virtual ~ProgramFrame() = default;

    // The frame in force: the installed one, or one without windows.
    static ProgramFrame &Current();
    // Installs the frame; none puts back the one without windows. Returns the one installed before.
    static ProgramFrame *Install(ProgramFrame *frame);

    // Finds or creates the screen, docks it as a page of the main window when asked and shows it when
    // asked. A script name exposes the screen to the rule scripts.
    virtual QObject *ShowScreen(const QString &className, bool docked, bool show, const QString &scriptName);
    // For a screen's close handler: the screen leaves the rule scripts and is freed after the handler.
    virtual void ReleaseScreen(CloseAction &action, QObject *form);
    // Shows the screen modally and puts it back as it was; false when none of that class can be made.
    virtual bool ActivateScreen(const QString &className);
    // The live screen of that class; none when it does not exist.
    virtual QObject *LiveScreen(const QString &className);

    // Runs a command of the main window's dispatcher; false for a command nobody answers.
    virtual bool ExecuteCommand(const QString &command);
    // Rebuilds the core-action tree and menu from the core actions; gives the actions left out.
    virtual QStringList RebuildCoreActionMenu();
    // Retitles the main window for the game mode.
    virtual void ShowGameMode(bool inGame);
    // Hands a toolbar button of a screen to the main window's shared handler.
    virtual void HandleToolbarButton(QAction *button);
    // Makes the control (a widget) the active control of its window; without windows nothing.
    virtual void FocusControl(QObject *control);
    // Adds a line to the game's log window; without windows it goes to the debug log.
    virtual void LogMessage(const QString &text);
    // True while the start-up window shows.
    virtual bool SplashShowing() const { return false; }
    // Paints the start-up window again at once while it shows, so long start-up work leaves it drawn.
    virtual void RepaintSplash() { }
    // Makes the record transfer window, which waits hidden for a drop of records; an existing one stays.
    virtual void MakeTransferWindow() { }
    // The shared filter dialog: set up for a data set (none detaches it) and shown; modal, it gives 1 when
    // the user picked a record, which is then the data set's current one. Without windows nothing is
    // picked.
    virtual void SetupFilterDialog(TDataSet *, const QString & /*caption*/) { }
    virtual int ShowFilterDialog(bool /*modal*/, bool /*switchOffAfterwards*/) { return 0; }
    // Opens the address in the browser window and shows it; false without windows.
    virtual bool NavigateBrowser(const QString & /*url*/) { return false; }
};
