/*
 * Checks CommandDispatcher by giving it a FakeServices object that logs each service request as a
 * readable string, then comparing Execute's boolean answer and that log with expected values. The
 * parameterised suite covers plain commands, the "Show:", "Report:" and "ShowBrowser:" argument
 * forms, and the refusal of unknown, empty, padded or differently cased names. Separate tests make
 * the window services fail, check that encounter page commands pick a tab in the encounter screen
 * the fake builds, and check that long arguments are cut to CommandDispatcher::MaxArgument. Each
 * test builds its own fake and dispatcher, so no log carries over between commands.
 */
#include "qordesk/shell/CommandDispatcher.h"

#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records what the dispatcher asked for; screens of the listed classes exist.
class FakeServices : public CommandDispatcher::Services
{
public:
    // The only classes CanShowScreen accepts; it reports any other name as not showable.
    QStringList screens { "TformCreatures", "TformEncounterStart", "TformGroups", "TformGuide",
        "TformAddCreaturesGrid", "TformActionExecute" };
    // The value record() returns for every window-opening service; the failure test sets it false
    // so that all of them report failure at once.
    bool windowsExist = true;
    // Requests in the order they arrived; tests compare the whole list, so both order and count
    // matter.
    QStringList calls;

    bool CanShowScreen(const QString &className) override { return screens.contains(className); }
    // Logs the request with a "docked " prefix when asked to dock, and returns a real widget only
    // for the encounter screen, so page commands have a tab control to switch; every other class
    // gets null.
    QWidget *ShowScreen(const QString &className, bool docked) override
    {
        calls << (docked ? "docked screen " : "screen ") + className;
        if (className != QLatin1String("TformEncounterStart"))
            return nullptr;
        // An encounter screen with its page control, showing the first page.
        encounter = std::make_unique<QWidget>();
        auto *pages = new QTabWidget(encounter.get());
        // The name activeEncounterPage uses to find the tab control.
        pages->setObjectName("pagOpt");
        for (const char *name : { "tabSelect", "tabActions", "tabEncounterDone" }) {
            // Created without a parent; addTab reparents each page into the tab widget, so the
            // pages are destroyed with the encounter screen.
            auto *page = new QWidget;
            page->setObjectName(name);
            pages->addTab(page, name);
        }
        return encounter.get();
    }
    bool RunReport(const QString &templateName) override { return record("report " + templateName); }
    bool RunFirstReport() override { return record("first report"); }
    bool ShowGeneratorDialog() override { return record("generator dialog"); }
    bool ShowReportsWindow() override { return record("reports"); }
    bool ShowPreferences() override { return record("preferences"); }
    bool ShowBrowser(const QString &path) override { return record("browser " + path); }
    // A fixed folder lets the ShowBrowser case check the joined path: "tutorial\tutorial.html"
    // must come back as "/game/tutorial/tutorial.html", with the backslash turned into a slash.
    QString WorkingDir() override { return "/game"; }
    bool PopupMenu(const QString &menuName) override { return record("popup " + menuName); }
    void UpdateCoreActionAvailability() override { calls << "availability"; }
    void AppendGroup() override { calls << "append group"; }
    void EditPersonalInfo(bool onlyWhenNeeded) override
    {
        calls << (onlyWhenNeeded ? "personal info if needed" : "personal info");
    }

    // Returns the object name of the tab now current in the encounter screen, or an empty string
    // when no encounter screen was requested.
    QString activeEncounterPage() const
    {
        auto *pages = encounter ? encounter->findChild<QTabWidget *>("pagOpt") : nullptr;
        return pages ? pages->currentWidget()->objectName() : QString();
    }

    std::unique_ptr<QWidget> encounter;

private:
    // Used by every service that returns bool: it logs the call, then answers with windowsExist,
    // so one flag can make all of them fail.
    bool record(const QString &call)
    {
        calls << call;
        return windowsExist;
    }
};

// One row of the parameterised suite: the command text, the answer Execute must give, and the
// exact log of service calls expected.
struct DispatchCase
{
    const char *command;
    bool result;
    QStringList calls;
};

class CommandDispatcherCases : public testing::TestWithParam<DispatchCase>
{
};

TEST_P(CommandDispatcherCases, AnswersAndAsksForTheRightWork)
{
    FakeServices services;
    CommandDispatcher dispatcher(services);
    const DispatchCase &c = GetParam();
    EXPECT_EQ(dispatcher.Execute(QString::fromUtf8(c.command)), c.result);
    // The whole log is compared, so an extra or reordered request fails just as a missing one
    // does.
    EXPECT_EQ(services.calls, c.calls);
}

// Multi-step rows are checked in order: for example, GroupAdd must show TformGroups before
// appending a group, and SelectAction must update availability before opening its popup. An empty
// log with false means the command was refused without touching any service, while SelectBattleMap
// answers true with an empty log.
INSTANTIATE_TEST_SUITE_P(Commands, CommandDispatcherCases,
    testing::Values(DispatchCase { "CreatureShow", true, { "screen TformCreatures" } },
        DispatchCase { "Guide", true, { "screen TformGuide" } },
        DispatchCase { "CreatAddGrid", true, { "docked screen TformAddCreaturesGrid" } },
        // The creature's action window opens docked on one of its pages; "ActionScreen" only opens it.
        DispatchCase { "CreatureOptions", true, { "docked screen TformActionExecute" } },
        DispatchCase { "CreatureAction", true, { "docked screen TformActionExecute" } },
        DispatchCase { "CreatureTargets", true, { "docked screen TformActionExecute" } },
        DispatchCase { "ActionScreen", true, { "screen TformActionExecute" } },
        DispatchCase { "Show:TformGuide", true, { "screen TformGuide" } },
        // A class no screen bears is the screen service's to report; the command was understood.
        DispatchCase { "Show:TformNothing", true, { "screen TformNothing" } },
        DispatchCase { "Show:", true, { "screen " } },
        DispatchCase { "Report:Adventures.htm", true, { "report Adventures.htm" } },
        DispatchCase { "Report:", true, { "report " } },
        DispatchCase { "ReportsDo", true, { "first report" } },
        DispatchCase { "GeneratorDlg", true, { "generator dialog" } },
        DispatchCase {
            "ShowBrowser:tutorial\\tutorial.html", true, { "browser /game/tutorial/tutorial.html" } },
        DispatchCase { "GroupAdd", true, { "screen TformGroups", "append group" } },
        DispatchCase { "ReportsShow", true, { "reports" } },
        DispatchCase { "PrefMode", true, { "preferences" } },
        DispatchCase { "PersonalInfo", true, { "personal info" } },
        DispatchCase { "PersonalInfoTest", true, { "personal info if needed" } },
        DispatchCase { "SelectAction", true, { "availability", "popup popupAction" } },
        DispatchCase { "CreatureAddVanto", true, { "popup popupAddCreature" } },
        DispatchCase { "FuncsMode", true, { "popup popupModeFuncs" } },
        DispatchCase { "SelectBattleMap", true, {} },
        // Screens that are not part of the program answer as unknown commands do.
        DispatchCase { "MiscRaces", false, {} }, DispatchCase { "NoSuchCommand", false, {} },
        DispatchCase { "", false, {} }, DispatchCase { "CreatureShow ", false, {} },
        DispatchCase { "creatureshow", false, {} }, DispatchCase { "show:TformGuide", false, {} },
        DispatchCase { " Show:TformGuide", false, {} }));

// With windowsExist false, each record()-based service returns false, and Execute must pass that
// failure on as false for every command listed.
TEST(CommandDispatcherTest, WindowsThatDoNotExistAnswerAsUnknownCommands)
{
    FakeServices services;
    services.windowsExist = false;
    CommandDispatcher dispatcher(services);
    for (const char *command :
        { "Report:Adventures.htm", "ReportsShow", "PrefMode", "ShowBrowser:x.html", "FuncsPlay" })
        EXPECT_FALSE(dispatcher.Execute(QString::fromLatin1(command))) << command;
}

TEST(CommandDispatcherTest, PageCommandsMakeTheirPageActive)
{
    // Each command paired with the object name of the tab it must leave current.
    const std::pair<const char *, const char *> cases[] = {
        { "XPcalc", "tabEncounterDone" },
        { "EncounterActions", "tabActions" },
        { "EncounterSetup", "tabSelect" },
    };
    for (const auto &[command, page] : cases) {
        // A fresh fake per command keeps each log and encounter screen apart from the others.
        FakeServices services;
        CommandDispatcher dispatcher(services);
        ASSERT_TRUE(dispatcher.Execute(QString::fromLatin1(command)));
        // A newly built encounter screen already shows tabSelect, so the EncounterSetup row holds
        // as long as the screen was requested and left on that tab.
        EXPECT_EQ(services.activeEncounterPage(), QLatin1String(page)) << command;
    }
}

TEST(CommandDispatcherTest, LongArgumentsAreCutToTheLimit)
{
    FakeServices services;
    CommandDispatcher dispatcher(services);
    // The argument is MaxArgument + 5 characters long; the logged call must be the "screen "
    // prefix plus exactly MaxArgument characters, so the last 5 are dropped.
    dispatcher.Execute("Show:" + QString(CommandDispatcher::MaxArgument + 5, u'x'));
    ASSERT_EQ(services.calls.size(), 1);
    EXPECT_EQ(services.calls[0].size(), QStringLiteral("screen ").size() + CommandDispatcher::MaxArgument);
}

} // namespace
