/*
 * Interprets command texts in a fixed order: first the prefixed forms, then the two special names,
 * then the kind of the matching command-table row. All the work is done through Services.
 * showScreen first checks that the screen class can be made, then shows the screen and optionally
 * switches one of its tab pages. The result says whether the text was understood and handed on.
 * For most forms it is whatever the service answered, while "Show:" and a few kinds always give
 * true.
 */
#include "qordesk/shell/CommandDispatcher.h"

#include "qordesk/shell/CommandTable.h"

#include <QDir>
#include <QTabWidget>
#include <QWidget>

namespace {

using Kind = CommandTable::Kind;

// The argument after a case-sensitive prefix, or none when the text does not start with it.
bool takeArgument(const QString &text, QLatin1String prefix, QString &argument)
{
    if (!text.startsWith(prefix, Qt::CaseSensitive))
        return false;
    // The cut is a length cap: "Report:" followed by 25000 characters yields a 20000-character
    // argument. A text equal to the prefix alone yields an empty argument and still counts as that
    // form.
    argument = text.mid(prefix.size(), CommandDispatcher::MaxArgument);
    return true;
}

} // namespace

CommandDispatcher::CommandDispatcher(Services &services)
    : m_services(services)
{
}

QStringList CommandDispatcher::CommandNames()
{
    QStringList names;
    for (const CommandTable::Row &row : CommandTable::Rows()) {
        // Own rows are left out because the main window runs them, and Execute answers false for
        // them.
        if (row.kind != Kind::Own)
            names.append(QLatin1String(row.name));
    }
    return names;
}

bool CommandDispatcher::Execute(const QString &command)
{
    QString argument;
    // Prefixes are tested before any table lookup, so a prefixed text never reaches the rows.
    if (takeArgument(command, QLatin1String("Report:"), argument))
        return m_services.RunReport(argument);
    if (takeArgument(command, QLatin1String("Show:"), argument)) {
        // A class no screen bears is the screen service's to report; the command itself was understood.
        m_services.ShowScreen(argument, false);
        return true;
    }
    if (takeArgument(command, QLatin1String("ShowBrowser:"), argument)) {
        // The argument is written with backslashes as folder separators.
        argument.replace(u'\\', u'/');
        // A relative argument such as "help\\a.html" becomes "help/a.html" under the working
        // directory. An absolute one is kept as it is, because QDir::filePath does not join
        // absolute paths.
        return m_services.ShowBrowser(QDir(m_services.WorkingDir()).filePath(argument));
    }

    // These two names are decided here, before the table lookup, whatever their rows say.
    if (command == QLatin1String("ReportsDo"))
        return m_services.RunFirstReport();
    if (command == QLatin1String("GeneratorDlg"))
        return m_services.ShowGeneratorDialog();
    const CommandTable::Row *named = CommandTable::Find(command);
    if (!named || named->kind == Kind::Own)
        return false;
    switch (named->kind) {
    case Kind::Screen:
        return showScreen(QLatin1String(named->target), named->pageControl, named->page, named->docked);
    case Kind::GroupAdd:
        // The group is appended only after its screen could be shown; a group screen never
        // switches a page.
        if (!showScreen(QLatin1String(named->target), nullptr, nullptr, named->docked))
            return false;
        m_services.AppendGroup();
        return true;
    case Kind::Reports:
        return m_services.ShowReportsWindow();
    case Kind::Preferences:
        return m_services.ShowPreferences();
    case Kind::CoreActionPopup:
        // Availability is refreshed first so the popup shows the current enabled state of its
        // items.
        m_services.UpdateCoreActionAvailability();
        return m_services.PopupMenu(QLatin1String(named->target));
    case Kind::Popup:
        return m_services.PopupMenu(QLatin1String(named->target));
    case Kind::PersonalInfo:
    case Kind::PersonalInfoTest:
        m_services.EditPersonalInfo(named->kind == Kind::PersonalInfoTest);
        return true;
    case Kind::DeveloperToggle:
        return m_services.ToggleDeveloperMode();
    case Kind::Nothing:
        return true;
    case Kind::Own:
        break;
    }
    // Reached only by Own, which was already turned away above.
    return false;
}

bool CommandDispatcher::showScreen(
    const QString &className, const char *pageControl, const char *page, bool docked)
{
    // A class that cannot be made counts as unhandled, and nothing is shown, unlike the "Show:"
    // form.
    if (!m_services.CanShowScreen(className))
        return false;
    QWidget *screen = m_services.ShowScreen(className, docked);
    if (screen && pageControl) {
        auto *pages = screen->findChild<QTabWidget *>(QLatin1String(pageControl));
        QWidget *sheet = pages ? pages->findChild<QWidget *>(QLatin1String(page)) : nullptr;
        // findChild searches nested widgets too, so the index check ensures only a direct page of
        // the tab widget is selected.
        if (sheet && pages->indexOf(sheet) >= 0)
            pages->setCurrentWidget(sheet);
    }
    return true;
}
