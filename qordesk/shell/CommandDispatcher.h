#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>
#include <QStringList>

class QWidget;

// The program's text commands. Every action, menu, toolbar verb and script asks for work by handing a
// command text to Execute: the prefixed forms "Report:", "Show:" and "ShowBrowser:" carry an argument,
// the named commands open a screen, a window or a popup menu. The dispatcher decides what a text means;
// the services do it, so the dispatch can be driven without a window.
class QORDESK_SHELL_EXPORT CommandDispatcher
{
public:
    // What the commands need from the program. Each answers false when the window, screen or menu it
    // stands for is not part of the program (yet): the command then counts as one nobody handles.
    class Services
    {
    public:
        virtual ~Services() = default;
        // Whether a screen of that class can be made by name.
        virtual bool CanShowScreen(const QString &className) = 0;
        // Finds or creates the screen and shows it, docked as a page of the main window when asked; the
        // screen service reports a class it cannot make.
        virtual QWidget *ShowScreen(const QString &className, bool docked) = 0;
        // The reports window: selects the template (ignoring case), ticks show-in-browser and generates
        // at once when a template was found, else shows the window.
        virtual bool RunReport(const QString &templateName) = 0;
        // The same for the first template of the list ("ReportsDo").
        virtual bool RunFirstReport() { return false; }
        // The generator selection dialog for no particular table ("GeneratorDlg").
        virtual bool ShowGeneratorDialog() { return false; }
        virtual bool ShowReportsWindow() = 0;
        virtual bool ShowPreferences() = 0;
        // Opens the file in the browser window and shows it.
        virtual bool ShowBrowser(const QString &path) = 0;
        virtual QString WorkingDir() = 0;
        // Pops the named menu up at the mouse cursor.
        virtual bool PopupMenu(const QString &menuName) = 0;
        virtual void UpdateCoreActionAvailability() = 0;
        // Appends a record to the groups data set for editing.
        virtual void AppendGroup() = 0;
        // Loads the personal information and offers it for editing: always, or at start-up only when
        // it is missing or unusable.
        virtual void EditPersonalInfo(bool onlyWhenNeeded) = 0;
        // Inverts the developer mode and ticks its menu item exactly when it is on.
        virtual bool ToggleDeveloperMode() { return false; }
    };

    // Longest argument of a prefixed form; anything beyond is cut off.
    static constexpr int MaxArgument = 20000;

    explicit CommandDispatcher(Services &services);

    // True when the text is one of the known forms and could be handed on, whatever the command then
    // did; false for any other text, and nothing happens. The text is taken as written: no trimming,
    // no case folding.
    bool Execute(const QString &command);

    // The named commands this dispatcher knows, in table order.
    static QStringList CommandNames();

private:
    bool showScreen(const QString &className, const char *pageControl, const char *page, bool docked);

    Services &m_services;
};
