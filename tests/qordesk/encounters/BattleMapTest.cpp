// The battle map without its window: marks and their series, labels and colours, the picture's place in
// world feet and the view over it, and the marks of the starter campaign's map.

#include "StarterProgram.h"
#include "TestFolders.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/MapObject.h"
#include "tests/support/RecordingFrame.h"

#include <gtest/gtest.h>

#include <QMap>

#include <cmath>
#include <optional>

namespace {

// A chart that keeps what it is told, with a plot area of a set size.
class FakeChart : public BattleMapChart
{
public:
    struct Point
    {
        double x, y, radius;
        QString label;
        int colour;
    };

    int AddSeries() override
    {
        series.append(QList<Point>());
        return int(series.size()) - 1;
    }
    int AddBubble(int s, double x, double y, double radius, const QString &label, int colour) override
    {
        series[s].append({ x, y, radius, label, colour });
        return int(series[s].size()) - 1;
    }
    void SetPoint(int s, int index, double x, double y) override
    {
        series[s][index].x = x;
        series[s][index].y = y;
    }
    void SetRadius(int s, int index, double radius) override { series[s][index].radius = radius; }
    void DeletePoint(int s, int index) override { series[s].removeAt(index); }
    void SetLabelsVisible(int, bool) override { }
    void SetLabelColour(int, int) override { }
    void SetArrowSize(int s, int pixels) override { arrowSizes[s] = pixels; }
    BattleMapRange Range() const override { return range; }
    void SetRange(const BattleMapRange &r) override { range = r; }
    QSize PlotSize() const override { return plot; }
    void ShowPictureSource(const QRectF &s) override { source = s; }
    void SetScrollBars(int px, int x, int py, int y) override
    {
        pageX = px;
        positionX = x;
        pageY = py;
        positionY = y;
    }

    QList<QList<Point>> series;
    BattleMapRange range;
    QSize plot { 400, 300 };
    QRectF source;
    int pageX = 0, positionX = 0, pageY = 0, positionY = 0;
    QMap<int, int> arrowSizes;
};

class BattleMapMarksTest : public ::testing::Test
{
protected:
    FakeChart chart;
    BattleMapState state;
};

TEST_F(BattleMapMarksTest, TheSetMakesFourSeriesAndTheHaloPoints)
{
    MapObjectSet set(chart);
    ASSERT_EQ(chart.series.size(), 4);
    EXPECT_EQ(chart.series[0].size(), 2);
    EXPECT_EQ(chart.series[0][0].radius, 0);
    EXPECT_EQ(chart.series[0][0].colour, MapObjectSet::White);
}

TEST_F(BattleMapMarksTest, PositionsAreCutTowardZeroToTenths)
{
    MapObjectSet set(chart);
    auto *mark = new MapObject(set, 7, QStringLiteral("A"), 0, MapObject::KindCreature, 12.37, -0.05, 1.8);
    EXPECT_DOUBLE_EQ(mark->X, 12.3);
    EXPECT_EQ(mark->Y, 0.0);
    EXPECT_FALSE(std::signbit(mark->Y));
    EXPECT_DOUBLE_EQ(chart.series[1][0].x, 12.3);
    set.MovePoint(MapObject::KindCreature, 0, -3.99, 4.01);
    EXPECT_DOUBLE_EQ(mark->X, -3.9);
    EXPECT_DOUBLE_EQ(chart.series[1][0].y, 4.0);
}

TEST_F(BattleMapMarksTest, DeletingAMarkKeepsEveryOtherMarkOnItsOwnPoint)
{
    MapObjectSet set(chart);
    auto *first = new MapObject(set, 1, QStringLiteral("a"), 0, MapObject::KindCreature, 1, 1, 1.8);
    new MapObject(set, 2, QStringLiteral("b"), 0, MapObject::KindCreature, 2, 2, 1.8);
    new MapObject(set, 3, QStringLiteral("c"), 0, MapObject::KindCreature, 3, 3, 1.8);
    new MapObject(set, 4, QStringLiteral("gate"), 0, MapObject::KindLocation, 4, 4, 1.8);
    delete first;
    for (int index : { 0, 1 }) {
        MapObject *mark = set.FindByPoint(MapObject::KindCreature, index);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(chart.series[1][index].label, mark->Label);
    }
    EXPECT_EQ(set.FindByPoint(MapObject::KindCreature, 2), nullptr);
    EXPECT_EQ(set.FindByPoint(MapObject::KindLocation, 0)->RecordID, 4);

    set.Clear(MapObject::KindCreature);
    EXPECT_TRUE(chart.series[1].isEmpty());
    EXPECT_EQ(chart.series[3].size(), 1);
    EXPECT_EQ(chart.series[0].size(), 2) << "the halo points stay";
    set.Clear(-1);
    EXPECT_TRUE(set.Marks.isEmpty());
    EXPECT_TRUE(chart.series[3].isEmpty());
}

TEST_F(BattleMapMarksTest, FindOrAddFindsAMarkOfEitherKindAndMakesNoneForNothing)
{
    MapObjectSet set(chart);
    auto *location = new MapObject(set, 40, QStringLiteral("gate"), 0, MapObject::KindLocation, 4, 4, 1.8);
    EXPECT_EQ(set.FindOrAddCreature(40, true, 1, true), location);
    EXPECT_EQ(set.FindOrAddCreature(0, true, 1, true), nullptr);
    EXPECT_EQ(set.FindOrAddCreature(-5, false, 1, true), nullptr);
    EXPECT_EQ(set.Marks.size(), 1);
}

TEST(BattleMapLabels, ShortLabelsColoursAndLocationNames)
{
    const struct
    {
        const char *name, *label;
    } labels[] = { { "Goblin 12", "Gobl 12" }, { "Orc 1 of 3", "Orc  1 3" }, { "Tom", "Tom" },
        { "Skeleton 007", "Skel 7" }, { "Wolf", "Wolf" }, { "Human warrior skeleton 2", "Huma 2" } };
    for (const auto &c : labels)
        EXPECT_EQ(MapObjectSet::ShortCreatureLabel(QLatin1String(c.name)), QLatin1String(c.label)) << c.name;
    EXPECT_EQ(MapObjectSet::CreatureLabel(QStringLiteral("Goblin 12"), false), QStringLiteral("Goblin 12"));

    const struct
    {
        int activ, party, colour;
    } colours[] = { { 0, 10, MapObjectSet::Aqua }, { 1, 10, MapObjectSet::Lime }, { 1, 11, MapObjectSet::Red },
        { 1, 0, MapObjectSet::Silver }, { 2, 1, MapObjectSet::Silver } };
    for (const auto &c : colours)
        EXPECT_EQ(MapObjectSet::CreatureColour(c.activ, c.party), c.colour) << c.activ << "/" << c.party;

    EXPECT_EQ(BattleMap::LocationLabel(QStringLiteral(" North Gate "), false), QStringLiteral("North Gate"));
    EXPECT_EQ(BattleMap::LocationLabel(QStringLiteral(" North Gate "), true), QStringLiteral("North"));
    EXPECT_EQ(BattleMap::LocationLabel(QStringLiteral("Well"), true), QStringLiteral("Well"));
}

class BattleMapViewTest : public BattleMapMarksTest
{
protected:
    double feetPerPixelX() const { return (chart.range.xMax - chart.range.xMin) / chart.plot.width(); }
    double feetPerPixelY() const { return (chart.range.yMax - chart.range.yMin) / chart.plot.height(); }
};

TEST_F(BattleMapViewTest, APictureWithoutAUsableCalibrationSpansItsLargerSideOnBothAxes)
{
    const std::optional<BattleMap::Calibration> cases[] = { std::nullopt, BattleMap::Calibration { 0, 0, 0, 0 },
        BattleMap::Calibration { 100, 10, 0, 50 }, BattleMap::Calibration { 0, 100, 50, 50 } };
    for (const auto &calibration : cases) {
        BattleMap map(chart, state);
        map.SetExtent(QSize(400, 300), calibration);
        EXPECT_EQ(map.XStart(), 0);
        EXPECT_EQ(map.XEnd(), 400);
        EXPECT_EQ(map.YStart(), 0);
        EXPECT_EQ(map.YEnd(), 400);
    }
    BattleMap empty(chart, state);
    empty.SetExtent(QSize(), std::nullopt);
    EXPECT_EQ(empty.XEnd(), 100) << "no picture: a span below a foot becomes 100 feet";
    EXPECT_EQ(empty.YEnd(), 100);
}

TEST_F(BattleMapViewTest, OneToOneShowsTheUpperLeftCornerAtAPicturePixelPerScreenPixel)
{
    chart.plot = QSize(150, 80);
    BattleMap map(chart, state);
    map.SetExtent(QSize(200, 100), BattleMap::Calibration { 0, 100, 0, 50 });
    EXPECT_NEAR(feetPerPixelX(), 0.5, 1e-9);
    EXPECT_NEAR(feetPerPixelY(), 0.5, 1e-9);
    EXPECT_NEAR(chart.range.xMin, 0, 1e-9);
    EXPECT_NEAR(chart.range.yMax, 50, 1e-9);
    // The picture behind shows the same corner, pixel for pixel.
    EXPECT_NEAR(chart.source.left(), 0, 1e-9);
    EXPECT_NEAR(chart.source.top(), 0, 1e-9);
    EXPECT_NEAR(chart.source.width(), 150, 1e-6);
    EXPECT_NEAR(chart.source.height(), 80, 1e-6);
    // A view wider than the picture still starts at its upper-left corner, with equal feet on both axes.
    chart.plot = QSize(760, 390);
    map.SetExtent(QSize(640, 480), BattleMap::Calibration { 0, 200, 0, 150 });
    EXPECT_NEAR(chart.range.xMin, 0, 1e-9);
    EXPECT_NEAR(chart.range.yMax, 150, 1e-9);
    EXPECT_NEAR(feetPerPixelX(), feetPerPixelY(), 1e-9);
    // Calibrations are reals: a picture placed to a tenth of a foot stays there.
    map.SetExtent(QSize(200, 100), BattleMap::Calibration { 0.5, 100.5, -0.3, 49.7 });
    EXPECT_DOUBLE_EQ(map.XStart(), 0.5);
    EXPECT_DOUBLE_EQ(map.YEnd(), 49.7);
}

TEST_F(BattleMapViewTest, TheViewStaysInsideTheMapWithEqualFeetPerPixel)
{
    chart.plot = QSize(400, 300);
    BattleMap map(chart, state);
    map.SetExtent(QSize(640, 480), BattleMap::Calibration { 0, 200, 0, 150 });
    // The whole map: page sizes of 99 and the bars at their start.
    map.WholeMap();
    EXPECT_NEAR(chart.range.xMax - chart.range.xMin, 200, 1e-9);
    EXPECT_EQ(chart.pageX, 99);
    EXPECT_EQ(chart.pageY, 99);
    EXPECT_EQ(chart.positionX, 0);
    EXPECT_EQ(chart.positionY, 0);
    EXPECT_EQ(chart.arrowSizes.value(MapObjectSet::TargetSeries), 5) << "the arrows follow the zoom";
    // Beyond the right and top edges: back inside.
    chart.range = { 180, 230, 140, 177.5 };
    map.NormalizeView();
    EXPECT_EQ(chart.arrowSizes.value(MapObjectSet::TargetSeries), 20);
    EXPECT_NEAR(chart.range.xMax, 200, 1e-9);
    EXPECT_NEAR(chart.range.xMin, 150, 1e-9);
    EXPECT_NEAR(chart.range.yMax, 150, 1e-9);
    EXPECT_NEAR(feetPerPixelX(), feetPerPixelY(), 1e-9);
    EXPECT_GT(chart.positionX, 0);
    EXPECT_LE(chart.positionX, 100 - chart.pageX);
    EXPECT_EQ(chart.positionY, 0) << "the top edge is position 0";
    // Larger than the map: the map.
    chart.range = { -500, 900, -400, 700 };
    map.NormalizeView();
    EXPECT_GE(chart.range.xMin, 0);
    EXPECT_LE(chart.range.xMax, 200);
    EXPECT_GE(chart.range.yMin, 0);
    EXPECT_LE(chart.range.yMax, 150);
    // Scrolling keeps the view's size and stays inside.
    map.OneToOne();
    const double width = chart.range.xMax - chart.range.xMin;
    map.ScrollX(100);
    EXPECT_NEAR(chart.range.xMax, 200, 1e-9);
    EXPECT_NEAR(chart.range.xMax - chart.range.xMin, width, 1e-9);
    map.ScrollY(100);
    EXPECT_NEAR(chart.range.yMin, 0, 1e-9);
}

TEST_F(BattleMapViewTest, AViewLargerThanTheMapIsCutToTheMap)
{
    // A map of 200 by 150 feet on a 640 by 480 picture, in plot areas wider, taller and larger than it.
    for (const QSize plot : { QSize(800, 300), QSize(300, 600), QSize(1200, 900) }) {
        chart.plot = plot;
        BattleMap map(chart, state);
        map.SetExtent(QSize(640, 480), BattleMap::Calibration { 0, 200, 0, 150 });
        const auto showsTheMapExactly = [this](const char *step) {
            EXPECT_NEAR(chart.range.xMin, 0, 1e-9) << step;
            EXPECT_NEAR(chart.range.xMax, 200, 1e-9) << step;
            EXPECT_NEAR(chart.range.yMin, 0, 1e-9) << step;
            EXPECT_NEAR(chart.range.yMax, 150, 1e-9) << step;
            // The picture behind is the whole picture, no ground past its edges.
            EXPECT_NEAR(chart.source.left(), 0, 1e-6) << step;
            EXPECT_NEAR(chart.source.top(), 0, 1e-6) << step;
            EXPECT_NEAR(chart.source.width(), 640, 1e-6) << step;
            EXPECT_NEAR(chart.source.height(), 480, 1e-6) << step;
        };
        // "Max": the map fills the window.
        map.WholeMap();
        showsTheMapExactly("Max");
        EXPECT_EQ(chart.pageX, 99);
        EXPECT_EQ(chart.pageY, 99);
        // A view grown far past every edge, of the plot's shape or not.
        for (const BattleMapRange wide : { BattleMapRange { -400, 600, -300, 450 },
                 BattleMapRange { -1000, 1200, 50, 100 }, BattleMapRange { 90, 110, -500, 700 } }) {
            chart.range = wide;
            map.NormalizeView();
            EXPECT_GE(chart.range.xMin, -1e-9);
            EXPECT_LE(chart.range.xMax, 200 + 1e-9);
            EXPECT_GE(chart.range.yMin, -1e-9);
            EXPECT_LE(chart.range.yMax, 150 + 1e-9);
        }
        // Scrolling a view that holds the whole map moves nothing.
        map.WholeMap();
        map.ScrollX(40);
        map.ScrollY(40);
        showsTheMapExactly("scrolled");
    }
    // "Orig." in a plot larger than the picture: the whole map, nothing beyond it.
    chart.plot = QSize(1200, 900);
    BattleMap map(chart, state);
    map.SetExtent(QSize(640, 480), BattleMap::Calibration { 0, 200, 0, 150 });
    map.OneToOne();
    EXPECT_NEAR(chart.range.xMin, 0, 1e-9);
    EXPECT_NEAR(chart.range.xMax, 200, 1e-9);
    EXPECT_NEAR(chart.range.yMin, 0, 1e-9);
    EXPECT_NEAR(chart.range.yMax, 150, 1e-9);
}

// The marks of the starter campaign's map, read from the game database.
class BattleMapStarterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StarterProgram>(TestFolders::sourceFolder(), TestFolders::programFolder());
        ASSERT_TRUE(program->error.isEmpty()) << program->error.toStdString();
        before = ProgramFrame::Install(&frame);
        state.CurrentMapID = 1;
        AutoBeingUpdate = true;
    }
    void TearDown() override
    {
        ProgramFrame::Install(before);
        program.reset();
    }
    MapObject *markOf(BattleMap &map, int id)
    {
        for (MapObject *mark : std::as_const(map.Marks().Marks))
            if (mark->RecordID == id)
                return mark;
        return nullptr;
    }

    std::unique_ptr<StarterProgram> program;
    RecordingFrame frame;
    ProgramFrame *before = nullptr;
    FakeChart chart;
    BattleMapState state;
};

TEST_F(BattleMapStarterTest, ThePartyTheMonstersAndThePlacesOfTheMapHaveMarks)
{
    BattleMap map(chart, state);
    state.ReloadRequest = true;
    map.Tick(1, 2001);
    EXPECT_FALSE(state.ReloadRequest);
    MapObject *fighter = markOf(map, 2001);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->Colour, MapObjectSet::Lime);
    EXPECT_DOUBLE_EQ(fighter->X, 170);
    MapObject *goblin = markOf(map, 2103);
    ASSERT_NE(goblin, nullptr) << "the goblins stand at the barrow's door";
    EXPECT_EQ(goblin->Colour, MapObjectSet::Red);
    EXPECT_EQ(goblin->Label, QStringLiteral("Gobl 1"));
    for (int monster = 2101; monster <= 2110; ++monster)
        EXPECT_NE(markOf(map, monster), nullptr) << monster;
    ASSERT_GE(chart.series[3].size(), 2);
    EXPECT_EQ(chart.series[3][0].label, QStringLiteral("Barrow"));
    // The halo lies under the current creature.
    EXPECT_EQ(chart.series[0][0].radius, MapObject::MarkRadius * 0.5 + 5);
    EXPECT_DOUBLE_EQ(chart.series[0][0].x, 170);

    // A creature deleted meanwhile loses its mark at the next reload; one request, one reload.
    program->data().ExecSQL(QStringLiteral("delete from being where ID = 2102"), {});
    state.ReloadRequest = true;
    map.Tick(1, 2001);
    EXPECT_EQ(markOf(map, 2102), nullptr);
    EXPECT_NE(markOf(map, 2101), nullptr);

    // While a target is picked on the map the halo stays on the creature that picks, whoever is current.
    state.HaloRefresh = true;
    map.Tick(1, 2002, true);
    EXPECT_DOUBLE_EQ(chart.series[0][0].x, 170);
    EXPECT_FALSE(state.HaloRefresh);

    // While automatic creature updates are off the tick does nothing.
    state.ReloadRequest = true;
    AutoBeingUpdate = false;
    map.Tick(1, 2001);
    EXPECT_TRUE(state.ReloadRequest);
    AutoBeingUpdate = true;

    // Without "Show Creatures" no creature marks; the halo still finds the current creature.
    map.options.showCreatures = false;
    map.Tick(1, 2002);
    EXPECT_EQ(markOf(map, 2001), nullptr);
    EXPECT_NE(markOf(map, 2002), nullptr);
    EXPECT_DOUBLE_EQ(chart.series[0][0].x, 175);
}

TEST_F(BattleMapStarterTest, AMarkIsOnlyMadeForACreatureOfTheLoadedMapUnlessItIsMovedThere)
{
    BattleMap map(chart, state);
    // A bestiary creature is on no map.
    EXPECT_EQ(map.Marks().FindOrAddCreature(1010, false, 1, true), nullptr);
    EXPECT_TRUE(map.Marks().Marks.isEmpty());
    // A location's ID never gives a creature's mark.
    EXPECT_EQ(map.Marks().FindOrAddCreature(2901, true, 1, true), nullptr);
    MapObject *moved = map.Marks().FindOrAddCreature(1010, true, 1, true);
    ASSERT_NE(moved, nullptr);
    TQuery query;
    query.SetDatabase(program->data().db);
    query.SetSQL(QStringLiteral("select Id_map from being where ID = 1010"));
    query.Open();
    EXPECT_EQ(query.Fields().at(0)->AsInteger(), 1) << "the move is stored";
    EXPECT_FALSE(map.CentreOnCreature(999999));
    EXPECT_TRUE(map.CentreOnCreature(2001));
}

// The rule library's crosses are kept between repaints; a change to a creature's row, a reload of the
// map or of the rule library shows at the next repaint, never a stale label or cross.
TEST_F(BattleMapStarterTest, LabelsAndCrossesFollowTheirCreatures)
{
    BattleMap map(chart, state);
    state.ReloadRequest = true;
    map.Tick(1, 2001);
    const auto labelOf = [&map](int id) -> std::optional<BattleMap::CreatureLabel> {
        for (const BattleMap::CreatureLabel &label : map.CreatureLabels(true))
            if (label.creatureId == id)
                return label;
        return std::nullopt;
    };
    ASSERT_TRUE(labelOf(2104));
    EXPECT_FALSE(labelOf(2104)->cross);

    // Written by a statement, and through the creature table the screens edit.
    program->data().ExecSQL(QStringLiteral("update being set Hp = -3 where ID = 2104"), {});
    EXPECT_TRUE(labelOf(2104)->cross) << "dying";
    program->data().ExecSQL(QStringLiteral("update being set Hp = 4 where ID = 2104"), {});
    EXPECT_FALSE(labelOf(2104)->cross) << "healed";
    ASSERT_TRUE(dmDb->SetCurrentCreature(2101));
    {
        DbEnsureEditable editable(dmDb->tabBeing);
        dmDb->tabBeing->FieldByName(QStringLiteral("InEncounter"))->SetAsInteger(2);
    }
    EXPECT_TRUE(labelOf(2101)->cross) << "defeated";

    // Without the rule library no creature is crossed out; loaded again, it is asked again.
    ScriptReady = false;
    EXPECT_FALSE(labelOf(2101)->cross);
    ScriptReady = true;
    EXPECT_TRUE(labelOf(2101)->cross);

    // A renamed creature is labelled by its new name after the reload, a deleted one has no label.
    program->data().ExecSQL(QStringLiteral("update being set Name = 'Hobgoblin 7' where ID = 2104"), {});
    program->data().ExecSQL(QStringLiteral("delete from being where ID = 2101"), {});
    state.ReloadRequest = true;
    map.Tick(1, 2001);
    ASSERT_TRUE(labelOf(2104));
    EXPECT_EQ(labelOf(2104)->text, QStringLiteral("Hobg 7"));
    EXPECT_FALSE(labelOf(2101));
    int crossed = 0;
    for (const BattleMap::CreatureLabel &label : map.CreatureLabels(true))
        crossed += label.cross ? 1 : 0;
    EXPECT_EQ(crossed, 0) << "the defeated creature went with its mark";
    EXPECT_TRUE(program->scriptErrors.empty());
}

TEST_F(BattleMapStarterTest, TheRuleLibraryCrossesOutTheDefeatedAndDescribesACreature)
{
    BattleMap map(chart, state);
    state.ReloadRequest = true;
    map.Tick(1, 2001);
    program->data().ExecSQL(QStringLiteral("update being set InEncounter = 2 where ID = 2101"), {});
    program->data().ExecSQL(QStringLiteral("update being set Hp = -3 where ID = 2104"), {});
    int crossed = 0;
    for (const BattleMap::CreatureLabel &label : map.CreatureLabels(true))
        crossed += label.cross ? 1 : 0;
    EXPECT_EQ(crossed, 2);
    QVariant text;
    ASSERT_TRUE(manager->RunScript(QStringLiteral("g_CreatShortStat(2001)"), &text));
    EXPECT_TRUE(text.toString().startsWith(QStringLiteral("Tharn Ironhand"))) << text.toString().toStdString();
    EXPECT_TRUE(text.toString().contains(QStringLiteral("AC "))) << text.toString().toStdString();
    // A challenge rating below 1 reads as the books write it.
    for (const auto &[cr, shown] : { std::pair { "0.3333333333333333", "CR 1/3" }, { "0.5", "CR 1/2" },
             { "0.125", "CR 1/8" }, { "3", "CR 3" }, { "0", "CR 0" } }) {
        program->data().ExecSQL(QStringLiteral("update being set CR = %1 where ID = 2104").arg(QLatin1String(cr)), {});
        ASSERT_TRUE(manager->RunScript(QStringLiteral("g_CreatShortStat(2104)"), &text));
        EXPECT_TRUE(text.toString().contains(QLatin1String(shown))) << cr << ": " << text.toString().toStdString();
    }
    // The hit points it has now, never a figure that reads as a smaller maximum; what it took beside them.
    for (const auto &[fields, shown] : { std::pair { "Hp = 5, Hp_base = 4, Hp_damage = 0, Hp_subdual = 0", "HP 5  AC" },
             { "Hp = 3, Hp_base = 4, Hp_damage = 2, Hp_subdual = 0", "HP 3 (2 damage)  AC" },
             { "Hp = 2, Hp_base = 4, Hp_damage = 2, Hp_subdual = 1", "HP 2 (2 damage, 1 nonlethal)  AC" } }) {
        program->data().ExecSQL(QStringLiteral("update being set %1 where ID = 2104").arg(QLatin1String(fields)), {});
        ASSERT_TRUE(manager->RunScript(QStringLiteral("g_CreatShortStat(2104)"), &text));
        EXPECT_TRUE(text.toString().contains(QLatin1String(shown))) << fields << ": " << text.toString().toStdString();
    }
    ASSERT_TRUE(manager->RunScript(QStringLiteral("g_CreatShortStat(424242)"), &text));
    EXPECT_EQ(text.toString(), QString());
    EXPECT_TRUE(program->scriptErrors.empty());
}

} // namespace
