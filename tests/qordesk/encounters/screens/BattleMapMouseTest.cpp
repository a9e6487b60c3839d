// The battle map at the table on the starter campaign after a first start: creatures and places moved with
// the mouse and stored, records dropped from the creature list, the creature menu, and a target picked on
// the map for the current action, all kept over a restart.

#include "FirstStartProgram.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/MapCanvas.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/DragManager.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/BattleMapMouse.h"
#include "qordesk/encounters/CreatureTarget.h"
#include "qordesk/encounters/MapObject.h"
#include "qordesk/encounters/screens/BattleMapMouseWork.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qorparts/QORtoolbar.h"
#include "qordesk/encounters/screens/TformMapTargeting.h"
#include "qordesk/encounters/screens/TformTarget.h"
#include "qorparts/QorDBgrid.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

// Drives the battle map screen through its mouse handler, its chart widget and its menus, then
// checks the effect by reading rows straight from the database. Every test reaches the same open
// map through the fixture. The helpers share one pattern: a test writes creature or place rows
// with plain SQL, then calls RequestReload and a timer tick so the marks on the chart match those
// rows. Only after that does it press, drag or pick, and it reads the stored fields back with
// stored and creatureField. A few tests also check targeting, the action that follows a pick, and
// fields kept over a program restart.
constexpr int Fighter = 2001;
constexpr int Wolf = 2101;
constexpr int BarrowDoor = 2901;

// Reads one column of one row by ID, with its own query, so a test sees what was written rather
// than any open dataset's buffer; the table and field names are spliced into the SQL text and only
// the ID is bound.
QVariant stored(const char *table, int id, const char *field)
{
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select %1 from %2 where ID = :id").arg(QLatin1String(field), QLatin1String(table)));
    query.ParamByName(QStringLiteral("id")).SetAsInteger(id);
    query.Open();
    // A missing row gives an invalid QVariant; the first field is the one column selected.
    return query.Eof() ? QVariant() : query.Fields().at(0)->Value();
}

double creatureField(int id, const char *field)
{
    // An invalid value, such as a missing row, reads as 0.0 through QVariant's conversion.
    return stored("being", id, field).toDouble();
}

// Takes a raw SQL assignment list such as "loc_x = 170, loc_y = 70" and applies it to one creature
// row.
void setCreature(int id, const QString &assignments)
{
    dmDb->ExecSQL(QStringLiteral("update being set %1 where ID = %2").arg(assignments).arg(id));
    // The refresh makes the open being table reread the row, so later work through tabBeing does
    // not post over the change with stale values.
    dmDb->tabBeing->Refresh();
}

// Each test runs against one program started once for the whole suite, so the records a test
// changes carry into the tests after it unless the test puts them back.
class BattleMapMouseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A fresh first start puts the starter campaign's records in place; a failure here stops
        // the suite.
        ASSERT_TRUE(FirstStartProgram::Start());
        // The encounter screens are installed after each start; the restart test repeats this
        // after Restart.
        EncounterScreens::Install();
    }
    static void TearDownTestSuite()
    {
        // The map is closed before the program stops, since the window belongs to the program it
        // was opened in.
        closeMap();
        FirstStartProgram::Stop();
    }
    // The map window goes with the program it was opened in.
    static void closeMap()
    {
        if (formMap)
            formMap->close();
        // Runs any pending deferred deletes now, so a window queued for deletion by its close is
        // gone before the program stops or restarts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void SetUp() override
    {
        // The command opens the battle map, or brings back the one already open, and leaves it in
        // the formMap global.
        ASSERT_TRUE(ProgramFrame::Current().ExecuteCommand(QStringLiteral("MapBattle")));
        map = formMap;
        ASSERT_NE(map, nullptr);
        // A window of its own, of a known size, for the pixels the tests press.
        map->toolbar->SetDocked(false);
        map->show();
        map->resize(1000, 800);
        // A reload request only takes effect on the map's next tick, so the timer slot is called
        // by hand to rebuild the marks at once.
        map->RequestReload();
        map->timerTimer();
    }

    // The mouse handler is reached through the map's mouse work object; tests call its Press,
    // SeriesClick, Move and Release in the order the chart reports them.
    BattleMapMouse &mouse() { return map->MouseWork().Mouse(); }
    // Finds a mark by the record ID it shows, or nullptr when the map has none for it, as after a
    // delete or for a creature on no map.
    MapObject *mark(int id)
    {
        for (MapObject *candidate : std::as_const(map->Core().Marks().Marks))
            if (candidate->RecordID == id)
                return candidate;
        return nullptr;
    }
    // A press on the mark, a move by (dx, dy) feet and the release, as the chart reports them.
    void drag(int id, double dx, double dy, Qt::MouseButton button = Qt::LeftButton)
    {
        // The start point is the mark's own position in feet, so a drag by (dx, dy) should store
        // start plus offset.
        MapObject *moved = mark(id);
        ASSERT_NE(moved, nullptr) << id;
        const double x = moved->X;
        const double y = moved->Y;
        mouse().Press(x, y, button, map->chart);
        // The chart reports which series point was hit apart from the press, so the handler learns
        // which mark it grabbed only from this call, after the press.
        mouse().SeriesClick(moved->Kind == MapObject::KindCreature ? MapObjectSet::CreatureSeries : MapObjectSet::LocationSeries,
            moved->PointIndex, button);
        // Two moves, halfway then the full offset, so the handler sees motion under way before the
        // final spot is reached.
        mouse().Move(x + dx / 2, y + dy / 2);
        mouse().Move(x + dx, y + dy);
        mouse().Release();
    }

    // Set in SetUp from the formMap global and used by every helper.
    TformMap *map = nullptr;
};

TEST_F(BattleMapMouseTest, ADraggedCreatureIsStoredWithItsMoveByTheDistance)
{
    // Two flags per drag distance: the test expects (4, 0) to mark a step only, (6, 8), a distance
    // of 10, to mark a move only, and (0.3, 0) to set neither while the new spot is still stored.
    const struct
    {
        double dx, dy;
        bool moved, stepped;
    } cases[] = { { 4, 0, false, true }, { 6, 8, true, false }, { 0.3, 0, false, false } };
    for (const auto &c : cases) {
        // Each case starts again from the same spot with both flags cleared, so one case's flags
        // cannot pass into the next.
        setCreature(Fighter, QStringLiteral("loc_x = 170, loc_y = 70, Moved = 0, Stepped = 0"));
        map->RequestReload();
        map->timerTimer();
        drag(Fighter, c.dx, c.dy);
        SCOPED_TRACE(c.dx);
        // The trace label is the case's dx, so a failed expectation names the case it came from.
        EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), Fighter) << "the dragged creature becomes current";
        EXPECT_NEAR(creatureField(Fighter, "loc_x"), 170 + c.dx, 0.05);
        EXPECT_NEAR(creatureField(Fighter, "loc_y"), 70 + c.dy, 0.05);
        EXPECT_EQ(creatureField(Fighter, "Moved") != 0, c.moved);
        EXPECT_EQ(creatureField(Fighter, "Stepped") != 0, c.stepped);
        // The distance box shown while dragging is hidden again after the release.
        EXPECT_FALSE(map->edMoving->isVisible());
    }
    // A click without movement writes nothing.
    setCreature(Fighter, QStringLiteral("loc_x = 170, loc_y = 70, Moved = 0, Stepped = 0"));
    map->RequestReload();
    map->timerTimer();
    // A drag by zero presses and releases on the spot.
    drag(Fighter, 0, 0);
    EXPECT_EQ(creatureField(Fighter, "Moved"), 0);
    EXPECT_EQ(creatureField(Fighter, "Stepped"), 0);
}

// Goes through Qt events on the chart widget rather than through the handler's methods, so the
// chart's own conversion from pixels to feet is exercised.
TEST_F(BattleMapMouseTest, RealMouseEventsOnTheChartMoveTheMarkAndShowTheDistance)
{
    setCreature(Wolf, QStringLiteral("loc_x = 155, loc_y = 90, Moved = 0, Stepped = 0"));
    map->show();
    // Showing the whole map makes ToPixel agree with what the chart draws before pixel points are
    // taken.
    map->Core().WholeMap();
    map->RequestReload();
    map->timerTimer();
    MapCanvas &chart = *map->chart;
    const QPoint from = chart.ToPixel(QPointF(155, 90)).toPoint();
    const QPoint to = chart.ToPixel(QPointF(145, 90)).toPoint();
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    // A button still held during a move is reported in the buttons argument, with NoButton as the
    // event's own button; QTest has no drag move, so the event is sent by hand.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), chart.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&chart, &move);
    EXPECT_TRUE(map->edMoving->isVisible());
    // From (155, 90) to (145, 90) is 10 feet; the one-foot slack covers pixel rounding of both
    // points.
    EXPECT_NEAR(map->edMoving->text().toInt(), 10, 1);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
    EXPECT_NEAR(creatureField(Wolf, "loc_x"), 145, 0.5);
    EXPECT_NE(creatureField(Wolf, "Moved"), 0);
}

TEST_F(BattleMapMouseTest, AMoveOutsideTheMapStopsAtItsEdge)
{
    setCreature(Wolf, QStringLiteral("loc_x = 155, loc_y = 90"));
    map->RequestReload();
    map->timerTimer();
    // From (155, 90) the offset lands far right of the map and above its top, so both coordinates
    // should stop at the edge.
    drag(Wolf, 500, -300);
    // The x clamps to the map's end and the y to its start, as the offset makes y smaller.
    EXPECT_DOUBLE_EQ(creatureField(Wolf, "loc_x"), map->Core().XEnd());
    EXPECT_DOUBLE_EQ(creatureField(Wolf, "loc_y"), map->Core().YStart());
}

TEST_F(BattleMapMouseTest, ALocationMoveIsWrittenToItsOwnRecordWhateverThePageShows)
{
    // The Locations page stands on the other place.
    map->tabMapLocCurr->Locate(QStringLiteral("ID"), 2902);
    // The door ends at (150, 85), so it started at (155, 75) on the starter map.
    drag(BarrowDoor, -5, 10);
    EXPECT_DOUBLE_EQ(stored("map_loc", BarrowDoor, "Loc_x").toDouble(), 150);
    EXPECT_DOUBLE_EQ(stored("map_loc", BarrowDoor, "Loc_y").toDouble(), 85);
    // The place the page stands on keeps its starting x of 135.
    EXPECT_DOUBLE_EQ(stored("map_loc", 2902, "Loc_x").toDouble(), 135);
    // Index 2 of the page control is taken to be the Locations page.
    EXPECT_EQ(map->page->currentIndex(), 2) << "the Locations page comes to front";
}

// Covers three placements with one click each: by an ID given to PositionLocation, by the
// Locations page button, and by the creature page button.
TEST_F(BattleMapMouseTest, PositionPlacesTheChosenMarkAndNeverMovesTheCurrentCreatureForAPlace)
{
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    const double fighterX = creatureField(Fighter, "loc_x");
    // An ID that is no location of this map finds nothing: the current creature stays where it is.
    EXPECT_FALSE(mouse().PositionLocation(Fighter));
    EXPECT_FALSE(mouse().PositionLocation(424242));
    // The click after a failed arm must not place the current creature.
    mouse().Press(20, 20, Qt::LeftButton, map->chart);
    mouse().Release();
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "loc_x"), fighterX);

    map->tabMapLocCurr->Locate(QStringLiteral("ID"), 2902);
    // The button arms placement of the place the page stands on, 2902.
    map->butPosLoc->click();
    // The pressed point of (30.04, 40.06) is stored as 30 and 40.
    mouse().Press(30.04, 40.06, Qt::LeftButton, map->chart);
    mouse().Release();
    EXPECT_DOUBLE_EQ(stored("map_loc", 2902, "Loc_x").toDouble(), 30);
    EXPECT_DOUBLE_EQ(stored("map_loc", 2902, "Loc_y").toDouble(), 40);
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "loc_x"), fighterX);

    // The creature page's "Position" places the current creature, and its placement is no move.
    setCreature(Fighter, QStringLiteral("Moved = 0, Stepped = 0"));
    // Clearing the drop source leaves the current creature as what the Position button places.
    map->SetDropSource(nullptr);
    // The test expects placement at (60, 50) to leave Moved at 0, unlike a drag.
    map->butPosition->click();
    mouse().Press(60, 50, Qt::LeftButton, map->chart);
    mouse().Release();
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "loc_x"), 60);
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "loc_y"), 50);
    EXPECT_EQ(creatureField(Fighter, "Moved"), 0);
}

// Drops through the grid drag and drop calls on the map's chart, the way a list row reaches it.
TEST_F(BattleMapMouseTest, AWolfDroppedFromTheCreatureListLandsOnTheMapAndOtherDropsAreRefused)
{
    // The creature list screen is opened only when no earlier test has opened it.
    if (!formCreatureList)
        ProgramFrame::Current().ExecuteCommand(QStringLiteral("CreatureList"));
    ASSERT_NE(formCreatureList, nullptr);
    // The listed wolf is dropped on another spot of the map: it lands there.
    ASSERT_TRUE(dmDb->SetCurrentCreature(2102));
    ASSERT_TRUE(dmDb->LocateInCreatureList(2102));
    const QPoint spot = map->chart->ToPixel(QPointF(30.5, 20.5)).toPoint();
    // The drag takes the creature list grid's located row, so LocateInCreatureList must run first.
    BeginDbDrag(formCreatureList->grdAction, 0, 0);
    DbDragOver(map->chart, spot.x(), spot.y(), nullptr);
    DbDragDrop(map->chart, spot.x(), spot.y());
    // The spot is a whole pixel, so its point in feet is ToWorld of that pixel; the 0.11 slack
    // allows the stored value to be cut to a tenth.
    EXPECT_NEAR(creatureField(2102, "loc_x"), map->chart->ToWorld(spot).x(), 0.11);
    EXPECT_NEAR(creatureField(2102, "loc_y"), map->chart->ToWorld(spot).y(), 0.11);
    ASSERT_NE(mark(2102), nullptr);
    EXPECT_DOUBLE_EQ(mark(2102)->X, creatureField(2102, "loc_x"));

    // A listed wolf that has since left for no map is asked about.
    dmDb->db->Execute(QStringLiteral("create temp table copy as select * from being where ID = 2102;"
                                     "update copy set ID = 2190, Name = 'Wolf 9', loc_x = 0, loc_y = 0;"
                                     "insert into being select * from copy; drop table copy"));
    // The list is rebuilt so the copied wolf 2190 has a row to locate.
    dmDb->UpdateCreatureList();
    ASSERT_TRUE(dmDb->SetCurrentCreature(2190));
    ASSERT_TRUE(dmDb->LocateInCreatureList(2190));
    // Id_map 0 puts the copy on no map, which is what brings the question about moving it.
    dmDb->ExecSQL(QStringLiteral("update being set Id_map = 0 where ID = 2190"));
    map->RequestReload();
    map->timerTimer();
    // After the reload the copy has no mark, as it is on no map.
    ASSERT_EQ(mark(2190), nullptr);
    const QPoint at = map->chart->ToPixel(QPointF(40.5, 60.5)).toPoint();
    {
        // The hook answers the one expected confirmation with Yes and records each dialog shown
        // while it lives.
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        BeginDbDrag(formCreatureList->grdAction, 0, 0);
        bool accept = false;
        // The drag over must be accepted even for a creature on another map, or the drop would
        // never reach the question.
        DbDragOver(map->chart, at.x(), at.y(), &accept);
        EXPECT_TRUE(accept);
        DbDragDrop(map->chart, at.x(), at.y());
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().at(0).text, QStringLiteral("Move creature to this map?"));
    }
    // Yes sets the creature's map ID to 1 and gives it a mark at the dropped spot.
    EXPECT_EQ(creatureField(2190, "Id_map"), 1);
    const MapObject *wolf = mark(2190);
    ASSERT_NE(wolf, nullptr);
    EXPECT_NEAR(creatureField(2190, "loc_x"), wolf->X, 1e-9);
    EXPECT_NEAR(wolf->X, map->chart->ToWorld(at).x(), 0.11);

    // A creature declined for this map gets no mark and nothing is written.
    dmDb->UpdateCreatureList();
    ASSERT_TRUE(dmDb->LocateInCreatureList(2190));
    // The copy is sent back to no map at x 0, so any write from a declined drop would show.
    dmDb->ExecSQL(QStringLiteral("update being set Id_map = 0, loc_x = 0 where ID = 2190"));
    map->RequestReload();
    map->timerTimer();
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::No);
        BeginDbDrag(formCreatureList->grdAction, 0, 0);
        DbDragOver(map->chart, at.x(), at.y(), nullptr);
        DbDragDrop(map->chart, at.x(), at.y());
    }
    // With No, neither the map ID nor the position changes.
    EXPECT_EQ(creatureField(2190, "Id_map"), 0);
    EXPECT_EQ(creatureField(2190, "loc_x"), 0);
    EXPECT_EQ(mark(2190), nullptr);
}

TEST_F(BattleMapMouseTest, ARightClickOnACreatureMakesItCurrentAndItsMenuSetsItsStatus)
{
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    MapObject *wolf = mark(Wolf);
    ASSERT_NE(wolf, nullptr);
    // A right button press and hit on the wolf, in the same order as a left drag.
    mouse().Press(wolf->X, wolf->Y, Qt::RightButton, map->chart);
    mouse().SeriesClick(MapObjectSet::CreatureSeries, wolf->PointIndex, Qt::RightButton);
    mouse().Release();
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), Wolf);
    // DragMark is nullptr when no mark is being dragged.
    EXPECT_EQ(mouse().DragMark(), nullptr) << "a right click drags nothing";
    BattleMapMouseWork &work = map->MouseWork();
    EXPECT_TRUE(work.popupBeing->isVisible());
    work.popupBeing->hide();
    // The status is saved first, so the guard can restore it even when it was NULL.
    const QVariant status = stored("being", Wolf, "InEncounter");
    // The tests after this one attack the wolf: it is not left defeated.
    const auto restore = qScopeGuard([status] {
        setCreature(Wolf, QStringLiteral("InEncounter = %1").arg(status.isNull() ? QStringLiteral("NULL") : status.toString()));
    });
    // Status 2 is written to the current creature, which the right click made the wolf.
    work.SetStatus(2);
    EXPECT_EQ(creatureField(Wolf, "InEncounter"), 2);
    // The menu sets its checks only when it is about to show, so the signal is emitted by hand
    // instead of popping the menu up.
    emit work.menSetStatus->aboutToShow();
    // The action at index 2 stands for status 2 in this menu, so it alone is checked.
    EXPECT_TRUE(work.menSetStatus->actions().at(2)->isChecked());
    EXPECT_FALSE(work.menSetStatus->actions().at(1)->isChecked());
}

// Calls CreatureTarget::Update directly on the being table with the fighter current, then reads
// the stored target fields.
TEST_F(BattleMapMouseTest, TheTargetRangeFollowsThePlacesAndRefusesWhatIsNoCreature)
{
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    setCreature(Fighter, QStringLiteral("loc_x = 10, loc_y = 10"));
    setCreature(Wolf, QStringLiteral("loc_x = 40, loc_y = 50"));
    // Target_id is posted through the open table, so Update reads it from the current record.
    TTable &being = *dmDb->tabBeing;
    being.Edit();
    being.FieldByName(QStringLiteral("Target_id"))->SetAsInteger(Wolf);
    being.Post();
    // From (10, 10) to the wolf at (40, 50) is 30 by 40, a range of 50.
    CreatureTarget::Result result = CreatureTarget::Update(being, CreatureTarget::Creature);
    EXPECT_DOUBLE_EQ(result.range, 50);
    EXPECT_EQ(creatureField(Fighter, "Target_range"), 50);
    EXPECT_EQ(stored("being", Fighter, "Target_desc").toString(), QStringLiteral("Creature: Wolf 1"));

    // The point (12.37, 5.04) is cut to tenths, giving (12.3, 5.0).
    result = CreatureTarget::Update(being, CreatureTarget::Location, 12.37, 5.04);
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "Target_x"), 12.3);
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "Target_y"), 5.0);
    EXPECT_EQ(stored("being", Fighter, "Target_desc").toString(), QStringLiteral("Location: (12.3,5.0)"));
    // From (10, 10) to (12.3, 5.0) is 2.3 by 5, a distance of about 5.5.
    EXPECT_EQ(creatureField(Fighter, "Target_range"), 5) << "5.5 feet are cut to 5, never rounded";

    // The None type stores range 0 and the description "None".
    result = CreatureTarget::Update(being, CreatureTarget::None);
    EXPECT_EQ(result.range, 0);
    EXPECT_EQ(stored("being", Fighter, "Target_desc").toString(), QStringLiteral("None"));

    // A place's ID is no creature: the stored point stays.
    CreatureTarget::Update(being, CreatureTarget::Location, 30, 30);
    // The door's ID is a place's, not a creature's.
    being.Edit();
    being.FieldByName(QStringLiteral("Target_id"))->SetAsInteger(BarrowDoor);
    being.Post();
    // Update reports found as false, and the point stored by the previous call stays.
    result = CreatureTarget::Update(being, CreatureTarget::Creature);
    EXPECT_FALSE(result.found);
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "Target_x"), 30);
    // The tests expect an empty field to read back as an invalid value.
    EXPECT_FALSE(stored("being", Fighter, "Target_range").isValid()) << "no creature, no range";
}

// Until a creature or a point is picked, the target has no range: never the distance to the map's corner
// (190 feet from a creature standing at 114, 152).
TEST_F(BattleMapMouseTest, ATargetNotPickedYetHasNoRange)
{
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    // Each case leaves the target ID or the point empty or 0, for one target type.
    const struct
    {
        const char *stored;
        CreatureTarget::Type type;
    } cases[] = {
        { "Target_id = 0, Target_x = null, Target_y = null", CreatureTarget::Creature },
        { "Target_id = null, Target_x = 0, Target_y = 0", CreatureTarget::Creature },
        { "Target_id = 0, Target_x = null, Target_y = null", CreatureTarget::Location },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // A Target_range of 7 is written first, so a cleared range shows that Update wrote it.
        setCreature(Fighter, QStringLiteral("loc_x = 114, loc_y = 152, Target_range = 7, %1").arg(QLatin1String(c.stored)));
        const CreatureTarget::Result result = CreatureTarget::Update(*dmDb->tabBeing, c.type);
        EXPECT_EQ(result.range, 0);
        EXPECT_FALSE(stored("being", Fighter, "Target_range").isValid());
    }
    // Picked, it has one.
    setCreature(Wolf, QStringLiteral("loc_x = 114, loc_y = 182"));
    // The wolf stands 30 feet straight down from the fighter at (114, 152).
    setCreature(Fighter, QStringLiteral("Target_id = %1").arg(Wolf));
    EXPECT_DOUBLE_EQ(CreatureTarget::Update(*dmDb->tabBeing, CreatureTarget::Creature).range, 30);
    EXPECT_EQ(creatureField(Fighter, "Target_range"), 30);
}

TEST_F(BattleMapMouseTest, TargetThenAttackOnAWolfStoresTheTargetBeforeTheActionAndARestartKeepsIt)
{
    setCreature(Fighter, QStringLiteral("loc_x = 170, loc_y = 70"));
    setCreature(Wolf, QStringLiteral("loc_x = 155, loc_y = 90"));
    map->RequestReload();
    map->timerTimer();
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    // Starts a pick with an attack to follow; the picking hint window shows until the press.
    map->MouseWork().StartTargeting(BattleMapMouse::ActionAfterPick::Attack);
    EXPECT_TRUE(map->MouseWork().formMapTargeting->isVisible());
    MapObject *wolf = mark(Wolf);
    ASSERT_NE(wolf, nullptr);
    mouse().Press(wolf->X, wolf->Y, Qt::LeftButton, map->chart);
    // The press hides the hint window.
    EXPECT_FALSE(map->MouseWork().formMapTargeting->isVisible());
    mouse().SeriesClick(MapObjectSet::CreatureSeries, wolf->PointIndex, Qt::LeftButton);
    // While targeting, the hit mark becomes the target, not the current creature.
    EXPECT_NE(dmDb->Creatures().CurrentCreatureId(), Wolf) << "the picked creature does not become current";
    mouse().Release();
    EXPECT_DOUBLE_EQ(creatureField(Wolf, "loc_x"), 155) << "a pick drags nothing";
    // The pick is finished on the map's next tick, so the target fields are read only after it.
    map->timerTimer();
    EXPECT_FALSE(mouse().Targeting());
    EXPECT_EQ(dmDb->Creatures().CurrentCreatureId(), Fighter);
    EXPECT_EQ(stored("being", Fighter, "Target_type").toString(), QStringLiteral("Creature"));
    EXPECT_EQ(creatureField(Fighter, "Target_id"), Wolf);
    // From (170, 70) to the wolf at (155, 90) is 15 by 20, a range of 25.
    EXPECT_EQ(creatureField(Fighter, "Target_range"), 25);
    EXPECT_TRUE(stored("being", Fighter, "Vars").toString().contains(QStringLiteral("V_Target=2101")));
    ASSERT_NE(formTarget, nullptr) << "the targeting dialog shows the pick";
    // The dialog's row for the type list is compared to the CreatureTarget type value.
    EXPECT_EQ(formTarget->dblstTargetType->currentRow(), CreatureTarget::Creature);
    // The attack that follows the pick is the starter rules' core action "Attack".
    EXPECT_EQ(stored("being", Fighter, "Action_sec").toString(), QStringLiteral("Attack"));
    // Core action 2 is the attack stored as the secondary action.
    EXPECT_EQ(creatureField(Fighter, "ActionNumSec"), 2);

    // A pick on open ground makes a place the target.
    map->MouseWork().StartTargeting(BattleMapMouse::ActionAfterPick::None);
    // Open ground at (100.47, 20.05) gives a place target with x cut to 100.4.
    mouse().Press(100.47, 20.05, Qt::LeftButton, map->chart);
    mouse().Release();
    map->timerTimer();
    EXPECT_EQ(stored("being", Fighter, "Target_type").toString(), QStringLiteral("Location"));
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "Target_x"), 100.4);

    // "Cancel" ends targeting without a pick.
    map->MouseWork().StartTargeting(BattleMapMouse::ActionAfterPick::None);
    // Cancelling ends targeting, and no pick is stored.
    map->MouseWork().formMapTargeting->butCancel->click();
    EXPECT_FALSE(mouse().Targeting());

    // The wolf is dragged to 165, so the restart has a fresh move to keep.
    drag(Wolf, 10, 0);
    // The map is closed before the restart, since it goes with the old program.
    closeMap();
    ASSERT_TRUE(FirstStartProgram::Restart());
    EncounterScreens::Install();
    // After the restart only the database is read, so these values are the stored ones.
    EXPECT_DOUBLE_EQ(creatureField(Wolf, "loc_x"), 165);
    EXPECT_EQ(stored("being", Fighter, "Target_type").toString(), QStringLiteral("Location"));
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "Target_x"), 100.4);
    EXPECT_TRUE(stored("being", Fighter, "Vars").toString().contains(QStringLiteral("V_Target=2101")));
}

// "Target + Action": after the pick the user chooses the action from the menu; nothing starts before,
// and the action chosen starts on the target just picked.
TEST_F(BattleMapMouseTest, TargetPlusActionLetsTheUserChooseTheActionBeforeAnyStarts)
{
    // A secondary action of 13 is set first, so a value still 13 after the pick shows that no
    // action was chosen yet.
    setCreature(Fighter, QStringLiteral("loc_x = 170, loc_y = 70, ActionNumPri = 1, ActionNumSec = 13"));
    setCreature(Wolf, QStringLiteral("loc_x = 155, loc_y = 90"));
    map->RequestReload();
    map->timerTimer();
    // Any open action window is closed and deleted, so its pointer being set later shows a new
    // action started.
    if (formActionExecute)
        formActionExecute->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(formActionExecute, nullptr);
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    // Choose leaves the action open after the pick and pops up the main window's action menu
    // instead.
    map->MouseWork().StartTargeting(BattleMapMouse::ActionAfterPick::Choose);
    MapObject *wolf = mark(Wolf);
    ASSERT_NE(wolf, nullptr);
    mouse().Press(wolf->X, wolf->Y, Qt::LeftButton, map->chart);
    mouse().SeriesClick(MapObjectSet::CreatureSeries, wolf->PointIndex, Qt::LeftButton);
    mouse().Release();
    map->timerTimer();
    EXPECT_TRUE(stored("being", Fighter, "Vars").toString().contains(QStringLiteral("V_Target=2101")));
    ASSERT_NE(formMain, nullptr);
    EXPECT_TRUE(formMain->popupAction->isVisible()) << "the user chooses the action";
    EXPECT_EQ(formActionExecute, nullptr) << "no action starts before one is chosen";
    EXPECT_EQ(creatureField(Fighter, "ActionNumSec"), 13);
    formMain->popupAction->hide();

    // Core action 2 is looked up in the program's core actions; its menu item must still exist to
    // be triggered.
    const CoreAction *attack = CoreActions::Program().Find(2);
    ASSERT_NE(attack, nullptr);
    ASSERT_FALSE(attack->menuItem.isNull());
    // Triggering the menu item stores action 2 and opens the action window on the target just
    // picked.
    attack->menuItem->trigger();
    EXPECT_EQ(creatureField(Fighter, "ActionNumSec"), 2);
    ASSERT_NE(formActionExecute, nullptr) << "the action chosen starts";
    // The opponent box names the wolf, which was picked, not made current.
    EXPECT_EQ(formActionExecute->edOpponent->text(), "Wolf 1");
    formActionExecute->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BattleMapMouseTest, TheTargetingDialogTakesAPointFromTheMap)
{
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    // A stored Location type makes the dialog hide the creature box.
    setCreature(Fighter, QStringLiteral("loc_x = 10, loc_y = 10, Target_type = 'Location'"));
    ASSERT_TRUE(manager->ShowScreen(QStringLiteral("TformTarget"), false, true));
    ASSERT_NE(formTarget, nullptr);
    // Shows the type stored for the current creature in the dialog.
    formTarget->ShowStoredType();
    // A place is no creature: the creature box goes with its caption.
    auto *targetForm = qobject_cast<QFormLayout *>(formTarget->cmbCreatureLookup->parentWidget()->layout());
    // The creature box and its caption sit in a form layout, so the caption is found through
    // labelForField.
    ASSERT_NE(targetForm, nullptr);
    ASSERT_NE(targetForm->labelForField(formTarget->cmbCreatureLookup), nullptr);
    EXPECT_FALSE(targetForm->labelForField(formTarget->cmbCreatureLookup)->isVisibleTo(formTarget));
    EXPECT_FALSE(formTarget->cmbCreatureLookup->isVisibleTo(formTarget));
    // The map target button arms a pick from the map and shows its hint.
    formTarget->butMapTarget->click();
    EXPECT_TRUE(formTarget->lblMapHint->isVisibleTo(formTarget));
    // The place boxes stay readable beside the hint.
    formTarget->layout()->activate();
    // After the layout is activated, each point box must be wide enough for "-00000.0" in its own
    // font.
    for (const char *box : { "edTargetX", "edTargetY" }) {
        auto *edit = formTarget->findChild<QLineEdit *>(QLatin1String(box));
        ASSERT_NE(edit, nullptr) << box;
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.0"))) << box;
    }
    // The press at (13, 14) fills the dialog's pending point.
    mouse().Press(13, 14, Qt::LeftButton, map->chart);
    mouse().Release();
    EXPECT_FALSE(formTarget->MapPointPending);
    EXPECT_DOUBLE_EQ(creatureField(Fighter, "Target_x"), 13);
    // From (10, 10) to (13, 14) is 3 by 4, a range of 5.
    EXPECT_EQ(creatureField(Fighter, "Target_range"), 5);
    EXPECT_EQ(stored("being", Fighter, "Target_desc").toString(), QStringLiteral("Location: (13.0,14.0)"));
}

// The dialog shows one creature's target kind; when another becomes current, "Update the Range" works out
// that creature's target with its own kind.
TEST_F(BattleMapMouseTest, TheTargetingDialogNeverGivesOneCreaturesTargetKindToAnother)
{
    // The fighter and the wolf store different target types, so a type carried across would show.
    setCreature(Fighter, QStringLiteral("Target_type = 'Creature', Target_id = 2101"));
    setCreature(Wolf, QStringLiteral("Target_type = 'Location', Target_id = 0, Target_x = 13, Target_y = 14, "
                                     "loc_x = 10, loc_y = 10, Target_range = 0, Target_desc = ''"));
    ASSERT_TRUE(dmDb->SetCurrentCreature(Fighter));
    ASSERT_TRUE(manager->ShowScreen(QStringLiteral("TformTarget"), false, true));
    ASSERT_NE(formTarget, nullptr);
    // The dialog shows the fighter's Creature type.
    formTarget->ShowStoredType();
    EXPECT_EQ(formTarget->dblstTargetType->currentRow(), CreatureTarget::Creature);

    ASSERT_TRUE(dmDb->SetCurrentCreature(Wolf));
    // With the wolf now current, updating must use the wolf's stored Location type, not the row
    // the dialog showed.
    formTarget->UpdateTarget();
    EXPECT_EQ(stored("being", Wolf, "Target_type").toString(), QStringLiteral("Location"));
    // From the wolf at (10, 10) to (13, 14) is a range of 5.
    EXPECT_EQ(creatureField(Wolf, "Target_range"), 5) << "written";
    EXPECT_EQ(stored("being", Wolf, "Target_desc").toString(), QStringLiteral("Location: (13.0,14.0)"));
    EXPECT_EQ(formTarget->dblstTargetType->currentRow(), CreatureTarget::Location);
}

TEST_F(BattleMapMouseTest, TheMapMenuMovesTheListedCreatureToThePressedSpotAndTheCreatureMenuDeletes)
{
    if (!formCreatureList)
        ProgramFrame::Current().ExecuteCommand(QStringLiteral("CreatureList"));
    ASSERT_NE(formCreatureList, nullptr);
    // The list is located on 2106, the creature the map menu moves.
    ASSERT_TRUE(dmDb->LocateInCreatureList(2106));
    // The double click's press gives the spot, in whole feet.
    mouse().Press(50.4, 60.7, Qt::LeftButton, map->chart);
    mouse().Release();
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        // The menu action takes its spot from the last press, (50.4, 60.7), and asks before
        // moving.
        map->MouseWork().MoveSelectedCreaturesHere();
    }
    // The spot is cut to whole feet: 50.4 gives 50 and 60.7 gives 60.
    EXPECT_DOUBLE_EQ(creatureField(2106, "loc_x"), 50);
    EXPECT_DOUBLE_EQ(creatureField(2106, "loc_y"), 60);
    // The move puts the creature on map 1.
    EXPECT_EQ(creatureField(2106, "Id_map"), 1);

    ASSERT_TRUE(dmDb->SetCurrentCreature(2106));
    // The pointer rests on the goblin: the statistics box shows it.
    MapObject *goblin = mark(2106);
    ASSERT_NE(goblin, nullptr);
    // The signal is emitted with the mark's pixel so the statistics box fills as for a pointer
    // resting there.
    emit map->chart->mouseMoved(map->chart->ToPixel(QPointF(goblin->X, goblin->Y)), Qt::NoButton, {});
    ASSERT_FALSE(map->stat->toPlainText().isEmpty());
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::No);
        // The first delete is declined, so the row must stay.
        map->MouseWork().DeleteCreature();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().at(0).text, QStringLiteral("Are you sure you want to delete\nGoblin 4 ???"));
    }
    // A valid ID read back means the row still exists.
    EXPECT_TRUE(stored("being", 2106, "ID").isValid());
    {
        DialogHook hook;
        hook.expect(DialogKind::Confirm, DialogResult::Yes);
        map->MouseWork().DeleteCreature();
    }
    EXPECT_FALSE(stored("being", 2106, "ID").isValid());
    // After the delete the tick removes the mark and clears the box.
    map->timerTimer();
    EXPECT_EQ(mark(2106), nullptr);
    EXPECT_TRUE(map->stat->toPlainText().isEmpty()) << "the deleted goblin left the statistics box";
}

TEST_F(BattleMapMouseTest, TheLabelsOfCreaturesASquareApartStayApartOnTheWholeMap)
{
    // The map on a wide screen, as it first shows the whole map.
    map->resize(1600, 900);
    // The new size is applied by the reload and tick before label boxes are read.
    map->RequestReload();
    map->timerTimer();
    // Maps each creature ID to its label text and its box in chart pixels.
    const QHash<int, QPair<QString, QRectF>> labels = map->CreatureLabelBoxes();
    // Goblin 1 and Goblin 2 of the lookouts stand side by side.
    MapObject *left = mark(2103);
    MapObject *right = mark(2104);
    ASSERT_TRUE(left && right);
    // The two goblins are one square, 5 feet, apart on the same row.
    ASSERT_DOUBLE_EQ(right->X - left->X, 5);
    ASSERT_DOUBLE_EQ(right->Y, left->Y);
    // The square's width in pixels at this zoom; the test goes on only when at least 32 pixels fit
    // a short name.
    const double square = map->chart->ToPixel(QPointF(right->X, right->Y)).x() - map->chart->ToPixel(QPointF(left->X, left->Y)).x();
    ASSERT_GE(square, 32) << "a square this wide holds a short name";
    ASSERT_TRUE(labels.contains(2103) && labels.contains(2104));
    EXPECT_EQ(labels.value(2103).first, "Gobl 1");
    const QRectF a = labels.value(2103).second;
    const QRectF b = labels.value(2104).second;
    // The label boxes, one above each mark, must not overlap.
    EXPECT_FALSE(a.intersects(b)) << a.right() << " past " << b.left();
    // Each stands centred over its mark, its foot on the mark's top.
    const QPointF centre = map->chart->ToPixel(QPointF(left->X, left->Y));
    EXPECT_NEAR(a.center().x(), centre.x(), 1);
    EXPECT_LT(a.bottom(), centre.y());
}

TEST_F(BattleMapMouseTest, ThePointerOverACreatureHitSinceItLastRestedThereShowsItsFiguresNow)
{
    constexpr int goblin = 2105; // Goblin 3, on the starter map
    MapObject *mark = this->mark(goblin);
    ASSERT_NE(mark, nullptr);
    const QPointF over = map->chart->ToPixel(QPointF(mark->X, mark->Y));
    // The pointer rests on Goblin 3 and the box shows its figures before the hit.
    emit map->chart->mouseMoved(over, Qt::NoButton, {});
    const QString before = map->stat->toPlainText();
    ASSERT_TRUE(before.startsWith(QStringLiteral("Goblin 3")) && !before.contains(QStringLiteral("(15 damage)")))
        << before.toStdString();
    // A hit lands, then the pointer rests on the goblin again.
    setCreature(goblin, QStringLiteral("Hp_damage = 15"));
    // A move of one pixel sends a new event over the same mark after the damage is written.
    emit map->chart->mouseMoved(over + QPointF(1, 0), Qt::NoButton, {});
    EXPECT_TRUE(map->stat->toPlainText().contains(QStringLiteral("(15 damage)"))) << map->stat->toPlainText().toStdString();
    // The damage is put back to 0 so later tests see Goblin 3 unhurt.
    setCreature(goblin, QStringLiteral("Hp_damage = 0"));
}

TEST_F(BattleMapMouseTest, TheStatisticsBoxFollowsAHitWhileThePointerRests)
{
    constexpr int goblin = 2105; // Goblin 3, on the starter map
    MapObject *mark = this->mark(goblin);
    ASSERT_NE(mark, nullptr);
    emit map->chart->mouseMoved(map->chart->ToPixel(QPointF(mark->X, mark->Y)), Qt::NoButton, {});
    ASSERT_FALSE(map->stat->toPlainText().contains(QStringLiteral("(15 damage)")));
    // The hit lands with the pointer still; the map's next tick shows the figures of now.
    setCreature(goblin, QStringLiteral("Hp_damage = 15"));
    // No pointer event is sent; the timer tick alone must reread the figures.
    map->timerTimer();
    EXPECT_TRUE(map->stat->toPlainText().contains(QStringLiteral("(15 damage)"))) << map->stat->toPlainText().toStdString();
    setCreature(goblin, QStringLiteral("Hp_damage = 0"));
    map->timerTimer();
    EXPECT_FALSE(map->stat->toPlainText().contains(QStringLiteral("(15 damage)")));
}

TEST_F(BattleMapMouseTest, TheMainWindowAndTheScriptsReachTheTargetingDialog)
{
    // The dialog is deleted before each route, so a non-null pointer afterwards shows that route
    // opened it.
    delete formTarget;
    formMain->butActionTargetClick();
    ASSERT_NE(formTarget, nullptr);
    delete formTarget;
    // The script call SelectTarget must run and open the dialog too.
    ASSERT_TRUE(manager->RunScript(QStringLiteral("SelectTarget();")));
    EXPECT_NE(formTarget, nullptr);
}

TEST_F(BattleMapMouseTest, TheItemsOfAPlaceOfferTheItemMenu)
{
    // The items grid on the map is found by its object name.
    auto *items = map->findChild<QorDBgrid *>(QStringLiteral("grdItems"));
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->OnMouseUp());
    // The mouse-up handler is called directly with a right button at pixel (5, 5), which should
    // pop up the item menu.
    items->OnMouseUp()(items, Qt::RightButton, {}, 5, 5);
    ASSERT_NE(formItem, nullptr);
    EXPECT_TRUE(formItem->itemMenu->isVisible());
    // The menu is hidden so it does not stay open into later tests.
    formItem->itemMenu->hide();
}

} // namespace
