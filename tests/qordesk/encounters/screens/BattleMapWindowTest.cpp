// The battle map window on the starter campaign after a first start: opened from the program's command, it
// shows the map's picture with the creatures and places as marks, follows the current creature with its
// halo and takes the typed calls of the rest of the program.

#include "FirstStartProgram.h"
#include "tests/support/RecordingFrame.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/MapCanvas.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/creatures/screens/TformItemSelect.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/MapObject.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/data/QorQuery.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <stdexcept>

namespace {

class BattleMapWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(FirstStartProgram::Start());
        EncounterScreens::Install();
    }
    static void TearDownTestSuite() { FirstStartProgram::Stop(); }

    static TformMap *open()
    {
        EXPECT_TRUE(ProgramFrame::Current().ExecuteCommand(QStringLiteral("MapBattle")));
        return formMap;
    }
    static int count(const QString &sql)
    {
        TQuery query;
        query.SetDatabase(dmDb->db);
        query.SetSQL(sql);
        query.Open();
        return query.Fields().at(0)->AsInteger();
    }
    // The adventure's current map, posted; the battle map loads it.
    static void showMap(TformMap &map, int mapId)
    {
        TDataSet *adventure = dmDb->tabAdventure;
        adventure->Refresh();
        adventure->Edit();
        adventure->FieldByName(QStringLiteral("CurrentMap"))->SetAsInteger(mapId);
        adventure->Post();
        map.LoadMap();
    }
    static QAction *button(QToolBar *bar, const QString &caption)
    {
        for (QAction *action : bar->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }
    static int markCount(TformMap &map, int kind)
    {
        int count = 0;
        for (const MapObject *mark : std::as_const(map.Core().Marks().Marks))
            count += mark->Kind == kind ? 1 : 0;
        return count;
    }
};

TEST_F(BattleMapWindowTest, TheCommandOpensTheMapWithItsPictureMarksAndRunningTimer)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(EncounterServices::BattleMap(), map) << "the program reaches the map through its typed interface";
    EXPECT_TRUE(map->timer->isActive());
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Battle Map!  - Thorn Hill"));
    EXPECT_EQ(map->chart->Picture().size(), QSize(640, 480));
    map->timerTimer();
    EXPECT_GE(markCount(*map, MapObject::KindCreature), 14);
    EXPECT_EQ(markCount(*map, MapObject::KindLocation), 2);
    // Zoomed far out, the view is the whole map of 200 by 150 feet and nothing beyond its edges.
    map->chart->ZoomPercent(10);
    EXPECT_NEAR(map->chart->XMin(), map->Core().XStart(), 1e-9);
    EXPECT_NEAR(map->chart->XMax(), map->Core().XEnd(), 1e-9);
    EXPECT_NEAR(map->chart->YMin(), map->Core().YStart(), 1e-9);
    EXPECT_NEAR(map->chart->YMax(), map->Core().YEnd(), 1e-9);
    for (QPushButton *zoom : { map->butZoomMax, map->butZoomOriginal }) {
        zoom->click();
        EXPECT_GE(map->chart->XMin(), map->Core().XStart() - 1e-9) << zoom->text().toStdString();
        EXPECT_LE(map->chart->XMax(), map->Core().XEnd() + 1e-9) << zoom->text().toStdString();
        EXPECT_GE(map->chart->YMin(), map->Core().YStart() - 1e-9) << zoom->text().toStdString();
        EXPECT_LE(map->chart->YMax(), map->Core().YEnd() + 1e-9) << zoom->text().toStdString();
    }

    // "Show Creatures" off: no creature marks, and the typed call ticks it again.
    map->chkShowBeings->setChecked(false);
    EXPECT_EQ(markCount(*map, MapObject::KindCreature), 0);
    EncounterServices::BattleMap()->ShowCreatures();
    EXPECT_TRUE(map->chkShowBeings->isChecked());
    EXPECT_GE(markCount(*map, MapObject::KindCreature), 14);
}

TEST_F(BattleMapWindowTest, TheMapIsAPageOfTheMainWindowUnlessTheActionWindowHoldsIt)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    QTabWidget *site = QORtoolbar::PrimaryDockSite();
    ASSERT_NE(site, nullptr);
    EXPECT_GE(site->indexOf(map), 0) << "the command shows the map docked";
    EXPECT_NE(button(map->toolbar, QStringLiteral("Report:Adventures.htm")), nullptr);
    EXPECT_NE(button(map->toolbar, QStringLiteral("Help:tutorial/BattleMap.html")), nullptr);
    map->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An action window set to grab the map takes it as it is made, and the map's close lets it go. One
    // left open by an earlier test was made before the setting.
    delete ScreenService::LiveScreen(QStringLiteral("TformActionExecute"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TformActionExecute::GrabBattleMap = true;
    auto *action = qobject_cast<TformActionExecute *>(
        ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), false, false));
    ASSERT_NE(action, nullptr);
    const auto release = qScopeGuard([action] {
        TformActionExecute::GrabBattleMap = false;
        action->chkGrabMap->setChecked(false);
        if (formMap)
            formMap->close();
        action->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_NE(formMap, nullptr);
    EXPECT_EQ(formMap->parentWidget(), action->panBattleMap);
    formMap->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(formMap, nullptr);
    EXPECT_TRUE(action->panBattleMap->isHidden()) << "the closing map released the panel";
    // Opened again, the map's construction runs the window's "Grab BattleMap" and goes into its panel.
    map = open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parentWidget(), action->panBattleMap);
    EXPECT_LT(site->indexOf(map), 0);
    EXPECT_TRUE(map->toolbar->isHidden()) << "the action window's toolbar serves";
    // Unchecked, the map floats with its toolbar.
    action->chkGrabMap->setChecked(false);
    EXPECT_TRUE(map->isWindow());
    EXPECT_FALSE(map->toolbar->isHidden());
}

TEST_F(BattleMapWindowTest, AMapClosedAndOpenedAgainShowsItsMarksAgain)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    map->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    map = open();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->timer->isActive()) << "the marks, halo and zoom all wait on the timer";
    map->timerTimer();
    EXPECT_GE(markCount(*map, MapObject::KindCreature), 14);
}

// A map first opened by the action window's "Grab BattleMap", not by its command, still loads its marks.
TEST_F(BattleMapWindowTest, AMapTheActionWindowGrabsFirstShowsItsMarks)
{
    if (formMap)
        formMap->close();
    delete ScreenService::LiveScreen(QStringLiteral("TformActionExecute"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(formMap, nullptr);
    auto *action = qobject_cast<TformActionExecute *>(
        ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), false, false));
    ASSERT_NE(action, nullptr);
    const auto release = qScopeGuard([action] {
        action->chkGrabMap->setChecked(false);
        if (formMap)
            formMap->close();
        action->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    action->chkGrabMap->setChecked(true);
    ASSERT_NE(formMap, nullptr);
    EXPECT_TRUE(formMap->timer->isActive()) << "the marks, halo and zoom all wait on the timer";
    formMap->timerTimer();
    EXPECT_GE(markCount(*formMap, MapObject::KindCreature), 14);
    EXPECT_GE(markCount(*formMap, MapObject::KindLocation), 2);
}

TEST_F(BattleMapWindowTest, TheHaloFollowsTheCurrentCreatureAndCentringFindsIt)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    map->timerTimer();
    // Another current creature: the next tick puts the halo under it.
    ASSERT_TRUE(dmDb->SetCurrentCreature(2103));
    map->timerTimer();
    const MapCanvas::Bubble &halo = map->chart->SeriesAt(MapObjectSet::HaloSeries).points.at(0);
    EXPECT_DOUBLE_EQ(halo.x, 160);
    EXPECT_DOUBLE_EQ(halo.y, 85);
    EXPECT_GT(halo.radius, 0);
    // The main window's "Find on map" centres the map on the current creature through the typed call.
    formMain->Button2Click();
    // Centred where the map allows it: across, the view reaches the map's right edge before the mark's
    // place can be its middle.
    EXPECT_NEAR((map->chart->YMin() + map->chart->YMax()) / 2, 85, 1e-6);
    EXPECT_LE(map->chart->XMin(), 160);
    EXPECT_GE(map->chart->XMax(), 160);
    EXPECT_LE(map->chart->XMax(), 200 + 1e-9);
}

TEST_F(BattleMapWindowTest, AMapWithoutAPictureShowsAnEmptyCanvasUnderItsCaption)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    TDataSet *adventure = dmDb->tabAdventure;
    // A second map of the adventure, without a picture, becomes the battle map's.
    dmDb->ExecSQL(QStringLiteral("insert into maps (Map_ID, Adv_ID, map) values (77, 1, 'Empty Field')"));
    adventure->Refresh();
    adventure->Edit();
    adventure->FieldByName(QStringLiteral("CurrentMap"))->SetAsInteger(77);
    adventure->Post();
    map->LoadMap();
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Battle Map!  - Empty Field"));
    EXPECT_TRUE(map->chart->Picture().isNull()) << "never the previous map's picture";
    adventure->Edit();
    adventure->FieldByName(QStringLiteral("CurrentMap"))->SetAsInteger(1);
    adventure->Post();
    map->LoadMap();
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Battle Map!  - Thorn Hill"));
    EXPECT_FALSE(map->chart->Picture().isNull());
}

TEST_F(BattleMapWindowTest, TheToolbarsRunTheScreensVerbsTheCreatureFunctionsAndTheRoundsCommands)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    // The screen's toolbar stands over the current creature, so the shared verbs act on it.
    EXPECT_EQ(map->toolbar->objectName(), QStringLiteral("tbTabCreatures"));
    EXPECT_EQ(map->toolbar->DataSource(), dmAccessDb->dsBeing);
    for (const char *caption : { "Close", "Dock", "Report:Adventures.htm", "Help:tutorial/BattleMap.html" })
        EXPECT_NE(button(map->toolbar, QLatin1String(caption)), nullptr) << caption;
    RecordingFrame recording;
    ProgramFrame *before = ProgramFrame::Install(&recording);
    const auto restore = qScopeGuard([before] { ProgramFrame::Install(before); });
    const struct
    {
        QToolBar *bar;
        const char *caption, *command;
    } cases[] = { { map->toolbar, "Functions", "FuncsCreature" },
        { map->toolbarRound, "Creature List", "CreatureList" },
        { map->toolbarRound, "Current Initiative Creature", "ActionNextCreature" },
        { map->toolbarRound, "Current Creature Done", "ActionCreatureDone" },
        { map->toolbarRound, "Start Next Round", "ActionNewRound" },
        { map->toolbarRound, "Start First Round", "ActionFirstRound" },
        { map->toolbarRound, "Action Management", "ActionManage" } };
    for (const auto &c : cases) {
        QAction *action = button(c.bar, QLatin1String(c.caption));
        ASSERT_NE(action, nullptr) << c.caption;
        recording.commands.clear();
        action->trigger();
        EXPECT_EQ(recording.commands, QStringList { QLatin1String(c.command) }) << c.caption;
    }
    // The Creature page posts or cancels the current creature's edits; it adds and deletes none.
    auto *navigator = map->findChild<TDBNavigator *>(QStringLiteral("navCreature"));
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->VisibleButtons(), (QList<TNavigateBtn> { TNavigateBtn::nbPost, TNavigateBtn::nbCancel }));
}

TEST_F(BattleMapWindowTest, ALocationsItemsComeFromTheItemSelectionAndOpenInTheItemScreen)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->tabMapLocCurr->Locate(QStringLiteral("ID"), 2901));
    // The navigator's insert leaves no empty row: the item selection adds the items.
    TDataSet *offered = nullptr;
    InstallItemSelect([&offered](TDataSet *target) {
        offered = target;
        return 0;
    });
    const auto restore = qScopeGuard([] { InstallItemSelect(&TformItemSelect::Execute); });
    ASSERT_NE(map->navItems, nullptr);
    const int before = map->tabMapItemsCurr->RecordCount();
    map->navItems->BtnClick(TNavigateBtn::nbInsert);
    EXPECT_EQ(offered, map->tabMapItemsCurr);
    EXPECT_EQ(map->tabMapItemsCurr->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(map->tabMapItemsCurr->RecordCount(), before);
    // "Details" shows the location's item in the item screen, and the map's closing unbinds it.
    dmDb->ExecSQL(QStringLiteral("insert into itemmaps (ID, OwnerCreatID, Name, Qty) values (2977, 2901, 'Rope', 1)"));
    map->tabMapItemsCurr->Refresh();
    ASSERT_TRUE(map->tabMapItemsCurr->Locate(QStringLiteral("ID"), 2977));
    ASSERT_NE(map->butItemDetails, nullptr);
    map->butItemDetails->click();
    ASSERT_NE(formItem, nullptr);
    EXPECT_EQ(formItem->ItemSource(), map->dsMapItemsCurr);
    auto *name = formItem->findChild<TDBEdit *>(QStringLiteral("edName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->DataSource()->DataSet(), map->tabMapItemsCurr);
    EXPECT_EQ(map->tabMapItemsCurr->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Rope"));
    EXPECT_EQ(name->text(), QStringLiteral("Rope"));
    map->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(formItem, nullptr);
    EXPECT_EQ(formItem->ItemSource(), nullptr);
    formItem->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BattleMapWindowTest, DeletingTheMapDeletesItsLocationsAndWhatLiesThere)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    dmDb->ExecSQL(QStringLiteral("insert into maps (Map_ID, Adv_ID, map) values (78, 1, 'Old Quarry')"));
    dmDb->ExecSQL(QStringLiteral("insert into map_loc (ID, MapID, Name) values (2978, 78, 'Pit')"));
    dmDb->ExecSQL(QStringLiteral("insert into itemmaps (ID, OwnerCreatID, Name, Qty) values (2979, 2978, 'Rope', 1)"));
    showMap(*map, 78);
    ASSERT_EQ(map->LoadedMapID(), 78);
    ASSERT_EQ(map->tabMapLocCurr->RecordCount(), 1);
    map->tabMapCurr->Delete();
    EXPECT_EQ(count(QStringLiteral("select count(*) from maps where Map_ID = 78")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from map_loc where MapID = 78")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from itemmaps where OwnerCreatID = 2978")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from map_loc where MapID = 1")), 0) << "other maps keep theirs";
    showMap(*map, 1);
}

TEST_F(BattleMapWindowTest, AMapLoadShowsTheNewMapsCreaturesAndKeepsTheCreatureListsView)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    // The game master's view of the list, as chosen in its options.
    ASSERT_TRUE(manager->SetCreatureListView(2));
    if (formCreatureListOptions)
        formCreatureListOptions->cmbBeingView->setCurrentIndex(2);
    // The view each reading of the list is made in.
    QList<int> views, mapsListed;
    QorQuery *list = dmDb->qryBeingsView;
    const TDataSet::TDataSetNotifyEvent afterOpen = list->AfterOpen();
    list->SetAfterOpen([&views, &mapsListed, list, afterOpen](TDataSet *dataSet) {
        views.append(dmDb->Creatures().CreatureListView);
        if (views.last() == 0)
            mapsListed.append(list->ParamByName(QStringLiteral("map")).Value().toInt());
        if (afterOpen)
            afterOpen(dataSet);
    });
    const auto restore = qScopeGuard([list, afterOpen] {
        list->SetAfterOpen(afterOpen);
        if (formCreatureListOptions)
            formCreatureListOptions->cmbBeingView->setCurrentIndex(0);
        manager->SetCreatureListView(0);
    });
    dmDb->ExecSQL(QStringLiteral("insert into maps (Map_ID, Adv_ID, map) values (79, 1, 'Ford')"));
    showMap(*map, 79);
    ASSERT_EQ(map->LoadedMapID(), 79);
    EXPECT_TRUE(views.contains(0)) << "the list is read with the creatures of the map being loaded";
    EXPECT_TRUE(mapsListed.contains(79)) << "of the new map, not the one shown before";
    ASSERT_FALSE(views.isEmpty());
    EXPECT_EQ(views.last(), 2) << "and then in its own view again";
    EXPECT_EQ(dmDb->Creatures().CreatureListView, 2);
    EXPECT_EQ(CreatureListView, 2);
    showMap(*map, 1);
    EXPECT_EQ(dmDb->Creatures().CreatureListView, 2);
}

TEST_F(BattleMapWindowTest, AMapChosenInTheListIsShownAtOnce)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    dmDb->ExecSQL(QStringLiteral("insert into maps (Map_ID, Adv_ID, map) values (80, 1, 'River Bend')"));
    dmDb->tabMaps->Refresh();
    ASSERT_NE(map->cmbCurrentMap, nullptr);
    const int index = map->cmbCurrentMap->findText(QStringLiteral("River Bend"));
    ASSERT_GE(index, 0);
    // A creature of the first map waits on the new one; the creature list shows the battle map's creatures.
    const int moved = count(QStringLiteral("select min(ID) from being where id_Map = 1"));
    dmDb->ExecSQL(QStringLiteral("update being set id_Map = 80 where ID = %1").arg(moved));
    ASSERT_TRUE(manager->SetCreatureListView(0));
    const auto restore = qScopeGuard([map, moved] {
        dmDb->ExecSQL(QStringLiteral("update being set id_Map = 1 where ID = %1").arg(moved));
        showMap(*map, 1);
    });
    // The choice alone, with the focus still in the list.
    map->cmbCurrentMap->setCurrentIndex(index);
    emit map->cmbCurrentMap->activated(index);
    EXPECT_EQ(map->LoadedMapID(), 80);
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Battle Map!  - River Bend"));
    EXPECT_EQ(dmDb->tabAdventure->State(), TDataSetState::dsBrowse) << "the choice is stored";
    EXPECT_EQ(count(QStringLiteral("select CurrentMap from adventure where ID = 1")), 80);
    // At once, without waiting for another refresh: the new map's creature and none of the old map's.
    QorQuery *list = dmDb->qryBeingsView;
    EXPECT_EQ(dmDb->Creatures().CreatureListView, 0);
    EXPECT_EQ(list->RecordCount(), 1);
    EXPECT_TRUE(list->Locate(QStringLiteral("ID"), moved));
}

// The encounter start window whose requery fails, as one on a database gone away.
class FailingEncounterStart : public QObject, public EncounterServices::EncounterStartScreen
{
public:
    void RequeryDestinations() override { throw std::runtime_error("the database is gone"); }
};

// The program's frame with that window open.
class FrameWithFailingEncounterStart : public RecordingFrame
{
public:
    QObject *LiveScreen(const QString &className) override
    {
        return className == QLatin1String("TformEncounterStart") ? &failing : nullptr;
    }
    FailingEncounterStart failing;
};

TEST_F(BattleMapWindowTest, AWindowThatFailsWhileItIsBuiltLeavesNothingBehind)
{
    if (TformMap *open = formMap) {
        open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(formMap, nullptr);
    FrameWithFailingEncounterStart frame;
    ProgramFrame *before = ProgramFrame::Install(&frame);
    const auto restore = qScopeGuard([before] { ProgramFrame::Install(before); });
    // The first map load refreshes the encounter lists, which fails.
    RefreshFlags::Program().Request(QStringLiteral("EncounterList"), false);
    EXPECT_THROW(TformMap window, std::runtime_error);
    EXPECT_EQ(formMap, nullptr);
    // With the encounter start window gone, the refresh left pending runs and the next window opens.
    ProgramFrame::Install(before);
    RefreshFlags::Program().Perform(QString());
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    map->timerTimer();
    EXPECT_GE(markCount(*map, MapObject::KindCreature), 14);
}

} // namespace

// "Minimal" hides the pages, the box among them: it stays within reach to bring them back.
TEST_F(BattleMapWindowTest, MinimalHidesThePagesAndCanBeTakenBack)
{
    TformMap *map = open();
    ASSERT_NE(map, nullptr);
    // A window of its own: docked, the main window keeps its height.
    map->toolbar->SetDocked(false);
    const auto dockAgain = qScopeGuard([map] { map->toolbar->SetDocked(true); });
    // The window comes back at the size it last had: a map let go by the action window keeps the panel's
    // height, which lacks its toolbar. Measured from its own size, not an earlier test's.
    map->resize(980, 700);
    map->show();
    const int fullHeight = map->height();
    map->chkMinimal->setChecked(true);
    EXPECT_FALSE(map->page->isVisible());
    EXPECT_TRUE(map->chkMinimal->isVisible()) << "the box is still there to untick";
    EXPECT_LT(map->height(), fullHeight);
    map->chkMinimal->setChecked(false);
    EXPECT_TRUE(map->page->isVisible());
    EXPECT_TRUE(map->page->isAncestorOf(map->chkMinimal)) << "back on the options page";
    EXPECT_EQ(map->height(), fullHeight);
}
