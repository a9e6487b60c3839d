// The help page of commands and keys, read against the program after a first start: an item it calls
// "not yet" answers that it is not yet accessible, and an item it describes does not.

#include "platform/sys/DialogHook.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/campaign/screens/TformMaps.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/ScreenRegistry.h"
#include "qordesk/shell/TformMain.h"
#include "tests/qordesk/creatures/screens/FirstStartProgram.h"
#include "tests/qordesk/shell/MenuEntries.h"
#include "tests/support/TestFolders.h"

#include "qordesk/shell/TfrmBrowser.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using MenuEntries::collectEntries;
using MenuEntries::shownCaption;

struct PageRow
{
    QString path; // "View/Maintenance/Classes"
    bool notYet = false;
};

QString plain(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// The rows of the page's tables under the headings of the menus given.
QList<PageRow> pageRows(const QStringList &menus)
{
    QFile file(QDir(TestFolders::sourceFolder()).filePath(QStringLiteral("content/tutorial/Commands.html")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString page = QString::fromUtf8(file.readAll());
    static const QRegularExpression section(QStringLiteral("<h2>(.*?)</h2>\\s*<table[^>]*>(.*?)</table>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>.*?</td><td>(.*?)</td></tr>"));
    QList<PageRow> rows;
    for (auto sections = section.globalMatch(page); sections.hasNext();) {
        const auto found = sections.next();
        const QString menu = plain(found.captured(1)).replace(QLatin1String(" > "), QLatin1String("/"));
        if (!menus.contains(menu))
            continue;
        for (auto items = row.globalMatch(found.captured(2)); items.hasNext();) {
            const auto item = items.next();
            rows.append(
                { menu + u'/' + plain(item.captured(1)).replace(QLatin1String(" > "), QLatin1String("/")),
                    item.captured(2).contains(QLatin1String("not yet")) });
        }
    }
    return rows;
}

class CommandsPageTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        CampaignScreens::Install();
        EncounterScreens::Install();
        formMain->setEnabled(true);
        formMain->show();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }
};

TEST_F(CommandsPageTest, WhatThePageCallsNotYetBuiltIsSoAndWhatItDescribesAnswers)
{
    QHash<QString, QAction *> entries;
    for (QAction *top : formMain->MainMenu1->actions())
        collectEntries(top->menu(), shownCaption(top), entries);
    const QList<PageRow> rows = pageRows({ QStringLiteral("Action"), QStringLiteral("View"), QStringLiteral("View/Maintenance"),
        QStringLiteral("Generate"), QStringLiteral("Tools") });
    ASSERT_GT(rows.size(), 30);
    // Whatever a command asks is declined; only the answer "not yet accessible" is looked for.
    const DialogHook::FailureHandler before = DialogHook::setFailureHandler([](const QString &) {});
    for (const PageRow &row : rows) {
        QAction *entry = entries.value(row.path);
        ASSERT_NE(entry, nullptr) << row.path.toStdString();
        if (!entry->isEnabled())
            continue;
        DialogHook hook;
        entry->trigger();
        bool notAccessible = false;
        for (const DialogRequest &shown : hook.shown())
            notAccessible = notAccessible || shown.text.endsWith(QLatin1String("not yet accessible"));
        EXPECT_EQ(notAccessible, row.notYet) << row.path.toStdString();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    DialogHook::setFailureHandler(before);
    for (const QString &className : ScreenService::ScreenClasses())
        delete ScreenService::LiveScreen(className);
}

// Scripts and toolbars ask for screens by class name: every screen of the list is made that way. The
// browser asked for so is the one pages are shown in.
TEST_F(CommandsPageTest, EveryScreenOfTheListCanBeMadeByName)
{
    for (const QString &className : ScreenService::ScreenClasses())
        EXPECT_TRUE(ScreenRegistry::isRegistered(className)) << className.toStdString();
    QWidget *browser = ScreenService::ShowScreen(QStringLiteral("TfrmBrowser"), false, false);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser, NavigateBrowser(QStringLiteral("about:blank")));
}

// The outlook's "Map Locations" (the page's table of outlook items says what it opens).
TEST_F(CommandsPageTest, MapLocationsOpensTheMapsOnTheirLocationsPage)
{
    DialogHook hook;
    ASSERT_TRUE(formMain->ExecuteCommand(QStringLiteral("AdventureLocations")));
    auto *maps = qobject_cast<TformMaps *>(ScreenService::LiveScreen(QStringLiteral("TformMaps")));
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->pagMap->currentWidget(), maps->tabMapLocations);
    EXPECT_TRUE(hook.shown().isEmpty());
    delete maps;
}

} // namespace
