#include "qordesk/shell/CommandDispatcher.h"

#include <QDir>
#include <QTabWidget>
#include <QWidget>

namespace {

enum class Kind {
    Screen,
    GroupAdd,
    Reports,
    Preferences,
    Popup,
    CoreActionPopup,
    PersonalInfo,
    PersonalInfoTest,
    Nothing
};

struct NamedCommand
{
    const char *name;
    Kind kind;
    const char *target = nullptr;      // form class or menu name
    const char *pageControl = nullptr; // page control of the screen whose page is made active
    const char *page = nullptr;
};

const NamedCommand namedCommands[] = {
    { "CreatureShow", Kind::Screen, "TformCreatures" },
    { "CreatureList", Kind::Screen, "TformCreatureList" },
    { "CreatAddGrid", Kind::Screen, "TformAddCreaturesGrid" },
    { "CreatureLevelUp", Kind::Screen, "TformLevelUp" },
    { "CreatureConditions", Kind::Screen, "TfrmCreatureConditions" },
    { "CreatureOptions", Kind::Screen, "TformActionExecute", "page", "tabOptions" },
    { "CreatureAction", Kind::Screen, "TformActionExecute", "page", "tabExecute" },
    { "CreatureTargets", Kind::Screen, "TformActionExecute", "page", "tabTargeting" },
    { "CreatureUpdateOptions", Kind::Screen, "TfrmCreatureUpdate" },
    { "CreatureAttacks", Kind::Screen, "TformCreatureAttacks" },
    { "ActionScreen", Kind::Screen, "TformActionExecute" },
    { "ActionManage", Kind::Screen, "TformEncounterStart" },
    { "XPcalc", Kind::Screen, "TformEncounterStart", "pagOpt", "tabEncounterDone" },
    { "EncounterActions", Kind::Screen, "TformEncounterStart", "pagOpt", "tabActions" },
    { "EncounterSetup", Kind::Screen, "TformEncounterStart", "pagOpt", "tabSelect" },
    { "ActionTimers", Kind::Screen, "TformExpireList" },
    { "GroupShow", Kind::Screen, "TformGroups" },
    { "GroupAddToMap", Kind::Screen, "TformGroups" },
    { "PlayersAdd", Kind::Screen, "TformPlayers" },
    { "PlayersShow", Kind::Screen, "TformPlayers" },
    { "AdventureShow", Kind::Screen, "TformAdventure" },
    { "AdventureLocations", Kind::Screen, "TformMaps", "pagMap", "tabMapLocations" },
    { "ItemsShow", Kind::Screen, "TformItems" },
    { "MiscItems", Kind::Screen, "TformItems" },
    { "MapsShow", Kind::Screen, "TformMaps" },
    { "MiscActions", Kind::Screen, "TformActions" },
    { "MiscRaces", Kind::Screen, "TformRace" },
    { "MiscCalendar", Kind::Screen, "TformPlanner" },
    { "MiscClasses", Kind::Screen, "TformClasses" },
    { "MiscConfiguration", Kind::Screen, "TformConfiguration" },
    { "MiscSkills", Kind::Screen, "TformSkills" },
    { "MiscSpells", Kind::Screen, "TformSpells" },
    { "MiscFeats", Kind::Screen, "TformFeats" },
    { "MiscConditions", Kind::Screen, "TformConditions" },
    { "MiscTemplt", Kind::Screen, "TformRaceTemplate" },
    { "MiscGenerator", Kind::Screen, "TformGenerate" },
    { "Guide", Kind::Screen, "TformGuide" },
    { "GroupAdd", Kind::GroupAdd, "TformGroups" },
    { "CreatureReports", Kind::Reports },
    { "ReportsShow", Kind::Reports },
    { "ReportsDesigner", Kind::Reports },
    { "ItemsReport", Kind::Reports },
    { "PrefMode", Kind::Preferences },
    { "SelectAction", Kind::CoreActionPopup, "popupAction" },
    { "CreatureAddVanto", Kind::Popup, "popupAddCreature" },
    { "FuncsCreature", Kind::Popup, "popupCreatureFuncs" },
    { "FuncsPrepare", Kind::Popup, "popupPrepFuncs" },
    { "FuncsPlay", Kind::Popup, "popupPlayFuncs" },
    { "FuncsMaint", Kind::Popup, "popupMaintFuncs" },
    { "FuncsMisc", Kind::Popup, "popupMiscFuncs" },
    { "FuncsMode", Kind::Popup, "popupModeFuncs" },
    { "PersonalInfo", Kind::PersonalInfo },
    { "PersonalInfoTest", Kind::PersonalInfoTest },
    { "SelectBattleMap", Kind::Nothing },
};

const NamedCommand *findCommand(const QString &text)
{
    for (const NamedCommand &command : namedCommands) {
        if (text == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// The argument after a case-sensitive prefix, or none when the text does not start with it.
bool takeArgument(const QString &text, QLatin1String prefix, QString &argument)
{
    if (!text.startsWith(prefix, Qt::CaseSensitive))
        return false;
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
    for (const NamedCommand &command : namedCommands)
        names.append(QLatin1String(command.name));
    return names;
}

bool CommandDispatcher::Execute(const QString &command)
{
    QString argument;
    if (takeArgument(command, QLatin1String("Report:"), argument))
        return m_services.RunReport(argument);
    if (takeArgument(command, QLatin1String("Show:"), argument)) {
        // A class no screen bears is the screen service's to report; the command itself was understood.
        m_services.ShowScreen(argument);
        return true;
    }
    if (takeArgument(command, QLatin1String("ShowBrowser:"), argument)) {
        // The argument is written with backslashes as folder separators.
        argument.replace(u'\\', u'/');
        return m_services.ShowBrowser(QDir(m_services.WorkingDir()).filePath(argument));
    }

    const NamedCommand *named = findCommand(command);
    if (!named)
        return false;
    switch (named->kind) {
    case Kind::Screen:
        return showScreen(QLatin1String(named->target), named->pageControl, named->page);
    case Kind::GroupAdd:
        if (!showScreen(QLatin1String(named->target), nullptr, nullptr))
            return false;
        m_services.AppendGroup();
        return true;
    case Kind::Reports:
        return m_services.ShowReportsWindow();
    case Kind::Preferences:
        return m_services.ShowPreferences();
    case Kind::CoreActionPopup:
        m_services.UpdateCoreActionAvailability();
        return m_services.PopupMenu(QLatin1String(named->target));
    case Kind::Popup:
        return m_services.PopupMenu(QLatin1String(named->target));
    case Kind::PersonalInfo:
    case Kind::PersonalInfoTest:
        m_services.EditPersonalInfo(named->kind == Kind::PersonalInfoTest);
        return true;
    case Kind::Nothing:
        return true;
    }
    return false;
}

bool CommandDispatcher::showScreen(const QString &className, const char *pageControl, const char *page)
{
    if (!m_services.CanShowScreen(className))
        return false;
    QWidget *screen = m_services.ShowScreen(className);
    if (screen && pageControl) {
        auto *pages = screen->findChild<QTabWidget *>(QLatin1String(pageControl));
        QWidget *sheet = pages ? pages->findChild<QWidget *>(QLatin1String(page)) : nullptr;
        if (sheet && pages->indexOf(sheet) >= 0)
            pages->setCurrentWidget(sheet);
    }
    return true;
}
