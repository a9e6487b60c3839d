// Map records: their picture, its export, the calibration written into the right map, the battle map's map;
// and the planner's entries in their table.

#include "qordesk/campaign/MapRecord.h"
#include "qordesk/campaign/MapCalibration.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/PlannerEntries.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/document/PictureBlob.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

// Opens the maps table and adds maps 11 "Keep" and 12 "Crypt" of adventure 1, then leaves the
// table standing on map 11 for every test.
class MapRecordTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        openModules();
        maps = std::make_unique<TTable>();
        maps->SetDatabase(gameData->db);
        maps->SetTableName(QStringLiteral("maps"));
        maps->Open();
        // Each map gets x_end 50 and y_end 40, so a test can tell whether an operation touched the
        // calibration.
        for (const auto &[id, name] : { std::pair(11, "Keep"), std::pair(12, "Crypt") }) {
            maps->Append();
            maps->FieldByName(QStringLiteral("Map_ID"))->SetAsInteger(id);
            maps->FieldByName(QStringLiteral("Adv_ID"))->SetAsInteger(1);
            maps->FieldByName(QStringLiteral("map"))->SetAsString(QLatin1String(name));
            maps->FieldByName(QStringLiteral("x_end"))->SetAsFloat(50);
            maps->FieldByName(QStringLiteral("y_end"))->SetAsFloat(40);
            maps->Post();
        }
        goTo(11);
    }
    // The table is released before the fixture's own teardown, since the table uses the fixture's
    // database.
    void TearDown() override
    {
        maps.reset();
        GameDatabaseFixture::TearDown();
    }
    // A failing ASSERT in a helper ends only the helper, so a test calling goTo goes on even when
    // the locate fails.
    void goTo(int id) { ASSERT_TRUE(maps->Locate(QStringLiteral("Map_ID"), id, {})); }
    double real(const char *field) { return maps->FieldByName(QLatin1String(field))->AsFloat(); }
    // Builds an accepted picture of the given size straight from pixels, with no file.
    static MapPicture picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        return MapPicture::FromImage(image);
    }

    std::unique_ptr<TTable> maps;
};

// On success SetPicture returns an empty text and posts the record, leaving the table browsing. It
// stores PNG bytes, sets IsBMP and writes the picture's width and height.
TEST_F(MapRecordTest, APictureIsStoredAsPngAndARefusedOneKeepsTheOldPicture)
{
    ASSERT_TRUE(MapRecord::SetPicture(*maps, picture(64, 48)).isEmpty());
    EXPECT_EQ(maps->State(), TDataSetState::dsBrowse);
    const QByteArray stored = maps->FieldByName(QStringLiteral("Bitmap"))->AsBytes();
    EXPECT_EQ(PictureBlob::detect(stored), PictureBlob::Format::Png);
    EXPECT_TRUE(maps->FieldByName(QStringLiteral("IsBMP"))->AsBoolean());
    EXPECT_EQ(maps->FieldByName(QStringLiteral("width"))->AsInteger(), 64);
    EXPECT_EQ(maps->FieldByName(QStringLiteral("height"))->AsInteger(), 48);
    EXPECT_EQ(real("x_end"), 50); // the calibration in feet stays

    // A refused picture hands back its own message and leaves the bytes stored before it in place.
    const QString refusal = MapRecord::SetPicture(*maps, MapPicture::Refused(QStringLiteral("No picture.")));
    EXPECT_EQ(refusal, QStringLiteral("No picture."));
    EXPECT_EQ(maps->FieldByName(QStringLiteral("Bitmap"))->AsBytes(), stored);
}

// Only the picture goes: the feet figures 50 and 40 set by the fixture stay as they were.
TEST_F(MapRecordTest, ClearingThePictureLeavesTheCalibrationAlone)
{
    MapRecord::SetPicture(*maps, picture(10, 10));
    MapRecord::ClearPicture(*maps);
    EXPECT_TRUE(maps->FieldByName(QStringLiteral("Bitmap"))->AsBytes().isEmpty());
    EXPECT_EQ(real("x_end"), 50);
    EXPECT_EQ(real("y_end"), 40);
}

TEST_F(MapRecordTest, ExportWritesOneBitmapInTheMapsFolderAndAsksBeforeReplacing)
{
    MapRecord::SetPicture(*maps, picture(16, 16));
    {
        DbEnsureEditable editable(maps.get());
        // A name with a parent step. The export turns "../Keep" into "_Keep", so the file stays
        // inside the maps folder.
        maps->FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("../Keep"));
    }
    const QString mapsFolder = folder.filePath(QStringLiteral("maps"));
    QString error;
    // With no file there yet, the asker is not needed. The written path comes back, and the file
    // holds BMP bytes although the record stores PNG.
    const QString written = MapRecord::ExportPicture(*maps, mapsFolder, nullptr, &error);
    ASSERT_EQ(written, QDir(mapsFolder).filePath(QStringLiteral("_Keep"))) << error.toStdString();
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PictureBlob::detect(file.readAll()), PictureBlob::Format::Bmp);

    // The file now exists, so the asker is called once. Its false answer makes the export write
    // nothing and return an empty path.
    int asked = 0;
    EXPECT_TRUE(MapRecord::ExportPicture(
        *maps, mapsFolder, [&](const QString &) { return ++asked, false; }, &error)
                    .isEmpty());
    EXPECT_EQ(asked, 1);
    // A true answer replaces the file and returns the same path.
    EXPECT_EQ(MapRecord::ExportPicture(
                  *maps, mapsFolder, [](const QString &) { return true; }, &error),
        written);

    MapRecord::ClearPicture(*maps);
    // With no picture stored the export fails, and the reason is given through the error text.
    EXPECT_TRUE(MapRecord::ExportPicture(*maps, mapsFolder, nullptr, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("The map has no picture to export."));
}

// Write finds the record by its id, not by the table's current record. Map 11, where the table
// stands, keeps its figures, and an id with no record (99) makes it return false.
TEST_F(MapRecordTest, CalibrationGoesIntoTheMapOfItsIdAsReals)
{
    // The data set stands on another map: the figures still reach map 12 only.
    const auto made
        = MapCalibration::FromSquare(QRect(QPoint(0, 0), QPoint(50, 50)), QSizeF(500, 400), 0, 0, 10);
    ASSERT_TRUE(MapCalibration::Write(*maps, 12, *made, QSize(500, 400)));
    goTo(12);
    // These are the figures worked out in the calibration test: scale 0.2, bottom -80 and right
    // edge 100, plus the picture size passed in.
    EXPECT_DOUBLE_EQ(real("scale"), 0.2);
    EXPECT_DOUBLE_EQ(real("y_start"), -80);
    EXPECT_DOUBLE_EQ(real("x_end"), 100);
    EXPECT_EQ(maps->FieldByName(QStringLiteral("width"))->AsInteger(), 500);
    EXPECT_EQ(maps->FieldByName(QStringLiteral("height"))->AsInteger(), 400);
    goTo(11);
    EXPECT_EQ(real("x_end"), 50);
    // Map 11 was never given a scale, so it reads 0.
    EXPECT_EQ(real("scale"), 0);
    EXPECT_FALSE(MapCalibration::Write(*maps, 99, *made, QSize(500, 400)));

    // Read back as reals; a zero calibration gives the picture's pixel square.
    goTo(12);
    EXPECT_DOUBLE_EQ(MapCalibration::Read(*maps, QSize(500, 400)).scale, 0.2);
    {
        DbEnsureEditable editable(maps.get());
        // With x_end set to 0, the stored calibration counts as zero for the read below.
        maps->FieldByName(QStringLiteral("x_end"))->SetAsFloat(0);
    }
    // The zero calibration gives way to PixelSquare of the size passed in, hence ends of 500 and
    // 400.
    const MapCalibration fallback = MapCalibration::Read(*maps, QSize(500, 400));
    EXPECT_EQ(fallback.xEnd, 500);
    EXPECT_EQ(fallback.yEnd, 400);
}

TEST_F(MapRecordTest, TheAdventuresBattleMapIsTheChosenMap)
{
    TTable adventure;
    adventure.SetDatabase(gameData->db);
    adventure.SetTableName(QStringLiteral("adventure"));
    adventure.Open();
    adventure.Append();
    adventure.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    adventure.Post();
    // Stores map 12 as the adventure's CurrentMap and posts the record, leaving the table
    // browsing.
    MapRecord::SelectForBattleMap(adventure, 12);
    EXPECT_EQ(adventure.State(), TDataSetState::dsBrowse);
    // Refresh reads the record again, so the check sees what reached the database, not only the
    // edit buffer.
    adventure.Refresh();
    EXPECT_EQ(adventure.FieldByName(QStringLiteral("CurrentMap"))->AsInteger(), 12);
}

TEST(PlannerEntriesTest, HeadersTextsAndRefusals)
{
    // A Monday and three columns.
    EXPECT_EQ(PlannerEntries::DayHeaders(QDate(2026, 12, 14), 3),
        QStringList({ QString(), QStringLiteral("Mon 14/12"), QStringLiteral("Tue 15/12"),
            QStringLiteral("Wed 16/12") }));
    // The creation text gives hours and minutes first, then day, month and year.
    EXPECT_EQ(PlannerEntries::CreatedText(QDateTime(QDate(2026, 3, 7), QTime(9, 5))),
        QStringLiteral("Item created at runtime on 09:05 07/03/2026"));
    PlannerItem item;
    item.begin = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
    item.end = item.begin.addSecs(-60);
    // An end before the begin is refused. An end equal to the begin is accepted.
    EXPECT_EQ(PlannerEntries::Refusal(item), QStringLiteral("An entry cannot end before it starts."));
    item.end = item.begin;
    EXPECT_TRUE(PlannerEntries::Refusal(item).isEmpty());
}

TEST_F(MapRecordTest, PlannerEntriesAreStoredLoadedByDayAndReported)
{
    TTable planner;
    planner.SetDatabase(gameData->db);
    planner.SetTableName(QStringLiteral("plandb"));
    planner.Open();
    const QDate monday(2026, 12, 14);
    PlannerItem session;
    session.begin = QDateTime(monday.addDays(1), QTime(19, 0));
    session.end = QDateTime(monday.addDays(1), QTime(23, 0));
    session.subject = QStringLiteral("Game session <3>");
    session.notes = QStringLiteral("Thorn Hill");
    // A successful Store gives the item its key, which later stores use to find the same row.
    ASSERT_TRUE(PlannerEntries::Store(planner, session).isEmpty());
    EXPECT_FALSE(session.key.isEmpty());

    PlannerItem backwards = session;
    // With its key cleared, this counts as a new entry. It is refused for ending an hour before it
    // starts, and nothing is added.
    backwards.key.clear();
    backwards.end = backwards.begin.addSecs(-3600);
    EXPECT_EQ(
        PlannerEntries::Store(planner, backwards), QStringLiteral("An entry cannot end before it starts."));
    EXPECT_EQ(planner.RecordCount(), 1);

    session.caption = false;
    session.color = 0x0000FF;
    // Storing an item that keeps its key updates its row instead of adding one, so the count stays
    // 1.
    ASSERT_TRUE(PlannerEntries::Store(planner, session).isEmpty());
    EXPECT_EQ(planner.RecordCount(), 1);

    // The session is on the day after the Monday. A one-day range misses it, and a two-day range
    // finds it with the caption and colour stored last.
    EXPECT_TRUE(PlannerEntries::Load(planner, monday, 1).isEmpty());
    const QList<PlannerItem> shown = PlannerEntries::Load(planner, monday, 2);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].caption);
    EXPECT_EQ(shown[0].color, 0x0000FF);
    EXPECT_EQ(shown[0].begin, session.begin);

    // The report escapes the subject's angle brackets and puts in the Tuesday header. The stored
    // colour 0x0000FF comes out as "#ff0000", its low byte taken as red.
    const QString html = PlannerEntries::ReportHtml(shown, monday, 2);
    EXPECT_TRUE(html.contains(QStringLiteral("Game session &lt;3&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Tue 15/12")));
    EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#ff0000\"")));
}
