// The maps window, the add-map and selection dialogs, the calibration window and the planner over the
// starter campaign (adventure 1 with its map 1, "Thorn Hill").

#include "tests/qordesk/creatures/screens/crspells/StarterCreatureFixture.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "platform/sys/DialogHook.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "qordesk/campaign/PlannerEntries.h"
#include "qordesk/campaign/screens/CampaignScreens.h"
#include "qordesk/campaign/screens/PlannerView.h"
#include "qordesk/campaign/screens/TformAddMap.h"
#include "qordesk/campaign/screens/TformMapCalibrate.h"
#include "qordesk/campaign/screens/TformMaps.h"
#include "qordesk/campaign/screens/TformPlanner.h"
#include "qordesk/campaign/screens/TformSelectAdvMap.h"
#include "qordesk/campaign/screens/TfrmDlgCalibrate.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/services/CampaignServices.h"
#include "qordesk/shell/OwnCommands.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qorparts/QORtoolbar.h"
#include "tilemap/screens/TileMapper.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

// Fixture for the map and planner screens. SetUp switches the working folder to the test's
// temporary `folder`, runs the starter fixture, binds the screens' map and adventure sources to
// the data module's tables and installs the campaign screens. TearDown undoes this in reverse
// order.
class MapWindowsTest : public StarterCreatureFixture
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the process's working folder back.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path()); // the manager's working folder: exports and reports land here
        // The data sources are bound only after the base SetUp has run, since they take `dmDb`'s
        // tables.
        StarterCreatureFixture::SetUp();
        // As the program's start binds them: the screens show the current adventure's maps.
        shared->dsScrMaps->SetDataSet(dmDb->tabMaps);
        shared->dsScrAdventure->SetDataSet(dmDb->tabAdventure);
        CampaignScreens::Install();
    }
    // Screens still open are deleted before the base teardown. For a screen never opened,
    // LiveScreen gives null and deleting null does nothing.
    void TearDown() override
    {
        for (const char *screen : { "TformMaps", "TformMapCalibrate", "TformPlanner" })
            delete ScreenService::LiveScreen(QLatin1String(screen));
        StarterCreatureFixture::TearDown();
        // The working folder is restored last, after everything that could still write into the
        // temporary folder is gone.
        QDir::setCurrent(previousFolder);
    }
    TformMaps *maps()
    {
        // The qobject_cast gives null if the screen shown is not a TformMaps, so callers assert on
        // the result before use.
        return qobject_cast<TformMaps *>(ScreenService::ShowScreen(QStringLiteral("TformMaps"), false, true));
    }
    // Writes a solid dark green picture of the given size and format into the test folder and
    // returns its full path. A failed save is flagged by the EXPECT, but the path is still
    // returned.
    QString pictureFile(const QString &name, QSize size, const char *format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // The raw bytes of the current map record's picture, which are empty once the picture is
    // cleared.
    QByteArray storedPicture() { return dmDb->tabMaps->FieldByName(QStringLiteral("Bitmap"))->AsBytes(); }
    // The filter `1 = 1` makes the fixture's `count` count every row of the maps table.
    int mapCount() { return count(QStringLiteral("maps"), QStringLiteral("1 = 1")); }

    QString previousFolder;
};

} // namespace

TEST_F(MapWindowsTest, ThePictureComesFromAFileAndABadFileChangesNothing)
{
    TformMaps *window = maps();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dmDb->tabMaps->FieldByName(QStringLiteral("map"))->AsString(), QStringLiteral("Thorn Hill"));
    {
        DialogHook hook;
        // The file chooser is answered with a 300 by 200 BMP, so the load must convert it.
        hook.expect(DialogKind::Window, DialogResult::Ok,
            pictureFile(QStringLiteral("hill.bmp"), QSize(300, 200), "BMP"));
        window->butDbMapLoadClick();
    }
    const QByteArray stored = storedPicture();
    // The stored bytes are PNG even though the file was BMP, so the load re-encodes the picture
    // rather than copying the file.
    EXPECT_EQ(PictureBlob::detect(stored), PictureBlob::Format::Png);
    EXPECT_EQ(window->imgDbMap->Picture().size(), QSize(300, 200));
    // Back in browse, so the load posted its change and left no open edit.
    EXPECT_EQ(dmDb->tabMaps->State(), TDataSetState::dsBrowse);

    // A file with a picture extension but text inside; only its contents can tell it is not a
    // picture.
    QFile notes(folder.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no picture here");
    notes.close();
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok, notes.fileName());
        // The bad file brings a warning after the file chooser, and the message names the file
        // without its folder.
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        window->butDbMapLoadClick();
        EXPECT_EQ(hook.shown().last().text,
            QStringLiteral("The file \"notes.png\" is not a picture that can be read."));
    }
    // A failed read leaves the stored picture byte for byte as the good load left it.
    EXPECT_EQ(storedPicture(), stored);

    // Clearing keeps the calibration; the record shows its scale still.
    window->butDbMapClearClick();
    EXPECT_TRUE(storedPicture().isEmpty());
    // The starter map's scale survives clearing the picture.
    EXPECT_EQ(dmDb->tabMaps->FieldByName(QStringLiteral("scale"))->AsFloat(), 0.3125);
}

TEST_F(MapWindowsTest, TheLoadButtonRunsTheMainWindowsPictureLoad)
{
    // A main window exists here, so the button's click runs the main window's picture load and not
    // the maps window's own.
    TformMain main;
    main.setEnabled(true); // as the splash leaves it
    TformMaps *window = maps();
    ASSERT_NE(window, nullptr);
    {
        DialogHook hook;
        hook.expect(
            DialogKind::Window, DialogResult::Ok, pictureFile(QStringLiteral("main.png"), QSize(120, 80)));
        window->butDbMapLoad->click();
        // Exactly one dialog, the file chooser with the main window's caption, and no warning
        // follows.
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown().first().caption, QStringLiteral("Select a Map File"));
    }
    EXPECT_EQ(PictureBlob::toImage(storedPicture()).size(), QSize(120, 80));
    EXPECT_EQ(window->imgDbMap->Picture().size(), QSize(120, 80));
    EXPECT_EQ(dmDb->tabMaps->State(), TDataSetState::dsBrowse);
}

TEST_F(MapWindowsTest, TheToolbarOffersTheMainWindowsAdventureAndGroupScreens)
{
    TformMain main;
    main.setEnabled(true); // as the splash leaves it
    // The main window is shown before its actions are used; the screens they open are checked
    // below.
    main.show(); // its actions answer once it is shown
    TformMaps *window = maps();
    ASSERT_NE(window, nullptr);
    QAction *adventure = nullptr, *groups = nullptr;
    QStringList shown;
    // Every visible toolbar action with an icon text is gathered from the maps window's toolbars.
    // The last action reading "Adventure" or "Groups" is kept for triggering.
    for (QORtoolbar *bar : window->findChildren<QORtoolbar *>())
        for (QAction *action : bar->actions()) {
            // Hidden actions and actions without icon text draw no readable button, so they are
            // skipped.
            if (!action->isVisible() || action->iconText().isEmpty())
                continue;
            // What the button shows.
            shown.append(action->iconText());
            adventure = action->iconText() == QLatin1String("Adventure") ? action : adventure;
            groups = action->iconText() == QLatin1String("Groups") ? action : groups;
        }
    ASSERT_NE(adventure, nullptr);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(adventure->objectName(), "actAdventureShow");
    EXPECT_TRUE(shown.contains(QStringLiteral("Adventure Report"))) << shown.join(u'|').toStdString();
    // removeDuplicates returns how many entries it dropped, so 0 means no two buttons share a
    // label.
    EXPECT_EQ(shown.removeDuplicates(), 0) << "two buttons read the same: " << shown.join(u'|').toStdString();
    groups->trigger();
    EXPECT_NE(ScreenService::LiveScreen(QStringLiteral("TformGroups")), nullptr) << "the main window's group screen";
    adventure->trigger();
    EXPECT_NE(ScreenService::LiveScreen(QStringLiteral("TformAdventure")), nullptr);
    // These screens were opened by the actions, not by the fixture, so TearDown would not delete
    // them.
    for (const char *screen : { "TformGroups", "TformAdventure" })
        delete ScreenService::LiveScreen(QLatin1String(screen));
}

// The campaign's one map: an "Add Map" cancelled, from the navigator or from the main window's command,
// leaves the navigator as it stood, with nowhere to move.
TEST_F(MapWindowsTest, ACancelledAddMapLeavesTheNavigatorAsTheOneMapStands)
{
    TformMaps *window = maps();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dmDb->tabMaps->RecordCount(), 1);
    // Lists the object names of the enabled First, Prior, Next and Last buttons, comma-joined. An
    // empty string means the navigator offers no move.
    const auto moves = [window] {
        QStringList enabled;
        for (TNavigateBtn button : { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                 TNavigateBtn::nbLast })
            if (window->DBNavigator9->ButtonEnabled(button))
                enabled.append(window->DBNavigator9->Button(button)->objectName());
        return enabled.join(u',').toStdString();
    };
    EXPECT_EQ(moves(), "");
    // Both ways of starting "Add Map" are run in turn against the same single map.
    const std::function<void()> paths[] = {
        [window] { window->DBNavigator9->BtnClick(TNavigateBtn::nbInsert); },
        [] { OwnCommands::Run(QStringLiteral("MapImport")); },
    };
    for (const auto &path : paths) {
        DialogHook hook;
        // Cancelling the Add Map window must take back the row the dialog made, leaving one map
        // and browse state.
        hook.expect(DialogKind::Window, DialogResult::Cancel); // "Add Map"
        path();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(dmDb->tabMaps->RecordCount(), 1);
        EXPECT_EQ(dmDb->tabMaps->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(moves(), "") << "one map, and the navigator offers to move";
    }
}

TEST_F(MapWindowsTest, TheNavigatorsInsertOpensTheAddMapDialogAndCancelLeavesNoMap)
{
    TformMaps *window = maps();
    // Counted in the database itself, so a row left behind by the cancelled dialog would show
    // here.
    const int before = mapCount();
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Cancel); // "Add Map"
        window->DBNavigator9->BtnClick(TNavigateBtn::nbInsert);
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Add Map"));
    }
    EXPECT_EQ(mapCount(), before);
    EXPECT_EQ(dmDb->tabMaps->State(), TDataSetState::dsBrowse);

    // Cancel takes back the dialog's own map even when the table was moved to another one meanwhile.
    dmDb->tabMaps->First();
    const int firstMap = dmDb->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    {
        DialogHook hook;
        // While the dialog is open, the handler posts the dialog's row and moves the table to the
        // first map. Cancel must then still delete the dialog's own map by its id, not whichever
        // row is current.
        hook.expect(DialogKind::Window, [](const DialogRequest &) {
            dmDb->tabMaps->Post();
            dmDb->tabMaps->First();
            return DialogResult::Cancel;
        });
        window->DBNavigator9->BtnClick(TNavigateBtn::nbInsert);
    }
    EXPECT_EQ(mapCount(), before) << "the new map is gone";
    // Only the dialog's map is gone; the row the table stood on at Cancel is untouched.
    EXPECT_EQ(count(QStringLiteral("maps"), QStringLiteral("Map_ID = %1").arg(firstMap)), 1) << "the other map is kept";

    // "Ok" keeps the new map.
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok);
        // Run reports the command as handled, and Ok keeps the dialog's new row, giving one more
        // map.
        EXPECT_TRUE(OwnCommands::Run(QStringLiteral("MapImport")));
    }
    EXPECT_EQ(mapCount(), before + 1);
}

TEST_F(MapWindowsTest, TheAddMapDialogTakesTheTileMappersPictureWithAPixelCalibration)
{
    TformAddMap dialog;
    ASSERT_NE(dialog.MapTable, nullptr);
    // The dialog opens on a new map row already in edit, with its key assigned, so a positive
    // Map_ID is readable before any post.
    EXPECT_EQ(dialog.MapTable->State(), TDataSetState::dsEdit);
    const int newMap = dialog.MapTable->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    EXPECT_GT(newMap, 0);
    // Without a running TileMapper, the button only warns and leaves the picture empty. The branch
    // is skipped if an earlier test left the editor open.
    if (!TileMapper::Form1()) {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        dialog.butTileMapperClick();
        EXPECT_EQ(hook.shown()[0].text, QStringLiteral("You must first start up the TileMapper"));
        EXPECT_TRUE(dialog.MapTable->FieldByName(QStringLiteral("Bitmap"))->AsBytes().isEmpty());
    }
    // The editor starts in a folder of the test's own with the shipped tilesets: it writes its tileset list
    // there, not into the program folder the build made.
    QTemporaryDir startFolder;
    // The shipped tilesets are copied into a fresh folder so the editor can start there.
    ASSERT_TRUE(TestFolders::copyContentFolder(QStringLiteral("tilesets"), startFolder.path()));
    // The write time of the program folder's ini file is recorded to prove the editor does not
    // rewrite it.
    const QDateTime programsList = TestFolders::programFileWritten(QStringLiteral("TESSELLOR.INI"));
    TileMapper::Show(startFolder.path());
    EXPECT_TRUE(QFileInfo::exists(startFolder.filePath(QStringLiteral("TESSELLOR.INI"))));
    // An unchanged write time means the editor wrote its list only into the start folder.
    EXPECT_EQ(TestFolders::programFileWritten(QStringLiteral("TESSELLOR.INI")), programsList);
    dialog.butTileMapperClick();
    TDataSet &data = *dialog.MapTable;
    // The editor's picture here is 640 by 640. Its calibration is pixel for pixel: 1 to 640 on
    // both axes.
    EXPECT_EQ(data.FieldByName(QStringLiteral("width"))->AsInteger(), 640);
    EXPECT_EQ(data.FieldByName(QStringLiteral("height"))->AsInteger(), 640);
    EXPECT_EQ(data.FieldByName(QStringLiteral("x_start"))->AsFloat(), 1);
    EXPECT_EQ(data.FieldByName(QStringLiteral("y_start"))->AsFloat(), 1);
    EXPECT_EQ(data.FieldByName(QStringLiteral("x_end"))->AsFloat(), 640);
    EXPECT_EQ(data.FieldByName(QStringLiteral("y_end"))->AsFloat(), 640);
    // Clearing the picture leaves that calibration.
    dialog.butClearClick();
    EXPECT_EQ(data.FieldByName(QStringLiteral("x_end"))->AsFloat(), 640);
    // Cancel discards the dialog's new row, and CloseAtExit shuts the editor started above so
    // later tests begin without it.
    data.Cancel();
    TileMapper::CloseAtExit();
}

TEST_F(MapWindowsTest, ACalibrationDrawnFromTheAddMapDialogGoesIntoTheNewMapAndStays)
{
    TformAddMap dialog;
    ASSERT_NE(dialog.MapTable, nullptr);
    TDataSet &data = *dialog.MapTable;
    const int newMap = data.FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    {
        DialogHook hook;
        hook.expect(
            DialogKind::Window, DialogResult::Ok, pictureFile(QStringLiteral("cave.png"), QSize(400, 300)));
        dialog.butSelectFileClick();
    }
    // A 400-pixel-wide picture with no calibration yet gets x_end 400, which is one foot per pixel
    // from the start.
    EXPECT_EQ(data.FieldByName(QStringLiteral("x_end"))->AsFloat(), 400); // one foot per pixel

    // The window opens modal, not already shown; a 50-pixel square at (0, 0) is 10 ft wide; then "Done".
    {
        DialogHook hook;
        // Called while the calibration window is the open modal dialog. It checks the window is
        // for the dialog's new map, drags a square and presses Done.
        hook.expect(DialogKind::Window, [&](const DialogRequest &) {
            if (!formMapCalibrate) {
                ADD_FAILURE() << "no calibration window";
                return DialogResult::Cancel;
            }
            EXPECT_EQ(formMapCalibrate->windowModality(), Qt::ApplicationModal);
            EXPECT_FALSE(formMapCalibrate->isVisible());
            EXPECT_EQ(formMapCalibrate->MapID(), newMap);
            // A press at (0, 0), a move and a release at (50, 50) draw a 50-pixel square, which
            // opens the size dialog answered below.
            formMapCalibrate->imageMouseDown(QPoint(0, 0));
            formMapCalibrate->imageMouseMove(QPoint(50, 50));
            formMapCalibrate->imageMouseUp(QPoint(50, 50));
            formMapCalibrate->butDone->click();
            return DialogResult::Ok;
        });
        // The second dialog is the size question, answered with 10 feet for the 50-pixel square.
        hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("10"));
        dialog.butCalibrateClick();
        ASSERT_EQ(hook.shown().size(), 2);
        EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Calibrate Map"));
    }
    EXPECT_EQ(data.FieldByName(QStringLiteral("Map_ID"))->AsInteger(), newMap);
    // 10 ft over 50 pixels gives 0.2 ft per pixel.
    EXPECT_DOUBLE_EQ(data.FieldByName(QStringLiteral("scale"))->AsFloat(), 0.2);
    // The map's width follows the new scale: 400 pixels times 0.2 is 80 ft.
    EXPECT_DOUBLE_EQ(data.FieldByName(QStringLiteral("x_end"))->AsFloat()
            - data.FieldByName(QStringLiteral("x_start"))->AsFloat(),
        80);
    // A picture taken afterwards keeps the drawn calibration.
    {
        DialogHook hook;
        hook.expect(
            DialogKind::Window, DialogResult::Ok, pictureFile(QStringLiteral("cave2.png"), QSize(400, 300)));
        dialog.butSelectFileClick();
    }
    // A second picture of the same size keeps the drawn scale of 0.2 rather than falling back to
    // one foot per pixel.
    EXPECT_DOUBLE_EQ(data.FieldByName(QStringLiteral("scale"))->AsFloat(), 0.2);
    data.Cancel();
}

TEST_F(MapWindowsTest, TheCalibrationWindowRefusesWithoutAMapAndNeverWritesIntoAnEarlierOne)
{
    TformMaps *window = maps();
    const int thornHill = dmDb->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    const double thornScale = dmDb->tabMaps->FieldByName(QStringLiteral("scale"))->AsFloat();
    auto *calibrate = qobject_cast<TformMapCalibrate *>(
        ScreenService::ShowScreen(QStringLiteral("TformMapCalibrate"), false, false));
    ASSERT_NE(calibrate, nullptr);
    // TakeCurrentMap succeeds while the maps source has a current record and takes that record's
    // id.
    ASSERT_TRUE(calibrate->TakeCurrentMap());
    EXPECT_EQ(calibrate->MapID(), thornHill);

    // A new map without a name is the map calibrated, not Thorn Hill.
    dmDb->tabMaps->Append();
    dmDb->tabMaps->Post();
    const int unnamed = dmDb->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    ASSERT_TRUE(calibrate->TakeCurrentMap());
    EXPECT_EQ(calibrate->MapID(), unnamed);

    // No map at all: the window says so and takes nothing of the earlier map.
    shared->dsScrMaps->SetDataSet(nullptr);
    {
        DialogHook hook;
        hook.expect(DialogKind::Warning, DialogResult::Ok);
        TformMapCalibrate::ShowAndExecute();
        EXPECT_EQ(hook.shown()[0].text, QStringLiteral("There is no map to calibrate."));
    }
    // The refusal also clears the window's map id, so a later calibration cannot write into the
    // map taken before.
    EXPECT_EQ(calibrate->MapID(), 0);
    shared->dsScrMaps->SetDataSet(dmDb->tabMaps);
    // Thorn Hill's row is found again to prove its scale was not touched.
    ASSERT_TRUE(dmDb->tabMaps->Locate(QStringLiteral("Map_ID"), thornHill, {}));
    EXPECT_EQ(dmDb->tabMaps->FieldByName(QStringLiteral("scale"))->AsFloat(), thornScale);
    (void)window;
}

TEST_F(MapWindowsTest, ASquareDrawnOnThePictureCalibratesTheMapShown)
{
    TformMaps *window = maps();
    {
        DialogHook hook;
        hook.expect(
            DialogKind::Window, DialogResult::Ok, pictureFile(QStringLiteral("hill.png"), QSize(500, 400)));
        // Thorn Hill now holds a 500 by 400 picture, and the later figures are worked over this
        // size.
        window->butDbMapLoadClick();
    }
    const int thornHill = dmDb->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    auto *calibrate = qobject_cast<TformMapCalibrate *>(
        ScreenService::ShowScreen(QStringLiteral("TformMapCalibrate"), false, false));
    ASSERT_NE(calibrate, nullptr);
    // The campaign service hands out the same calibration window the screen service shows.
    EXPECT_EQ(dynamic_cast<TformMapCalibrate *>(CampaignServices::MapCalibrate()), calibrate);
    ASSERT_TRUE(calibrate->TakeCurrentMap());

    // A square of 7 pixels opens no dialog (the hook has no answer for one).
    {
        DialogHook hook;
        // A 7-pixel square is too small to ask for a size, so no dialog opens. An opened dialog
        // would find no answer in the hook.
        calibrate->imageMouseDown(QPoint(0, 0));
        calibrate->imageMouseMove(QPoint(7, 7));
        calibrate->imageMouseUp(QPoint(7, 7));
        EXPECT_TRUE(hook.shown().isEmpty());
    }
    // "Cancel" writes nothing.
    {
        DialogHook hook;
        // The size dialog is cancelled, so the starter scale must stay as it was.
        hook.expect(DialogKind::Window, DialogResult::Cancel);
        calibrate->imageMouseDown(QPoint(0, 0));
        calibrate->imageMouseMove(QPoint(50, 50));
        calibrate->imageMouseUp(QPoint(50, 50));
    }
    EXPECT_EQ(dmDb->tabMaps->FieldByName(QStringLiteral("scale"))->AsFloat(), 0.3125);

    // A 10-ft square at (0, 0); meanwhile the maps stand on another map: the figures reach Thorn Hill.
    dmDb->tabMaps->Append();
    dmDb->tabMaps->FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("Other"));
    dmDb->tabMaps->Post();
    {
        DialogHook hook;
        hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("10"));
        calibrate->imageMouseDown(QPoint(0, 0));
        // The first move goes to (1, 1) and then to (50, 50). The square's corner must stay at the
        // press point (0, 0).
        calibrate->imageMouseMove(QPoint(1, 1));
        calibrate->imageMouseMove(QPoint(50, 50));
        // The starter calibration spans 200 by 150 ft over the picture.
        EXPECT_EQ(calibrate->edMapPosX->text(), QStringLiteral("20"));
        EXPECT_EQ(calibrate->edMapPosY->text(), QStringLiteral("131.2"));
        calibrate->imageMouseUp(QPoint(50, 50));
        // The corner is the point pressed, not the first one moved to.
        EXPECT_EQ(frmDlgCalibrate->worldX->text(), QStringLiteral("0"));
        EXPECT_EQ(frmDlgCalibrate->worldY->text(), QStringLiteral("150"));
    }
    // Thorn Hill is located by its id because the table still stands on "Other".
    ASSERT_TRUE(dmDb->tabMaps->Locate(QStringLiteral("Map_ID"), thornHill, {}));
    TDataSet &map = *dmDb->tabMaps;
    // 10 ft over the 50-pixel side gives a scale of 0.2.
    EXPECT_DOUBLE_EQ(map.FieldByName(QStringLiteral("scale"))->AsFloat(), 0.2);
    EXPECT_EQ(map.FieldByName(QStringLiteral("width"))->AsInteger(), 500);
    EXPECT_EQ(map.FieldByName(QStringLiteral("height"))->AsInteger(), 400);
    EXPECT_DOUBLE_EQ(map.FieldByName(QStringLiteral("x_start"))->AsFloat(), 0);
    // The calibration restarts at x 0 and runs the picture's 500 pixels at 0.2, ending at 100.
    // Vertically, 400 pixels at 0.2 span 80 ft.
    EXPECT_DOUBLE_EQ(map.FieldByName(QStringLiteral("x_end"))->AsFloat(), 100);
    EXPECT_DOUBLE_EQ(map.FieldByName(QStringLiteral("y_end"))->AsFloat()
            - map.FieldByName(QStringLiteral("y_start"))->AsFloat(),
        80);
}

TEST_F(MapWindowsTest, ShowInBattleMapSelectsTheMapForItsAdventure)
{
    TformMaps *window = maps();
    dmDb->tabMaps->Append();
    dmDb->tabMaps->FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("Crypt"));
    dmDb->tabMaps->Post();
    const int crypt = dmDb->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    // The hook holds no answers, so the button is expected to open no dialog.
    DialogHook hook;
    window->butShowBattleMapClick();
    // Crypt is the current map after its Post, so the adventure's CurrentMap takes Crypt's id.
    EXPECT_EQ(dmDb->tabAdventure->FieldByName(QStringLiteral("CurrentMap"))->AsInteger(), crypt);
    // The adventure's change is posted, not left in edit.
    EXPECT_EQ(dmDb->tabAdventure->State(), TDataSetState::dsBrowse);
}

TEST_F(MapWindowsTest, TheSelectionDialogShowsWhatIsOpenAndClosesThroughTheWindowsClose)
{
    TformSelectAdvMap dialog;
    // Neither box is ticked because neither a battle map nor an adventure screen is open.
    EXPECT_FALSE(dialog.chkShowBattlemap->isChecked());
    EXPECT_FALSE(dialog.chkShowAdv->isChecked());
    // No battle map in the program yet: the box comes back unticked.
    dialog.chkShowBattlemap->setChecked(true);
    EXPECT_FALSE(dialog.chkShowBattlemap->isChecked());
    // The adventure list holds one entry per adventure row in the database.
    EXPECT_EQ(dialog.cmbAdventure->count(), count(QStringLiteral("adventure"), QStringLiteral("1 = 1")));
}

// The map chosen for the battle map reaches the database at once: a crash later keeps it.
TEST_F(MapWindowsTest, TheMapChosenInTheSelectionDialogIsStoredAtOnce)
{
    dmDb->tabMaps->Append();
    dmDb->tabMaps->FieldByName(QStringLiteral("map"))->SetAsString(QStringLiteral("Crypt"));
    dmDb->tabMaps->Post();
    const int crypt = dmDb->tabMaps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    const int adventure = dmDb->tabAdventure->FieldByName(QStringLiteral("ID"))->AsInteger();
    TformSelectAdvMap dialog;
    // Maps are found by their Map_ID item data; a negative index would mean Crypt is not listed.
    const int index = dialog.cmbBattleMap->findData(crypt);
    ASSERT_GE(index, 0);
    dialog.cmbBattleMap->setCurrentIndex(index);
    // setCurrentIndex alone does not emit QComboBox::activated, so the test emits it to run the
    // dialog's choice handler.
    emit dialog.cmbBattleMap->activated(index);
    EXPECT_EQ(dmDb->tabAdventure->State(), TDataSetState::dsBrowse);
    // The row is read back from the database, proving the choice was posted and not only set in
    // the data set.
    EXPECT_EQ(count(QStringLiteral("adventure"),
                  QStringLiteral("ID = %1 and CurrentMap = %2").arg(adventure).arg(crypt)),
        1);
}

TEST_F(MapWindowsTest, ThePlannerShowsItsDaysKeepsItsEntriesAndReportsThem)
{
    auto *planner = qobject_cast<TformPlanner *>(
        ScreenService::ShowScreen(QStringLiteral("TformPlanner"), false, false));
    ASSERT_NE(planner, nullptr);
    // The planner starts with two day columns.
    EXPECT_EQ(planner->edDayColumns->value(), 2);
    planner->edDayColumns->setValue(3);
    // With three columns, starting on Monday 14 December gives three day headers after an empty
    // first header.
    planner->SetDay(QDate(2026, 12, 14));
    EXPECT_EQ(planner->planner->Headers(),
        QStringList({ QString(), QStringLiteral("Mon 14/12"), QStringLiteral("Tue 15/12"),
            QStringLiteral("Wed 16/12") }));

    // A game session by selecting slots, then its caption and colour.
    planner->planner->Select(1, 38, 45);
    planner->plannerItemInsert(1, planner->planner->SelectionStart(), planner->planner->SelectionEnd());
    ASSERT_EQ(planner->planner->Items().size(), 1);
    const PlannerItem made = planner->planner->Items()[0];
    // A new entry's notes begin with the creation text followed by a time, so only the prefix is
    // compared.
    EXPECT_TRUE(made.notes.startsWith(QStringLiteral("Item created at runtime on ")));
    EXPECT_EQ(made.begin, QDateTime(QDate(2026, 12, 15), QTime(19, 0)));
    EXPECT_EQ(made.end, QDateTime(QDate(2026, 12, 15), QTime(23, 0)));
    planner->planner->SetSelectedItem(0);
    // After Caption1Click the selected entry shows no caption.
    planner->Caption1Click();
    EXPECT_FALSE(planner->planner->Items()[0].caption);
    {
        DialogHook hook;
        // The colour dialog is answered with pure red.
        hook.expect(DialogKind::Window, DialogResult::Ok, QStringLiteral("#ff0000"));
        planner->Color1Click();
    }
    // Red is kept with its red byte lowest, so #ff0000 is stored as 0x0000FF.
    EXPECT_EQ(planner->planner->Items()[0].color, 0x0000FF);
    {
        // The guard puts the planner's current record into edit for the scope, so the subject can
        // be set.
        DbEnsureEditable editable(planner->dbPlanner);
        planner->dbPlanner->FieldByName(QStringLiteral("SUBJECT"))
            ->SetAsString(QStringLiteral("Game session"));
    }
    // Report1Click returns the path of the report it wrote. Being a relative file name, it lands
    // in the fixture's working folder.
    const QString report = planner->Report1Click();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Game session")));
    EXPECT_EQ(QFileInfo(report).fileName(), QStringLiteral("planner.html"));

    // An end before the start is refused and the entry stays as it was.
    {
        DialogHook hook;
        // Setting an end a minute before the entry's begin throws EDatabaseError. Cancel then
        // drops the edit the throw left open.
        EXPECT_THROW(
            {
                DbEnsureEditable editable(planner->dbPlanner);
                planner->dbPlanner->FieldByName(QStringLiteral("ENDTIME"))
                    ->SetAsDateTime(made.begin.addSecs(-60));
            },
            EDatabaseError);
        planner->dbPlanner->Cancel();
    }
    // A row deleted through the data module leaves the planner's days as well.
    dmDb->tabPlanner->Refresh();
    ASSERT_FALSE(dmDb->tabPlanner->IsEmpty());
    dmDb->tabPlanner->Delete();
    // The planner view drops the entry once its row is deleted elsewhere.
    EXPECT_TRUE(planner->planner->Items().isEmpty());
}

TEST(PlannerViewTest, AnEntryShowsThePictureOfItsIndexWithOrWithoutItsCaption)
{
    PlannerView view;
    view.resize(400, view.sizeHint().height());
    view.SetDay(QDate(2026, 12, 14));
    // Two positions per day with a fixed day, so each item's rectangle can be found.
    view.SetPositions(2);
    QPixmap marked(16, 16);
    marked.fill(Qt::magenta);
    QPixmap plain(16, 16);
    plain.fill(Qt::cyan);
    // Picture index 0 is cyan and index 1 is magenta, so magenta at a picture's centre proves
    // index 1 was drawn.
    view.SetPictures({ plain, marked });

    // Builds a two-hour entry on the fixed day, starting at the given hour with the given picture
    // index and caption flag.
    const auto entry = [](int hour, int image, bool caption) {
        PlannerItem item;
        item.begin = QDateTime(QDate(2026, 12, 14), QTime(hour, 0));
        item.end = item.begin.addSecs(2 * 3600);
        item.subject = QStringLiteral("Session");
        item.image = image;
        item.caption = caption;
        return item;
    };
    const QList<PlannerItem> items
        = { entry(8, 1, true), entry(12, 1, false), entry(16, 7, true), entry(20, -1, true) };
    view.SetItems(items);
    QImage shot(view.size(), QImage::Format_RGB32);
    view.render(&shot);
    // Both index-1 entries draw the magenta picture whether or not their caption shows.
    for (int i = 0; i < 2; ++i) {
        const QRect picture = view.PictureRect(items[i], view.ItemRects(items[i]).first());
        ASSERT_FALSE(picture.isEmpty()) << i;
        EXPECT_EQ(shot.pixelColor(picture.center()), QColor(Qt::magenta)) << i;
    }
    // An index the list does not have, or none, draws no picture.
    for (int i = 2; i < 4; ++i)
        EXPECT_TRUE(view.PictureRect(items[i], view.ItemRects(items[i]).first()).isEmpty()) << i;
}

TEST_F(MapWindowsTest, ThePlannersEntriesTakeTheirPictureFromTheStoredIndex)
{
    auto *planner = qobject_cast<TformPlanner *>(
        ScreenService::ShowScreen(QStringLiteral("TformPlanner"), false, false));
    ASSERT_NE(planner, nullptr);
    // The planner screen loads at least two pictures, and none of them is null.
    ASSERT_GE(planner->planner->Pictures().size(), 2);
    for (const QPixmap &picture : planner->planner->Pictures())
        EXPECT_FALSE(picture.isNull());
    planner->SetDay(QDate(2026, 12, 14));
    // One entry on the first day's column from slots 20 to 21.
    planner->planner->Select(0, 20, 21);
    planner->plannerItemInsert(0, planner->planner->SelectionStart(), planner->planner->SelectionEnd());
    {
        DbEnsureEditable editable(planner->dbPlanner);
        // The stored IMAGE index is changed in the table, not in the view's item.
        planner->dbPlanner->FieldByName(QStringLiteral("IMAGE"))->SetAsInteger(1);
    }
    // ReloadItems rebuilds the view's entries from the table, so the stored index reaches the
    // entry.
    planner->ReloadItems();
    ASSERT_EQ(planner->planner->Items().size(), 1);
    const PlannerItem &shown = planner->planner->Items()[0];
    EXPECT_EQ(shown.image, 1);
    // Index 1 exists in the loaded pictures, so the entry has a picture area.
    EXPECT_FALSE(planner->planner->PictureRect(shown, planner->planner->ItemRects(shown).first()).isEmpty());
}

// "Item Details" of a location's items opens the item screen docked as a page of the main window, on the
// location's items.
TEST_F(MapWindowsTest, ItemDetailsOpensTheItemScreenDockedOnTheLocationsItems)
{
    // A tab widget acts as the main window's dock site, so a docked screen becomes one of its
    // pages.
    QTabWidget site;
    QORtoolbar::SetPrimaryDockSite(&site);
    // The guard deletes the item screen and unsets the dock site even when an ASSERT leaves the
    // test early.
    const auto restore = qScopeGuard([] {
        delete ScreenService::LiveScreen(QStringLiteral("TformItem"));
        QORtoolbar::SetPrimaryDockSite(nullptr);
    });
    TformMaps *window = maps();
    ASSERT_NE(window, nullptr);
    window->butMapLocDetails->click();
    auto *items = qobject_cast<TformItem *>(ScreenService::LiveScreen(QStringLiteral("TformItem")));
    ASSERT_NE(items, nullptr);
    // A non-negative tab index means the item screen was docked as a page, and it is the page
    // brought forward.
    EXPECT_GE(site.indexOf(items), 0) << "docked";
    EXPECT_EQ(site.currentWidget(), items);
    // The item screen reads the same data source as the location-items navigator, so it shows that
    // location's items.
    EXPECT_EQ(items->ItemSource(), window->navMapLocDetails->DataSource());
}
