// The battle map window on the starter campaign after a first start: opened from the program's command, it
// shows the map's picture with the creatures and places as marks, follows the current creature with its
// halo and takes the typed calls of the rest of the program.

#include "FirstStartProgram.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/ui/MapCanvas.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/MapObject.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>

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
    // The view never leaves the map's 200 by 150 feet.
    map->chart->ZoomPercent(50);
    EXPECT_GE(map->chart->XMin(), map->Core().XStart() - 1e-9);
    EXPECT_LE(map->chart->XMax(), map->Core().XEnd() + 1e-9);
    EXPECT_LE(map->chart->YMax(), map->Core().YEnd() + 1e-9);

    // "Show Creatures" off: no creature marks, and the typed call ticks it again.
    map->chkShowBeings->setChecked(false);
    EXPECT_EQ(markCount(*map, MapObject::KindCreature), 0);
    EncounterServices::BattleMap()->ShowCreatures();
    EXPECT_TRUE(map->chkShowBeings->isChecked());
    EXPECT_GE(markCount(*map, MapObject::KindCreature), 14);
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
    EXPECT_NEAR((map->chart->XMin() + map->chart->XMax()) / 2, 160, 41);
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

} // namespace
