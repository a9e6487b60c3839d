/*
 * Builds and runs the maps window: a header with the adventure's name, a combo that sets the
 * adventure's current map, and the map's name; below it, the map picture and its buttons sit in a
 * splitter beside pages for the list, details, notes, creature groups and locations. Each map
 * action works on the data set behind MainSource, reached through Maps(), and most first check
 * that this set is active and stands on a record. Pictures enter through TakePicture, which the
 * add-map, paste and local load paths share. Calibration and the battle map are handed on to other
 * screens.
 */
#include "qordesk/campaign/screens/TformMaps.h"

#include "platform/db/EAbort.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBImage.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qordesk/campaign/MapPicture.h"
#include "qordesk/campaign/MapRecord.h"
#include "qordesk/campaign/screens/NoteEdit.h"
#include "qordesk/campaign/screens/MapPictureSources.h"
#include "qordesk/campaign/screens/TformAddMap.h"
#include "qordesk/campaign/screens/TformMapCalibrate.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/shell/MainActionButton.h"
#include "qordesk/shell/PictureOpenDialog.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

// Points at the live maps window. The constructor sets it; the forget callback and the destructor
// clear it, and the destructor does so only while it still points at that window.
TformMaps *formMaps = nullptr;

namespace {
using Controls = CreatureScreenControls;

// The shared maps source for this screen. When dmDb is absent, the fallback passed is null.
TDataSource *scrMaps()
{
    return Controls::shared(&TdmAccessDb::dsScrMaps, dmDb ? dmDb->dsMaps : nullptr);
}

TDataSource *scrAdventure()
{
    return Controls::shared(&TdmAccessDb::dsScrAdventure, dmDb ? dmDb->dsAdventure : nullptr);
}

// True when the set is active and has a current record. An empty set counts only while it is
// inserting, so an active but empty set in browse gives false, and picture actions then do
// nothing.
bool standsOnRecord(TDataSet *data)
{
    return data && data->Active() && (!data->IsEmpty() || data->State() == TDataSetState::dsInsert);
}

// Binds an edit to a field and names the control after that same field, so each detail edit can be
// found by its field name.
TDBEdit *edit(QWidget *parent, const char *field, TDataSource *source)
{
    return Controls::bound<TDBEdit>(parent, QLatin1String(field), source, QLatin1String(field));
}
} // namespace

// The base editor's main source is the maps source, and every MainSource() call below binds to it.
TformMaps::TformMaps(QWidget *parent)
    : RuleTableEditor(QStringLiteral("formMaps"), QStringLiteral("Maps"), scrMaps(), parent)
{
    formMaps = this;
    setForget([] { formMaps = nullptr; });
    resize(820, 600);
    addToolbarButtons({ "Close", "Dock", "Report:Adventure.htm", "Help:tutorial/MntMaps.html" });
    // The report would read "Adventure" like the main window's adventure screen beside it: it says that it
    // is the report.
    for (QAction *button : toolbar()->actions())
        if (button->text().startsWith(QLatin1String("Report:"))) {
            button->setIconText(button->iconText() + QStringLiteral(" Report"));
            button->setToolTip(button->iconText());
        }
    // The toolbar's Calibrate runs the same handler as the View/Calibrate button under the
    // picture.
    QAction *calibrate = toolbar()->addAction(QStringLiteral("Calibrate"));
    calibrate->setObjectName(QStringLiteral("tbCalibrate"));
    calibrate->setToolTip(QStringLiteral("Calibrate Map"));
    connect(calibrate, &QAction::triggered, this, &TformMaps::butMapCalibrateClick);
    MainActionButton::Offer(toolbar(), QStringLiteral("actAdventureShow"), QStringLiteral("Adventure"));
    MainActionButton::Offer(toolbar(), QStringLiteral("actGroupShow"), QStringLiteral("Groups"));

    // The base editor's navigator and pages take the names used in this window. The before-action
    // hook lets the insert button open the add-map dialog in place of a blank record.
    DBNavigator9 = navEditor;
    DBNavigator9->setObjectName(QStringLiteral("DBNavigator9"));
    DBNavigator9->SetBeforeAction(
        [this](TDBNavigator *, TNavigateBtn button) { DBNavigator9BeforeAction(button); });
    pagMap = pages;
    pagMap->setObjectName(QStringLiteral("pagMap"));

    // The adventure, its battle map and the map's name over everything.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("panHeader"));
    auto *form = new QFormLayout(header);
    // Shows the adventure's name and can't change it; the maps themselves are edited below.
    auto *adventureName = Controls::bound<TDBEdit>(
        header, QStringLiteral("edAdventure"), scrAdventure(), QStringLiteral("Name"));
    adventureName->SetReadOnly(true);
    form->addRow(QStringLiteral("For Adventure"), adventureName);
    // Lists this window's maps by their "map" field and writes the chosen Map_ID into the
    // adventure's CurrentMap field.
    cmbSelectMap = Controls::bound<TDBLookupComboBox>(
        header, QStringLiteral("cmbSelectMap"), scrAdventure(), QStringLiteral("CurrentMap"));
    cmbSelectMap->SetListSource(MainSource());
    cmbSelectMap->SetKeyField(QStringLiteral("Map_ID"));
    cmbSelectMap->SetListField(QStringLiteral("map"));
    form->addRow(QStringLiteral("Select Map"), cmbSelectMap);
    form->addRow(QStringLiteral("Map Name"),
        Controls::bound<TDBEdit>(header, QStringLiteral("edMapName"), MainSource(), QStringLiteral("map")));
    setHeader(header);

    // The picture with its buttons beside the pages.
    auto *picturePanel = new QWidget(this);
    picturePanel->setObjectName(QStringLiteral("panPicture"));
    auto *pictureLayout = new QVBoxLayout(picturePanel);
    // The picture control shows the current map's Bitmap field, stretched to its size.
    imgDbMap = Controls::bound<TDBImage>(
        picturePanel, QStringLiteral("imgDbMap"), MainSource(), QStringLiteral("Bitmap"));
    imgDbMap->SetStretch(true);
    imgDbMap->setMinimumSize(240, 200);
    imgDbMap->setFrameShape(QFrame::StyledPanel);
    pictureLayout->addWidget(imgDbMap, 1);
    auto *buttons = new QHBoxLayout;
    butDbMapLoad = Controls::button(QStringLiteral("Load"), "butDbMapLoad", picturePanel);
    butDbMapLoad->setToolTip(QStringLiteral("Load a BMP file"));
    butDbMapClear = Controls::button(QStringLiteral("Clear"), "butDbMapClear", picturePanel);
    butDbMapExport = Controls::button(QStringLiteral("Export"), "butDbMapExport", picturePanel);
    butDbMapExport->setToolTip(QStringLiteral("Export the current map to a file"));
    butPaste = Controls::button(QStringLiteral("Paste"), "butPaste", picturePanel);
    butPaste->setToolTip(QStringLiteral("Paste from the clipboard"));
    for (QPushButton *button : { butDbMapLoad, butDbMapClear, butDbMapExport, butPaste })
        buttons->addWidget(button);
    pictureLayout->addLayout(buttons);
    auto *moreButtons = new QHBoxLayout;
    butMapCalibrate = Controls::button(QStringLiteral("View/Calibrate"), "butMapCalibrate", picturePanel);
    butMapCalibrate->setToolTip(QStringLiteral("Calibrate map to get distance calculation"));
    butShowBattleMap
        = Controls::button(QStringLiteral("Show in BattleMap"), "butShowBattleMap", picturePanel);
    butShowBattleMap->setToolTip(QStringLiteral("Show this map in the BattleMap"));
    // An instant popup, so a click opens the menu at once. Each entry passes its own action to
    // menuItemAddMap, which picks the picture source from it.
    butAddMap = new QToolButton(picturePanel);
    butAddMap->setObjectName(QStringLiteral("butAddMap"));
    butAddMap->setText(QStringLiteral("Add Map"));
    butAddMap->setPopupMode(QToolButton::InstantPopup);
    menuAddMap = new QMenu(butAddMap);
    menuAddMap->setObjectName(QStringLiteral("menuAddMap"));
    const auto addEntry = [this](const char *name, const QString &caption) {
        QAction *entry = menuAddMap->addAction(caption);
        entry->setObjectName(QLatin1String(name));
        connect(entry, &QAction::triggered, this, [this, entry] { menuItemAddMap(entry); });
        return entry;
    };
    menuSelectFile = addEntry("menuSelectFile", QStringLiteral("Select File"));
    menuPasteClipboard = addEntry("menuPasteClipboard", QStringLiteral("Paste from Clipboard"));
    menuTileMapperImport = addEntry("menuTileMapperImport", QStringLiteral("Tile Mapper Import"));
    menuLeaveBlank = addEntry("menuLeaveBlank", QStringLiteral("(Leave Blank)"));
    butAddMap->setMenu(menuAddMap);
    for (QWidget *button : std::initializer_list<QWidget *> { butMapCalibrate, butShowBattleMap, butAddMap })
        moreButtons->addWidget(button);
    pictureLayout->addLayout(moreButtons);
    connect(butDbMapLoad, &QPushButton::clicked, this, &TformMaps::butDbMapLoadClick);
    connect(butDbMapClear, &QPushButton::clicked, this, &TformMaps::butDbMapClearClick);
    connect(butDbMapExport, &QPushButton::clicked, this, &TformMaps::butDbMapExportClick);
    connect(butPaste, &QPushButton::clicked, this, &TformMaps::butPasteClick);
    connect(butMapCalibrate, &QPushButton::clicked, this, &TformMaps::butMapCalibrateClick);
    connect(butShowBattleMap, &QPushButton::clicked, this, &TformMaps::butShowBattleMapClick);

    // The picture sits beside the pages.
    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("splMap"));
    auto *mainLayout = static_cast<QVBoxLayout *>(layout());
    const int at = mainLayout->indexOf(pagMap);
    mainLayout->removeWidget(pagMap);
    split->addWidget(picturePanel);
    split->addWidget(pagMap);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    mainLayout->insertWidget(at, split, 1);

    // The list page shows name, width, height and scale for each map.
    addListPage({ { "map", "Map", 200 }, { "width", "Width", 60 }, { "height", "Height", 60 },
        { "scale", "Scale", 60 } });
    pagMap->addTab(detailsPage(), QStringLiteral("Details"));
    // Each notes page holds one NoteEdit, named "mem" plus the field, bound to that field of the
    // current map.
    const auto notesPage = [this](const char *name, const char *field, const QString &title) {
        auto *page = new QWidget(pagMap);
        page->setObjectName(QLatin1String(name));
        (new QVBoxLayout(page))
            ->addWidget(Controls::bound<NoteEdit>(
                page, QStringLiteral("mem") + QLatin1String(field), MainSource(), QLatin1String(field)));
        pagMap->addTab(page, title);
    };
    notesPage("tabDMnotes", "DMnotes", QStringLiteral("DM Map Notes"));
    notesPage("tabPlayerNotes", "PlayerNotes", QStringLiteral("Player Map Notes"));
    pagMap->addTab(groupsPage(), QStringLiteral("Creature Groups"));
    tabMapLocations = locationsPage();
    pagMap->addTab(tabMapLocations, QStringLiteral("Locations"));
    ApplyDeveloperMode();
}

// Clears the global only if it still refers to this window; if another window has taken it over,
// that pointer is left alone.
TformMaps::~TformMaps()
{
    if (formMaps == this)
        formMaps = nullptr;
}

// The world edges: the upper-left row pairs x_start with y_end, and the lower-right row pairs
// x_end with y_start. So the picture's top edge carries y_end and its bottom edge carries y_start.
QWidget *TformMaps::detailsPage()
{
    auto *page = new QWidget(pagMap);
    page->setObjectName(QStringLiteral("tabDetails"));
    auto *layout = new QVBoxLayout(page);
    auto *world = new QGroupBox(QStringLiteral("World Coordinate Calibration"), page);
    world->setObjectName(QStringLiteral("grpCalibration"));
    auto *worldForm = new QFormLayout(world);
    auto *upperLeft = new QHBoxLayout;
    upperLeft->addWidget(edit(world, "x_start", MainSource()));
    upperLeft->addWidget(edit(world, "y_end", MainSource()));
    worldForm->addRow(QStringLiteral("From Upper Left"), upperLeft);
    auto *lowerRight = new QHBoxLayout;
    lowerRight->addWidget(edit(world, "x_end", MainSource()));
    lowerRight->addWidget(edit(world, "y_start", MainSource()));
    worldForm->addRow(QStringLiteral("To Lower Right"), lowerRight);
    worldForm->addRow(QStringLiteral("Scale (feet per pixel)"), edit(world, "scale", MainSource()));
    layout->addWidget(world);
    auto *bitmap = new QGroupBox(QStringLiteral("Bitmap"), page);
    bitmap->setObjectName(QStringLiteral("grpBitmap"));
    auto *bitmapForm = new QFormLayout(bitmap);
    bitmapForm->addRow(QStringLiteral("Width"), edit(bitmap, "width", MainSource()));
    bitmapForm->addRow(QStringLiteral("Height"), edit(bitmap, "height", MainSource()));
    layout->addWidget(bitmap);
    layout->addStretch(1);
    return page;
}

// Lists the creature groups of the current map from their own shared source. The description below
// follows the selected group.
QWidget *TformMaps::groupsPage()
{
    TDataSource *groups = Controls::shared(&TdmAccessDb::dsScrMapGroups, dmDb ? dmDb->dsMapGroups : nullptr);
    auto *page = new QWidget(pagMap);
    page->setObjectName(QStringLiteral("tabGroups"));
    auto *layout = new QVBoxLayout(page);
    QorDBgrid *grid = Controls::grid(
        page, "gridGroups", groups, { { "Name", "Name", 200, true }, { "EL", "EL", 50, true } });
    grid->setToolTip(QStringLiteral("Creature groups associated with the map"));
    layout->addWidget(grid, 1);
    auto *description = new QGroupBox(QStringLiteral("Group Description"), page);
    (new QVBoxLayout(description))
        ->addWidget(Controls::bound<NoteEdit>(
            description, QStringLiteral("memGroupDesc"), groups, QStringLiteral("desc")));
    layout->addWidget(description, 1);
    return page;
}

// A navigator and grid over the map's locations, with tabs for the selected location's details,
// notes and items. The items have their own navigator, grid and button.
QWidget *TformMaps::locationsPage()
{
    TDataSource *locations
        = Controls::shared(&TdmAccessDb::dsScrMapLocations, dmDb ? dmDb->dsMapLoc : nullptr);
    TDataSource *items = Controls::shared(&TdmAccessDb::dsScrMapEquip, dmDb ? dmDb->dsMapItems : nullptr);
    auto *page = new QWidget(pagMap);
    page->setObjectName(QStringLiteral("tabMapLocations"));
    auto *layout = new QVBoxLayout(page);
    DBNavigator34 = new TDBNavigator(page);
    DBNavigator34->setObjectName(QStringLiteral("DBNavigator34"));
    DBNavigator34->SetDataSource(locations);
    DBNavigator34->SetConfirmDelete(true);
    DBNavigator34->SetOnClick([this](TDBNavigator *, TNavigateBtn button) { DBNavigator34Click(button); });
    layout->addWidget(DBNavigator34);
    auto *split = new QSplitter(Qt::Vertical, page);
    split->addWidget(Controls::grid(page, "gridLocations", locations,
        { { "Name", "Name", 200 }, { "Loc_x", "X", 60 }, { "Loc_y", "Y", 60 }, { "Loc_z", "Z", 60 } }));
    pagLocation = new QTabWidget(split);
    pagLocation->setObjectName(QStringLiteral("pagLocation"));
    auto *details = new QWidget(pagLocation);
    details->setObjectName(QStringLiteral("tabLocDetails"));
    auto *form = new QFormLayout(details);
    edLocName
        = Controls::bound<TDBEdit>(details, QStringLiteral("edLocName"), locations, QStringLiteral("Name"));
    form->addRow(QStringLiteral("Name"), edLocName);
    form->addRow(QStringLiteral("X"), edit(details, "Loc_x", locations));
    form->addRow(QStringLiteral("Y"), edit(details, "Loc_y", locations));
    form->addRow(QStringLiteral("Z"), edit(details, "Loc_z", locations));
    TDBEdit *id = edit(details, "ID", locations);
    id->SetReadOnly(true);
    form->addRow(QStringLiteral("ID"), id);
    pagLocation->addTab(details, QStringLiteral("Details"));
    // Captures locations by reference, which works only because the lambda runs within this
    // function.
    const auto notes = [&](const char *name, const char *field, const QString &title) {
        auto *notesPage = new QWidget(pagLocation);
        notesPage->setObjectName(QLatin1String(name));
        (new QVBoxLayout(notesPage))
            ->addWidget(Controls::bound<NoteEdit>(
                notesPage, QStringLiteral("memLoc") + QLatin1String(field), locations, QLatin1String(field)));
        pagLocation->addTab(notesPage, title);
    };
    notes("tabLocPlayerNotes", "PlayerNotes", QStringLiteral("Player Notes"));
    notes("tabLocDMNotes", "DMnotes", QStringLiteral("DM Notes"));
    auto *itemsPage = new QWidget(pagLocation);
    itemsPage->setObjectName(QStringLiteral("tabLocItems"));
    auto *itemsLayout = new QVBoxLayout(itemsPage);
    auto *itemsButtons = new QHBoxLayout;
    navMapLocDetails = new TDBNavigator(itemsPage);
    navMapLocDetails->setObjectName(QStringLiteral("navMapLocDetails"));
    navMapLocDetails->SetDataSource(items);
    navMapLocDetails->SetConfirmDelete(true);
    // Takes over only insert. It opens the item selection, and Abort() then ends the navigator's
    // own insert, so no blank item row is left from the button.
    navMapLocDetails->SetBeforeAction([this](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        navMapLocDetailsClick(button);
        Abort();
    });
    itemsButtons->addWidget(navMapLocDetails);
    butMapLocDetails = Controls::button(QStringLiteral("Item Details"), "butMapLocDetails", itemsPage);
    connect(butMapLocDetails, &QPushButton::clicked, this, &TformMaps::butMapLocDetailsClick);
    itemsButtons->addWidget(butMapLocDetails);
    itemsButtons->addStretch(1);
    itemsLayout->addLayout(itemsButtons);
    QorDBgrid *itemsGrid = Controls::grid(
        itemsPage, "gridLocItems", items, { { "Name", "Name", 200, true }, { "Qty", "Qty", 50 } });
    itemsGrid->setToolTip(QStringLiteral("Items found at the location"));
    itemsLayout->addWidget(itemsGrid, 1);
    pagLocation->addTab(itemsPage, QStringLiteral("Items"));
    layout->addWidget(split, 1);
    return page;
}

// Null when the window has no main source, and every caller checks for that.
TDataSet *TformMaps::Maps() const
{
    return MainSource() ? MainSource()->DataSet() : nullptr;
}

// Any sender that is none of the first three entries, menuLeaveBlank included, adds a blank map.
void TformMaps::menuItemAddMap(QAction *sender)
{
    if (sender == menuSelectFile)
        AddMap(AddMapSource::File);
    else if (sender == menuPasteClipboard)
        AddMap(AddMapSource::Clipboard);
    else if (sender == menuTileMapperImport)
        AddMap(AddMapSource::TileMapper);
    else
        AddMap(AddMapSource::Blank);
}

// Needs an active maps set. It starts a new record unless one is already being inserted, and stops
// if the append fails. A cancelled file dialog returns an empty name, so it gives no picture, just
// as Blank does; the record then stays in insert, waiting for a name.
void TformMaps::AddMap(AddMapSource source)
{
    TDataSet *maps = Maps();
    if (!maps || !maps->Active())
        return;
    if (maps->State() != TDataSetState::dsInsert && !DataSetAction::run([maps] { maps->Append(); }))
        return;
    std::optional<MapPicture> picture;
    switch (source) {
    case AddMapSource::File: {
        const QString file = PictureOpenDialog::Choose(this);
        if (!file.isEmpty())
            picture = MapPicture::FromFile(file);
        break;
    }
    case AddMapSource::Clipboard:
        picture = MapPictureSources::FromClipboard();
        break;
    case AddMapSource::TileMapper:
        picture = MapPictureSources::FromTileMapper();
        break;
    case AddMapSource::Blank:
        break;
    }
    // The new map stays in insert for its name; a refused picture leaves it without one.
    if (picture)
        TakePicture(*picture);
}

// Only insert is taken over. Any pending edit or insert of a map is cancelled, the add-map dialog
// is shown, and Abort() stops the navigator from appending a record of its own.
void TformMaps::DBNavigator9BeforeAction(TNavigateBtn button)
{
    if (button != TNavigateBtn::nbInsert)
        return;
    TDataSet *maps = Maps();
    if (maps && maps->State() != TDataSetState::dsBrowse && maps->State() != TDataSetState::dsInactive)
        maps->Cancel();
    ShowAddMap();
    Abort();
}

// Stores the picture in the current map. A picture that failed to load is reported and gives false
// before the record is checked. With no record, it gives false with no message. A refusal from
// MapRecord::SetPicture is shown as a warning, and false is returned. So is an exception caught by
// DataSetAction::run, which gives false with no warning here.
bool TformMaps::TakePicture(const MapPicture &picture)
{
    TDataSet *maps = Maps();
    if (!picture.ok()) {
        Dialogs::warning(picture.error());
        return false;
    }
    if (!standsOnRecord(maps))
        return false;
    // Hands the control both the encoded and the decoded picture before the field is written.
    imgDbMap->KnowPicture(picture.png(), picture.image());
    QString refusal;
    if (!DataSetAction::run([&] { refusal = MapRecord::SetPicture(*maps, picture); }))
        return false;
    if (!refusal.isEmpty())
        Dialogs::warning(refusal);
    return refusal.isEmpty();
}

void TformMaps::butDbMapLoadClick()
{
    // The program's main window loads the map picture with its own picture-open dialog.
    if (formMain) {
        formMain->butDbMapLoadClick();
        return;
    }
    if (!standsOnRecord(Maps()))
        return;
    const QString file = PictureOpenDialog::Choose(this);
    if (!file.isEmpty())
        TakePicture(MapPicture::FromFile(file));
}

// Does nothing when there is no current record.
void TformMaps::butDbMapClearClick()
{
    TDataSet *maps = Maps();
    if (standsOnRecord(maps))
        DataSetAction::run([maps] { MapRecord::ClearPicture(*maps); });
}

// Writes into a "maps" folder under the manager's working directory, or under the current
// directory when there is no manager. An existing file is replaced only when the user confirms. A
// written path is reported. An empty result with an error is warned about, and one with no error
// shows nothing.
void TformMaps::butDbMapExportClick()
{
    TDataSet *maps = Maps();
    if (!maps)
        return;
    const QString folder
        = QDir(manager ? manager->WorkingDir() : QDir::currentPath()).filePath(QStringLiteral("maps"));
    QString error;
    const QString written = MapRecord::ExportPicture(
        *maps, folder,
        [](const QString &path) {
            return Dialogs::confirm(QStringLiteral("The file \"%1\" exists already. Replace it?")
                                        .arg(QDir::toNativeSeparators(path)));
        },
        &error);
    if (!written.isEmpty())
        Dialogs::information(
            QStringLiteral("The map picture was written to \"%1\".").arg(QDir::toNativeSeparators(written)));
    else if (!error.isEmpty())
        Dialogs::warning(error);
}

// Reads the clipboard before touching the data, so a clipboard without a picture adds no record. A
// record is appended only when the set is empty and in browse. If the picture is taken, pending
// changes are posted. If it is refused, a record this method appended is cancelled, so no empty
// map remains.
void TformMaps::butPasteClick()
{
    TDataSet *maps = Maps();
    if (!maps || !maps->Active())
        return;
    const MapPicture picture = MapPictureSources::FromClipboard();
    if (!picture.ok()) {
        Dialogs::warning(picture.error());
        return;
    }
    const bool appended = maps->IsEmpty() && maps->State() == TDataSetState::dsBrowse;
    if (appended && !DataSetAction::run([maps] { maps->Append(); }))
        return;
    if (TakePicture(picture) && maps->State() != TDataSetState::dsBrowse)
        DataSetAction::run([maps] { maps->Post(); });
    else if (appended && maps->State() == TDataSetState::dsInsert)
        maps->Cancel();
}

void TformMaps::butMapCalibrateClick()
{
    TformMapCalibrate::ShowAndExecute();
}

// Needs the adventure set and an active, non-empty maps set. Pending map changes are posted first,
// and the battle map is not shown if the post fails. The map's Map_ID is then stored in the
// adventure for the battle map before its command runs.
void TformMaps::butShowBattleMapClick()
{
    TDataSet *maps = Maps();
    TDataSet *adventure = scrAdventure() ? scrAdventure()->DataSet() : nullptr;
    if (!maps || !adventure || !maps->Active() || maps->IsEmpty())
        return;
    if (maps->State() != TDataSetState::dsBrowse && !DataSetAction::run([maps] { maps->Post(); }))
        return;
    const int map = maps->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
    if (!DataSetAction::run([&] { MapRecord::SelectForBattleMap(*adventure, map); }))
        return;
    // The battle map follows its adventure's current map once it is part of the program.
    if (!ProgramFrame::Current().ExecuteCommand(QStringLiteral("MapBattle")))
        NotBuiltYet("MapBattle (battle map window)");
}

// After a location is inserted, the details tab comes to the front and its name edit takes focus,
// ready for typing.
void TformMaps::DBNavigator34Click(TNavigateBtn button)
{
    if (button != TNavigateBtn::nbInsert)
        return;
    pagLocation->setCurrentIndex(0);
    ProgramFrame::Current().FocusControl(edLocName);
}

// Acts only on insert, with an items set present. An insert already open is cancelled before the
// item selection runs for that set.
void TformMaps::navMapLocDetailsClick(TNavigateBtn button)
{
    TDataSource *items = navMapLocDetails->DataSource();
    TDataSet *target = items ? items->DataSet() : nullptr;
    if (button != TNavigateBtn::nbInsert || !target)
        return;
    if (target->State() == TDataSetState::dsInsert)
        target->Cancel();
    ExecuteItemSelect(target);
}

// Opens the item editor on the items source of the current location.
void TformMaps::butMapLocDetailsClick()
{
    ScreenService::ShowItemEditor(navMapLocDetails->DataSource());
}
