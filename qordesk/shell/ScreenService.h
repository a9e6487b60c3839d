#pragma once

#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/shell/ShellGlobal.h"
#include "qorparts/ScreenRegistry.h"

#include <QString>
#include <QStringList>

class TDataSource;

class QWidget;

// Screens by class name. Callers name the form class; the service finds the live screen or creates it
// through the screen cache, shows it docked or floating, exposes it to the rule scripts under a name
// when asked, and lets it go when it closes. Only the classes of ScreenClasses can be created by name:
// a screen class offers its factory to the one screen registry once its code exists.
class QORDESK_SHELL_EXPORT ScreenService
{
public:
    // What becomes of a screen after its close handler.
    using CloseAction = ProgramFrame::CloseAction;

    // The 64 form classes that can be created by name, in registration order.
    static const QStringList &ScreenClasses();

    // Offers the factory of a class of the list; false for any other name or one offered already.
    static bool OfferClass(const QString &className, ScreenRegistry::Factory factory);
    template<typename Screen> static bool OfferClass()
    {
        return OfferClass(
            QString::fromLatin1(Screen::staticMetaObject.className()), [] { return new Screen; });
    }

    // Finds or creates the screen. With docked, a floating screen docks as a page of the main window
    // (one that another window holds stays there); without, it keeps the place its design and the run
    // gave it. With show it is shown and comes forward (a docked one as its page). A script name exposes
    // the screen to the rule scripts ("assign" in any case: under its object name). A class that cannot
    // be created shows "Screen \"<name>\" not found!" and gives none.
    static QWidget *ShowScreen(
        const QString &className, bool docked, bool show, const QString &scriptName = QString());

    // For a screen's close handler: the screen leaves the rule scripts, is freed after the handler
    // returns, and the caller's variable is emptied.
    template<typename Form> static void CloseScreen(CloseAction &action, Form *&form)
    {
        releaseScreen(action, form);
        form = nullptr;
    }

    // Shows the screen modally, floating and on top, and puts it back as it was afterwards; a screen
    // made for the occasion is freed. False when no screen of that class can be made.
    static bool ActivateScreen(const QString &className);

    static void releaseScreen(CloseAction &action, QWidget *form);
    // The live screen of that class; none when it does not exist.
    static QWidget *LiveScreen(const QString &className);

    // Says that something is not part of the program yet, as every unanswered command does:
    // "<caption>" not yet accessible. A name also goes to the debug log, once.
    static void ReportNotAccessible(const QString &caption, const char *name = nullptr);
    // The same for a command, named by the caption users know it by.
    static void ReportCommandNotAccessible(const QString &command);
    // Finds or creates the screen and shows it, docked when asked; a class not offered yet is reported
    // under the caption.
    static QWidget *ShowOrReport(const QString &className, const QString &caption, bool docked = false);
    // Shows the item editor ("Item Details") docked, bound to the item source; false when it cannot be
    // shown.
    static bool ShowItemEditor(TDataSource *items);

private:
    static void runModal(QWidget &form, const QString &className);
};
