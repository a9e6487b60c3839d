/*
 * Runs the map editor's main window and holds the state of one editing session. It owns the
 * tileset list, the palette model, the renderer and the MapDocument, which holds the map, the undo
 * history, the clipboards and the file name. The constructor creates the dialogs, loads the
 * tileset list and the first tileset, and builds the menus, tool bar, scrollable map view and
 * status line, then adds the palette window and a 100 ms timer. MapBox mouse events and window
 * keys drive painting, selection and the cell commands. Each edit takes an undo snapshot before it
 * changes the map and then marks the document modified. Every question goes through Prompts, which
 * is either the caller's or an owned DialogPrompts.
 */
#include "tilemap/screens/TForm1.h"

#include "tilemap/CellOperations.h"
#include "tilemap/DescriptionListing.h"
#include "tilemap/MapFile.h"
#include "tilemap/MapPainter.h"
#include "tilemap/screens/DialogPrompts.h"
#include "tilemap/screens/ListChoiceDialog.h"
#include "tilemap/screens/MapBox.h"
#include "tilemap/screens/TAddTilesetForm.h"
#include "tilemap/screens/TCommandsForm.h"
#include "tilemap/screens/TDoorForm.h"
#include "tilemap/screens/TGetMapName.h"
#include "tilemap/screens/TKvAbout.h"
#include "tilemap/screens/TPrintConfig.h"
#include "tilemap/screens/TTileDescForm.h"
#include "tilemap/screens/TTilesetForm.h"
#include "tilemap/screens/TYesNo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace {

// The scroll bars' logical extent: range plus page always comes to this value. At zoom 1 a bar
// position is a pixel offset of the 640-pixel map box.
constexpr int ViewExtent = 640;

// Tool buttons never take focus, so clicking one leaves the keyboard focus where it was, and the
// key commands keep working. A null icon shows the text instead.
QToolButton *toolButton(QWidget *parent, QHBoxLayout *layout, const char *name, const QString &hint,
    const QIcon &icon, const QString &text = QString())
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(34, 34);
    if (icon.isNull())
        button->setText(text);
    else
        button->setIcon(icon);
    layout->addWidget(button);
    return button;
}

// Draws the Selection Mode icon: a dashed dark red square on a transparent 24 × 24 pixmap.
QIcon selectGlyph()
{
    QPixmap glyph(24, 24);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(QPen(QColor(128, 0, 0), 2, Qt::DashLine));
    painter.drawRect(4, 4, 16, 16);
    return QIcon(glyph);
}

} // namespace

TForm1::TForm1(const QString &startDir, EditorPrompts *editorPrompts, QWidget *parent)
    : QMainWindow(parent)
    , document(tilesets, palette, renderer, startDir)
    , StartDir(startDir)
    , LastDir(startDir)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(MapDocument::CaptionBase);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint);
    move(50, 50);

    YesNo = new TYesNo(this);
    // Prompts always points at the active prompts: the given ones, or the owned DialogPrompts
    // built over this window's yes/no dialog, which ownPrompts keeps alive.
    if (editorPrompts) {
        Prompts = editorPrompts;
    } else {
        ownPrompts = std::make_unique<DialogPrompts>(*YesNo, this);
        Prompts = ownPrompts.get();
    }
    // The editor's dialogs are placed over it each time they open, wherever it stands then.
    KvAbout = new TKvAbout(this);
    TileDescForm = new TTileDescForm(*Prompts, this);
    NewTilesetForm = new ListChoiceDialog(QStringLiteral("NewTilesetForm"),
        QStringLiteral("Choose a Tileset..."), QString(), QStringLiteral("TilesetList"), this);
    CommandsForm = new TCommandsForm(this);
    PrintConfig = new TPrintConfig(this);
    GetMapName = new TGetMapName(this);
    DoorForm = new TDoorForm(this);
    AddTilesetForm = new TAddTilesetForm(*Prompts, StartDir, this);

    // Palette messages go through the same prompts as every other message.
    palette.setMessageSink([this](const QString &text) { prompts().message(text); });
    const TilesetListResult listed = tilesets.load(StartDir);
    // A failed tileset list is reported and construction goes on. With no tilesets, no tileset is
    // loaded.
    if (!listed.ok)
        prompts().message(listed.message);
    if (tilesets.count() > 0)
        palette.LoadTileset(tilesets, StartDir, 0);
    // The renderer takes its layer count and door marks from whichever tileset the palette now
    // holds.
    renderer.LayerCount = palette.LayerCount;
    renderer.doors.PlaceDoorMarks(palette.TilesetIndex);
    // The About picture is read from the current directory only when it exists there. A file that
    // exists but cannot be read is reported.
    const QString aboutPicture = QDir::current().filePath(QStringLiteral("TESSELLOR.BMP"));
    if (QFileInfo::exists(aboutPicture) && !KvAbout->loadPicture(aboutPicture))
        prompts().message(QStringLiteral("Cannot read the picture \"%1\".").arg(aboutPicture));

    buildMenus();
    buildToolBar();

    panMid = new QWidget;
    panMid->setObjectName(QStringLiteral("panMid"));
    panMid->setMinimumSize(160, 160);
    mapBox = new MapBox(*this, panMid);
    // The window's resize comes before its layout has given the panel its new size.
    panMid->installEventFilter(this);
    XScroll = new QScrollBar(Qt::Horizontal);
    XScroll->setObjectName(QStringLiteral("XScroll"));
    YScroll = new QScrollBar(Qt::Vertical);
    YScroll->setObjectName(QStringLiteral("YScroll"));
    // Until FitScrollBars sees real sizes, both bars stay disabled on a placeholder range.
    for (QScrollBar *bar : { XScroll, YScroll }) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 128);
        bar->setPageStep(50);
        bar->setSingleStep(4);
        bar->setEnabled(false);
    }
    // Moves of a scroll bar pass force = true, so a zoomed view schedules a redraw of the newly
    // visible cells.
    connect(XScroll, &QScrollBar::valueChanged, this, [this] { ScrollX(true); });
    connect(YScroll, &QScrollBar::valueChanged, this, [this] { ScrollY(true); });
    auto *central = new QWidget;
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(panMid, 0, 0);
    grid->addWidget(YScroll, 0, 1);
    grid->addWidget(XScroll, 1, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
    buildStatusLine();
    // Opens with the design's client area below the menu bar, and never grows larger than the whole map
    // at zoom 1 needs; the window's hint counts the view at its least size.
    const QSize design(660, 722 + menuBar()->sizeHint().height());
    const QSize hint = sizeHint();
    // The maximum height adds what the map box needs beyond the panel's 160-pixel minimum. A
    // 640-pixel map box adds 480 pixels to the size hint.
    const QSize wholeMap(qMax(hint.width(), mapBox->width() + YScroll->sizeHint().width()),
        hint.height() + mapBox->height() - panMid->minimumHeight());
    setMaximumSize(wholeMap.expandedTo(design));
    resize(design);

    // The palette window is made after the resize so it can stand 20 pixels right of this window's
    // final frame.
    TilesetForm = new TTilesetForm(*this, this);
    TilesetForm->move(x() + frameGeometry().width() + 20, y());

    // Each tick lets timerTimer count down a pending redraw.
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &TForm1::timerTimer);
    timer.start();

    // Starts on an empty map drawn with grid lines, in Normal Draw mode.
    renderer.setGrid(true);
    document.map.reset();
    renderer.DrawMap(document.map);
    Label1->setText(QStringLiteral("Normal Draw"));
}

TForm1::~TForm1() = default;

// --- Building the window ---

void TForm1::buildMenus()
{
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    buildFileMenuTilesets();

    QMenu *view = menuBar()->addMenu(QStringLiteral("View"));
    // Each view item starts checked, and its handler reads the check state when the user toggles
    // it.
    auto check = [this, view](const char *name, const QString &caption, const QString &keys,
                     void (TForm1::*handler)()) {
        QAction *item = view->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        item->setChecked(true);
        if (!keys.isEmpty())
            item->setShortcut(QKeySequence(keys));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    ViewGrid = check("ViewGrid", QStringLiteral("Grid"), QStringLiteral("Ctrl+G"), &TForm1::ViewGridClick);
    ViewDoors
        = check("ViewDoors", QStringLiteral("Doors"), QStringLiteral("Ctrl+D"), &TForm1::ViewDoorsClick);
    ViewLabels
        = check("ViewLabels", QStringLiteral("Labels"), QStringLiteral("Ctrl+L"), &TForm1::ViewLabelsClick);
    TilesetSizeItem
        = check("TilesetSizeItem", QStringLiteral("Large Tileset"), QString(), &TForm1::TilesetSizeItemClick);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    // The Commands window is placed only when it is hidden, so a window already open stays where
    // the user put it.
    connect(help->addAction(QStringLiteral("Commands...")), &QAction::triggered, this, [this] {
        if (!CommandsForm->isVisible())
            CommandsForm->move(x() + 100, y() + 100);
        CommandsForm->show();
        CommandsForm->raise();
    });
    // The About box is placed over the window each time and shown modally through the prompts.
    connect(help->addAction(QStringLiteral("&About")), &QAction::triggered, this, [this] {
        KvAbout->move(x() + 200, y() + 200);
        prompts().exec(*KvAbout);
    });

    // The map's context menu. The description and region items start disabled; a right click, a
    // copy, a selection or a cut turns them on.
    MapMenu = new QMenu(this);
    MapMenu->setObjectName(QStringLiteral("MapMenu"));
    auto item = [this](const char *name, const QString &caption, const QString &keys, bool enabled,
                    std::function<void()> handler) {
        QAction *action = MapMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // The keys are the editor's own key commands; the menu only shows them.
        if (!keys.isEmpty())
            action->setText(
                caption + QLatin1Char('\t') + QKeySequence(keys).toString(QKeySequence::NativeText));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(handler));
        return action;
    };
    DescItem = item("DescItem", QStringLiteral("Describe..."), QString(), true, [this] { DescItemClick(); });
    CutDesc = item("CutDesc", QStringLiteral("Cut Description"), QStringLiteral("Ctrl+Alt+X"), false,
        [this] { CutDescClick(); });
    CopyDesc = item("CopyDesc", QStringLiteral("Copy Description"), QStringLiteral("Ctrl+Alt+C"), false,
        [this] { CopyDescClick(); });
    PasteDesc = item("PasteDesc", QStringLiteral("Paste Description"), QStringLiteral("Ctrl+Alt+V"), false,
        [this] { PasteDescClick(); });
    MapMenu->addSeparator();
    DoorItem = item("DoorItem", QStringLiteral("Doors..."), QString(), true, [this] { DoorItemClick(); });
    MapMenu->addSeparator();
    CutRegion = item("CutRegion", QStringLiteral("Cut Region"), QStringLiteral("Ctrl+X"), false,
        [this] { CutRegionClick(true); });
    CopyRegion = item("CopyRegion", QStringLiteral("Copy Region"), QStringLiteral("Ctrl+C"), false,
        [this] { CutRegionClick(false); });
    PasteRegion = item("PasteRegion", QStringLiteral("Paste Region"), QStringLiteral("Ctrl+V"), false,
        [this] { PasteRegionClick(); });
    MapMenu->addSeparator();
    item("LRotate", QStringLiteral("Rotate Tile Left"), QString(), true, [this] { RotateClick(false); });
    item("RRotate", QStringLiteral("Rotate Tile Right"), QString(), true, [this] { RotateClick(true); });
}

// Rebuilds the whole File menu, including the fixed commands, so a tileset added later gets its
// own New item. Item i starts a new map from tileset i.
void TForm1::buildFileMenuTilesets()
{
    fileMenu->clear();
    // The old items were deleted with the menu's clear, so their pointers are dropped here too.
    tilesetItems.clear();
    addTilesetItem = fileMenu->addAction(QStringLiteral("Add Tileset..."));
    addTilesetItem->setObjectName(QStringLiteral("AddTileset"));
    connect(addTilesetItem, &QAction::triggered, this, &TForm1::AddTilesetClick);
    const QStringList names = tilesets.TilesetNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = fileMenu->addAction(QStringLiteral("New ") + names[i]);
        item->setObjectName(QStringLiteral("Tileset%1").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { NewClick(i); });
        tilesetItems << item;
    }
    auto add = [this](const char *name, const QString &caption, const QString &keys,
                   std::function<void()> handler) {
        QAction *item = fileMenu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        if (!keys.isEmpty())
            item->setShortcut(QKeySequence(keys));
        connect(item, &QAction::triggered, this, std::move(handler));
    };
    add("Open1", QStringLiteral("&Open..."), QString(), [this] { Open1Click(); });
    add("Save1", QStringLiteral("&Save"), QStringLiteral("Ctrl+S"), [this] { Save1Click(SaveKind::Plain); });
    add("SaveAs1", QStringLiteral("Save &As..."), QString(), [this] { Save1Click(SaveKind::SaveAs); });
    add("Export1", QStringLiteral("&Export..."), QString(), [this] { Export1Click(); });
    add("Print1", QStringLiteral("&Print..."), QString(), [this] { Print1Click(); });
    add("Exit1", QStringLiteral("E&xit"), QStringLiteral("Ctrl+Q"), [this] { close(); });
}

void TForm1::buildToolBar()
{
    auto *panTop = new QWidget;
    panTop->setObjectName(QStringLiteral("panTop"));
    panTop->setFixedHeight(41);
    auto *bar = new QHBoxLayout(panTop);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    const QStyle *look = style();
    connect(toolButton(
                panTop, bar, "NewButton", QStringLiteral("New..."), look->standardIcon(QStyle::SP_FileIcon)),
        &QToolButton::clicked, this, &TForm1::NewButtonClick);
    connect(toolButton(panTop, bar, "OpenButton", QStringLiteral("Open..."),
                look->standardIcon(QStyle::SP_DialogOpenButton)),
        &QToolButton::clicked, this, &TForm1::Open1Click);
    SaveButton = toolButton(panTop, bar, "SaveButton", QStringLiteral("Save..."),
        look->standardIcon(QStyle::SP_DialogSaveButton));
    SaveButton->setEnabled(false);
    connect(SaveButton, &QToolButton::clicked, this, [this] { Save1Click(SaveKind::Plain); });
    connect(
        toolButton(panTop, bar, "ExportButton", QStringLiteral("Export..."), QIcon(), QStringLiteral("Exp")),
        &QToolButton::clicked, this, &TForm1::Export1Click);
    connect(
        toolButton(panTop, bar, "PrintButton", QStringLiteral("Print..."), QIcon(), QStringLiteral("Prn")),
        &QToolButton::clicked, this, &TForm1::Print1Click);
    bar->addSpacing(8);
    UndoButton = toolButton(
        panTop, bar, "UndoButton", QStringLiteral("Undo"), look->standardIcon(QStyle::SP_ArrowBack));
    RedoButton = toolButton(
        panTop, bar, "RedoButton", QStringLiteral("Redo"), look->standardIcon(QStyle::SP_ArrowForward));
    UndoButton->setEnabled(false);
    RedoButton->setEnabled(false);
    connect(UndoButton, &QToolButton::clicked, this, &TForm1::UndoButtonClick);
    connect(RedoButton, &QToolButton::clicked, this, &TForm1::RedoButtonClick);
    bar->addSpacing(8);
    ZoomInButton
        = toolButton(panTop, bar, "ZoomInButton", QStringLiteral("Zoom In"), QIcon(), QStringLiteral("+"));
    ZoomOutButton
        = toolButton(panTop, bar, "ZoomOutButton", QStringLiteral("Zoom Out"), QIcon(), QStringLiteral("-"));
    ZoomOutButton->setEnabled(false);
    // The zoom and rotate buttons reuse the key commands, so a button acts exactly as its key
    // does.
    connect(ZoomInButton, &QToolButton::clicked, this, [this] { FormKeyPress(u'+'); });
    connect(ZoomOutButton, &QToolButton::clicked, this, [this] { FormKeyPress(u'-'); });
    connect(toolButton(panTop, bar, "RedrawButton", QStringLiteral("Refresh Image"),
                look->standardIcon(QStyle::SP_BrowserReload)),
        &QToolButton::clicked, this, &TForm1::DrawMap);
    connect(toolButton(panTop, bar, "SelectButton", QStringLiteral("Selection Mode"), selectGlyph()),
        &QToolButton::clicked, this, &TForm1::SelectButtonClick);
    bar->addStretch();
    connect(
        toolButton(panTop, bar, "RotLeftButton", QStringLiteral("Rotate Left"), QIcon(), QStringLiteral("<")),
        &QToolButton::clicked, this, [this] { FormKeyPress(u','); });
    connect(toolButton(
                panTop, bar, "RotRightButton", QStringLiteral("Rotate Right"), QIcon(), QStringLiteral(">")),
        &QToolButton::clicked, this, [this] { FormKeyPress(u'.'); });
    PreviewImage = new QLabel(panTop);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setFixedSize(40, 38);
    bar->addWidget(PreviewImage);
    QToolBar *tools = addToolBar(QStringLiteral("Tools"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->addWidget(panTop);
}

void TForm1::buildStatusLine()
{
    auto *panBottom = new QWidget;
    panBottom->setObjectName(QStringLiteral("panBottom"));
    panBottom->setFixedHeight(28);
    auto *line = new QHBoxLayout(panBottom);
    line->setContentsMargins(6, 2, 6, 2);
    Label1 = new QLabel(panBottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Label1->setFont(bold);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    XTile = new QLabel(QStringLiteral("000"), panBottom);
    XTile->setObjectName(QStringLiteral("XTile"));
    XTile->setFont(fixed);
    YTile = new QLabel(QStringLiteral("000"), panBottom);
    YTile->setObjectName(QStringLiteral("YTile"));
    YTile->setFont(fixed);
    line->addWidget(Label1);
    line->addStretch();
    line->addWidget(new QLabel(QStringLiteral("Tile:"), panBottom));
    line->addWidget(XTile);
    line->addWidget(YTile);
    auto *central = centralWidget();
    // Needs the central widget and its grid already in place; the status line fills the third row
    // across both columns.
    static_cast<QGridLayout *>(central->layout())->addWidget(panBottom, 2, 0, 1, 2);
}

// --- State shown in the window ---

void TForm1::setModified()
{
    // Any edit enables Save; only a successful save or an undo update turns it back off.
    document.Modified = true;
    SaveButton->setEnabled(true);
}

// The usual end of an edit: modified, undo buttons refreshed, and the map box repainted.
void TForm1::editDone()
{
    setModified();
    updateUndoButtons();
    showMapBox();
}

void TForm1::updateUndoButtons()
{
    UndoButton->setEnabled(document.history.canUndo());
    RedoButton->setEnabled(document.history.canRedo());
    SaveButton->setEnabled(document.Modified);
}

void TForm1::updateCaption()
{
    setWindowTitle(document.Caption);
}

void TForm1::showMapBox()
{
    mapBox->update();
}

int TForm1::selectedTile() const
{
    return palette.selectedTile();
}

int TForm1::selectedRotation() const
{
    return palette.selectedRotation();
}

// The renderer draws the cursor for the palette's current layer and tile. The returned picture is
// scaled to the 40 × 38 preview beside the tool buttons.
void TForm1::drawCursorAt(int x, int y)
{
    renderer.CurLayer = palette.CurLayer;
    const int sheet = MapRenderer::sheetOfLayer(palette.CurLayer);
    const QImage preview = renderer.DrawCursor(document.map, x, y, sheet, selectedTile(), selectedRotation());
    PreviewImage->setPixmap(QPixmap::fromImage(preview.scaled(40, 38)));
}

// The selection is held in map cells; the frame is drawn in view cells, so the scroll origin is
// subtracted from each edge.
void TForm1::redrawSelectionFrame()
{
    renderer.DrawSelectionFrame(SelLeft - renderer.ScrollCol, SelTop - renderer.ScrollRow,
        SelRight - renderer.ScrollCol, SelBottom - renderer.ScrollRow);
}

void TForm1::DrawMap()
{
    renderer.CurLayer = palette.CurLayer;
    renderer.DrawMap(document.map);
    if (SelectionShown)
        redrawSelectionFrame();
    ++redrawCount;
    showMapBox();
}

// A change in the palette drops any shown selection, so Cut and Copy Region are disabled until a
// new one is made.
void TForm1::paletteChanged()
{
    SelectionShown = false;
    CutRegion->setEnabled(false);
    CopyRegion->setEnabled(false);
    Label1->setText(palette.modeLabel);
    renderer.CurLayer = palette.CurLayer;
    DrawMap();
}

QString TForm1::directoryOf(const QString &path) const
{
    return QFileInfo(path).absolutePath();
}

// --- File commands ---

bool TForm1::askToSave()
{
    // An unmodified map needs no question.
    if (!document.Modified)
        return true;
    return saveAsAnswered(prompts().askToSave(QStringLiteral("Save Changes to Current Map?"),
        QStringLiteral("Yes, Save"), QStringLiteral("Discard Changes")));
}

// Save counts as done only when the map is no longer modified afterwards. A cancelled or failed
// save gives false, so the caller's New, Open or close goes no further.
bool TForm1::saveAsAnswered(EditorPrompts::SaveAnswer answer)
{
    if (answer == EditorPrompts::SaveAnswer::Cancel)
        return false;
    if (answer == EditorPrompts::SaveAnswer::Discard)
        return true;
    Save1Click(SaveKind::Plain);
    return !document.Modified;
}

void TForm1::AddTilesetClick()
{
    if (prompts().exec(*AddTilesetForm) != QDialog::Accepted)
        return;
    // The record stays in the list and the menu for this run even when the file cannot take it.
    const TilesetListResult added
        = tilesets.add(StartDir, AddTilesetForm->NameText->text(), AddTilesetForm->layerFiles());
    // Cleared after every accepted use, so the next Add Tileset opens blank.
    AddTilesetForm->clearFields();
    buildFileMenuTilesets();
    if (!added.ok)
        prompts().message(added.message);
}

void TForm1::NewClick(int tilesetIndex)
{
    if (!askToSave())
        return;
    if (!tilesets.isIndex(tilesetIndex)) {
        prompts().message(QStringLiteral("Error: could not select this tileset"));
        return;
    }
    document.newMap(tilesetIndex);
    // Doors are offered only for maps made from a tileset after the first in the list.
    DoorItem->setEnabled(tilesetIndex > 0);
    SelectionShown = false;
    updateCaption();
    updateUndoButtons();
    TilesetForm->FormShow();
    Label1->setText(palette.modeLabel);
    DrawMap();
}

void TForm1::NewButtonClick()
{
    if (!askToSave())
        return;
    NewTilesetForm->move(x() + 100, y() + 100);
    NewTilesetForm->fill(tilesets.TilesetNames());
    if (prompts().exec(*NewTilesetForm) != QDialog::Accepted)
        return;
    // A dialog accepted with no row gives -1, which is checked like any other index.
    const int i = NewTilesetForm->chosenRow();
    if (!tilesets.isIndex(i)) {
        prompts().message(QStringLiteral("Error: Could not open this Tileset."));
        return;
    }
    // Unlike a New item from the File menu, this path makes a filled map.
    document.newFilledMap(i);
    SelectionShown = false;
    updateCaption();
    updateUndoButtons();
    TilesetForm->FormShow();
    Label1->setText(palette.modeLabel);
    DrawMap();
}

void TForm1::Open1Click()
{
    if (!askToSave())
        return;
    const QString path = prompts().openFileName(MapFile::FileFilter, LastDir);
    if (path.isEmpty())
        return;
    // The folder is remembered even when the file turns out not to exist.
    LastDir = directoryOf(path);
    if (!QFileInfo::exists(path)) {
        // The map in memory keeps its own file: a later plain Save must not write it to this path.
        prompts().message(MapFile::CannotOpen);
        return;
    }
    // An older single-layer map is converted only when the user agrees; left alone, it is not opened.
    const MapReadResult result = document.open(path, [this] {
        return prompts().confirm(
            MapFile::SingleLayerQuestion, MapFile::SingleLayerUpdate, MapFile::SingleLayerLeave);
    });
    // A declined conversion ends the open silently; the current map stays.
    if (result.declined)
        return;
    if (!result.ok) {
        // A failure without its own text gets the general cannot-open message.
        prompts().message(result.message.isEmpty() ? MapFile::CannotOpen : result.message);
        return;
    }
    // Warnings are shown one at a time, only after the map has opened.
    for (const QString &warning : result.warnings)
        prompts().message(warning);
    SelectionShown = false;
    updateCaption();
    updateUndoButtons();
    TilesetForm->FormShow();
    Label1->setText(palette.modeLabel);
    DrawMap();
}

void TForm1::Save1Click(SaveKind kind)
{
    // The name and the file asked for become the map's only once it is saved under them: a cancelled
    // question or a refused name leaves the map, its file and its caption as they were.
    QString name = document.MapName;
    QString path = document.FileName;
    // A refused name is refused when it is typed, before the file is asked for, and asked for again until
    // one will do or the user gives up.
    auto askName = [this, &name] {
        for (;;) {
            if (prompts().exec(*GetMapName) != QDialog::Accepted)
                return false;
            name = GetMapName->MapName->text();
            if (!MapFile::isRefusedMapName(name))
                return true;
            prompts().message(MapFile::refusedNameMessage());
        }
    };
    // Save As, or a map never saved, asks for the name first and then the file. A plain save of a
    // map that has a file but no name asks only for the name.
    if (kind == SaveKind::SaveAs || path.isEmpty()) {
        if (!askName())
            return;
        path = prompts().saveFileName(
            QStringLiteral("Save Map"), MapFile::FileFilter, QStringLiteral("kvm"), LastDir, true);
        if (path.isEmpty())
            return;
    } else if (name.isEmpty()) {
        if (!askName())
            return;
    }
    // A map that holds a refused name already is asked for another; otherwise every Save would only
    // repeat the refusal.
    if (MapFile::isRefusedMapName(name)) {
        prompts().message(MapFile::refusedNameMessage());
        if (!askName())
            return;
    }
    // std::exchange puts the new name, file and caption in place for the save and keeps the old
    // ones. A name "Cave" gives the caption CaptionBase + ": Cave".
    const QString keptName = std::exchange(document.MapName, name);
    const QString keptFile = std::exchange(document.FileName, path);
    const QString keptCaption
        = std::exchange(document.Caption, MapDocument::CaptionBase + QStringLiteral(": ") + name);
    const MapWriteResult written = document.save();
    // On failure, all three values go back, so the window and any later plain Save still use the
    // map's earlier file.
    if (!written.ok) {
        document.MapName = keptName;
        document.FileName = keptFile;
        document.Caption = keptCaption;
        prompts().message(written.message.isEmpty() ? MapFile::CannotUse : written.message);
        return;
    }
    updateCaption();
    // The next file dialog opens in the folder the map was saved to.
    LastDir = directoryOf(document.FileName);
    SaveButton->setEnabled(false);
}

bool TForm1::FormCloseQuery()
{
    if (!document.Modified)
        return true;
    return saveAsAnswered(prompts().askToSave(QStringLiteral("Would you like to save your map before exiting?"),
        QStringLiteral("Yes, Save"), QStringLiteral("No, Discard")));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A cancelled or failed save keeps the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    TilesetForm->hide();
    CommandsForm->hide();
    event->accept();
    // A window that is only hidden on close keeps its timer running for its next showing.
    if (!hideOnClose)
        timer.stop();
}

// --- Undo, view and modes ---

void TForm1::UndoButtonClick()
{
    // With nothing to undo, nothing changes and nothing is redrawn.
    if (!document.undo())
        return;
    SelectionShown = false;
    updateUndoButtons();
    DrawMap();
}

void TForm1::RedoButtonClick()
{
    if (!document.redo())
        return;
    SelectionShown = false;
    updateUndoButtons();
    DrawMap();
}

// Selection mode leaves any selection already shown in place.
void TForm1::SelectButtonClick()
{
    palette.DrawMode = PaletteModel::SelectionMode;
    palette.StructureMode = false;
    Label1->setText(QStringLiteral("Select Region"));
}

void TForm1::ViewGridClick()
{
    renderer.setGrid(ViewGrid->isChecked());
    DrawMap();
}

void TForm1::ViewDoorsClick()
{
    renderer.ShowDoors = ViewDoors->isChecked();
    DrawMap();
}

void TForm1::ViewLabelsClick()
{
    renderer.ShowLabels = ViewLabels->isChecked();
    DrawMap();
}

void TForm1::TilesetSizeItemClick()
{
    // Checked means the large palette, at scale 2; unchecked means scale 1.
    TilesetForm->setScale(TilesetSizeItem->isChecked() ? 2 : 1);
}

// --- Scrolling and the deferred redraw ---

void TForm1::FitScrollBars()
{
    const int cell = renderer.CellSize();
    // Nothing is fitted until the map box, the panel and the cell all have a size.
    if (mapBox->width() < 1 || mapBox->height() < 1 || cell < 1)
        return;
    auto fit = [cell](QScrollBar *bar, int panel) {
        // The page is the share of the 640 extent that the panel shows. With CellSize 40 and a
        // 480-pixel panel: 640 × 480 / 1280 = 240, so the range is 0 to 400. A panel as wide as
        // the whole map gets the full 640 and no bar.
        const int page = qMin(ViewExtent, ViewExtent * panel / (cell * 32));
        // Signals are blocked so that changing the range does not run a forced scroll; the ScrollX
        // and ScrollY calls below place the view instead.
        bar->blockSignals(true);
        bar->setRange(0, ViewExtent - page);
        bar->setPageStep(qMax(page, 1));
        bar->setSingleStep(ViewExtent / 32);
        const bool needed = page < ViewExtent;
        // A bar that is not needed keeps no position: it would move the view when it comes back.
        if (!needed)
            bar->setValue(0);
        bar->blockSignals(false);
        bar->setVisible(needed);
        bar->setEnabled(needed);
    };
    fit(XScroll, panMid->width());
    fit(YScroll, panMid->height());
    // Unforced calls place the view without requesting a redraw; zoomBy and resizeEvent arrange
    // their own.
    ScrollX(false);
    ScrollY(false);
}

void TForm1::ScrollX(bool force)
{
    scroll(Qt::Horizontal, force);
}

void TForm1::ScrollY(bool force)
{
    scroll(Qt::Vertical, force);
}

void TForm1::scroll(Qt::Orientation direction, bool force)
{
    const bool horizontal = direction == Qt::Horizontal;
    // Each direction has its own busy flag, so a horizontal correction does not block a vertical
    // scroll.
    bool &busy = horizontal ? scrollingX : scrollingY;
    // The scroll bar's change event comes again while its position is corrected.
    if (busy)
        return;
    busy = true;
    const QScrollBar *bar = horizontal ? XScroll : YScroll;
    int &first = horizontal ? renderer.ScrollCol : renderer.ScrollRow;
    // A disabled bar counts as position 0.
    const int position = bar->isEnabled() ? bar->value() : 0;
    const int panel = horizontal ? panMid->width() : panMid->height();
    int offset = 0;
    if (renderer.Zoom != 1) {
        // The bar's whole range maps onto the first cells that keep the panel filled, so the end of the
        // bar shows cell 31.
        const int last = qMax(0, TileMap::Size - panel / renderer.CellSize());
        // For example, with a 32-cell map, CellSize 40 and a 480-pixel panel, 12 cells are visible
        // and last is 20. A position of 200 on a 400 maximum shows cells 10 onward.
        first = bar->maximum() > 0 ? qBound(0, position * last / bar->maximum(), last) : 0;
    } else {
        // The whole map is drawn and the view itself moves under the panel.
        first = 0;
        offset = -position;
    }
    // Only the coordinate of this direction changes; the map box keeps its place on the other
    // axis.
    mapBox->move(horizontal ? offset : mapBox->x(), horizontal ? mapBox->y() : offset);
    // Zoomed, the drawn cells depend on the first visible row or column, so a forced scroll needs
    // a redraw. At zoom 1, moving the map box is enough.
    if (force && renderer.Zoom != 1)
        RequestRedraw(1);
    busy = false;
}

void TForm1::RequestRedraw(int ticks)
{
    RedrawPending = true;
    // Requests merge: the longer delay wins, and any number of requests give one DrawMap.
    RedrawDelay = qMax(RedrawDelay, ticks);
}

void TForm1::timerTimer()
{
    if (!RedrawPending)
        return;
    // The delay counts down once per 100 ms tick, and the map is drawn on the tick that finds it
    // at zero or below. RequestRedraw(3) draws on the fourth tick, and RequestRedraw(1) on the
    // second.
    const int old = RedrawDelay--;
    if (old <= 0) {
        RedrawPending = false;
        RedrawDelay = 0;
        DrawMap();
    }
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FitScrollBars();
    // Every resize event during a drag raises the delay back to 3, so the map is drawn about 0.3 s
    // after the resizing stops rather than at each step.
    RequestRedraw(3);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panMid && event->type() == QEvent::Resize)
        FitScrollBars();
    return QMainWindow::eventFilter(watched, event);
}

// --- Mouse and keys ---

void TForm1::MapBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at)
{
    const int cell = renderer.CellSize();
    // The cell, and CurKey as row × 32 + column, are recorded even for a press outside the map.
    // Commands that use them check that the cell is inside the map.
    CurCol = at.x() / cell + renderer.ScrollCol;
    CurRow = at.y() / cell + renderer.ScrollRow;
    CurKey = CurRow * 32 + CurCol;
    // A press outside the map writes nothing.
    if (at.x() < 0 || at.y() < 0 || !TileMap::isInside(CurCol, CurRow))
        return;
    const bool shiftHeld = shift.testFlag(Qt::ShiftModifier);
    // A plain right click offers the cell's commands. Cut and Copy Description are on only when
    // the cell has a description, and the menu opens only while the window is visible.
    if (button == Qt::RightButton && !shiftHeld) {
        const bool described = document.map.firstDescriptionAt(CurKey) >= 0;
        CutDesc->setEnabled(described);
        CopyDesc->setEnabled(described);
        if (isVisible())
            MapMenu->popup(mapBox->mapToGlobal(at));
        return;
    }
    // Shift clicks rotate the palette tile, which happens on release.
    if (button != Qt::LeftButton || shiftHeld)
        return;
    ButtonHeld = true;
    // In a painting mode, the snapshot is taken once, at the press. Moves while the button is held
    // paint more cells into the same undo step.
    if (isPaintingMode()) {
        document.PushUndo();
        paintCurrentCell();
        if (palette.DrawMode == PaletteModel::NormalMode) {
            drawCursorAt(CurCol, CurRow);
            showMapBox();
        }
    } else {
        // Modes above SelectionMode stamp a group when the button is released, so they snapshot
        // here. A plain selection changes no cell and takes none.
        if (palette.DrawMode > PaletteModel::SelectionMode)
            document.PushUndo();
        SelLeft = CurCol;
        SelTop = CurRow;
        // The drag bounds restart: the minimum begins past the last column and the maximum at the
        // first visible one, so the first move sets them to the cells actually passed.
        dragMinCol = 32;
        dragMaxCol = renderer.ScrollCol;
        dragMinRow = 32;
        dragMaxRow = renderer.ScrollRow;
    }
    updateUndoButtons();
}

void TForm1::MapBoxMouseMove(Qt::KeyboardModifiers, QPoint at)
{
    const int cell = renderer.CellSize();
    if (at.x() < 0 || at.y() < 0)
        return;
    CurCol = at.x() / cell + renderer.ScrollCol;
    CurRow = at.y() / cell + renderer.ScrollRow;
    CurKey = CurRow * 32 + CurCol;
    // Nothing happens until the mouse reaches a different cell inside the map.
    if (!TileMap::isInside(CurCol, CurRow) || (CurCol == LastCol && CurRow == LastRow))
        return;
    TileMap &map = document.map;
    if (LastCol >= 0) {
        // Redrawing the last cell removes its cursor mark. A selection frame that ran through that
        // cell is drawn again over it.
        renderer.DrawCell(map, LastCol, LastRow);
        const bool onBorder
            = LastCol == SelLeft || LastCol == SelRight - 1 || LastRow == SelTop || LastRow == SelBottom - 1;
        if (!ButtonHeld && SelectionShown && onBorder)
            redrawSelectionFrame();
    }
    // One stroke is one undo step: no further snapshot while the button is held.
    if (ButtonHeld && isPaintingMode())
        paintCurrentCell();
    LastCol = CurCol;
    LastRow = CurRow;
    // While dragging in a selection or group mode, the cells under the growing box are redrawn,
    // one cell further up and left as well, to wipe the old frame. Then the rubber frame is drawn
    // in view cells with its right and bottom edges exclusive.
    if (ButtonHeld && palette.DrawMode > 0 && !palette.StructureMode) {
        dragMinCol = qMin(dragMinCol, CurCol);
        dragMaxCol = qMax(dragMaxCol, CurCol);
        dragMinRow = qMin(dragMinRow, CurRow);
        dragMaxRow = qMax(dragMaxRow, CurRow);
        for (int i = dragMinCol - 1; i <= dragMaxCol; ++i)
            for (int j = dragMinRow - 1; j <= dragMaxRow; ++j)
                if (TileMap::isInside(i, j))
                    renderer.DrawCell(map, i, j);
        int left = qMin(CurCol, SelLeft) - renderer.ScrollCol,
            right = qMax(CurCol, SelLeft) - renderer.ScrollCol;
        int top = qMin(CurRow, SelTop) - renderer.ScrollRow,
            bottom = qMax(CurRow, SelTop) - renderer.ScrollRow;
        // Dragging from column 3 to column 6 gives right 7. A drag that stays in one column still
        // gets a frame two columns wide.
        right += left == right ? 2 : 1;
        bottom += top == bottom ? 2 : 1;
        renderer.DrawSelectionFrame(left, top, right, bottom);
    }
    drawCursorAt(CurCol, CurRow);
    showMapBox();
    // The status line counts from 1 and pads to three digits: column 4 shows as "005".
    XTile->setText(QStringLiteral("%1").arg(CurCol + 1, 3, 10, QLatin1Char('0')));
    YTile->setText(QStringLiteral("%1").arg(CurRow + 1, 3, 10, QLatin1Char('0')));
}

bool TForm1::isPaintingMode() const
{
    return palette.StructureMode || palette.DrawMode == PaletteModel::NormalMode
        || palette.DrawMode == PaletteModel::TerrainMode;
}

void TForm1::paintCurrentCell()
{
    TileMap &map = document.map;
    const int layer = palette.CurLayer;
    const auto redraw = [this](int x, int y) { renderer.DrawCell(document.map, x, y); };
    if (palette.StructureMode) {
        // The structure is painted from the palette's groups, passing the mode's group as -group -
        // 1; group 2 passes -3.
        MapPainter(map, layer, redraw)
            .PaintStructure(
                CurCol, CurRow, palette.groups(), -palette.groups().groupOfMode(palette.DrawMode) - 1);
    } else if (palette.DrawMode == PaletteModel::NormalMode) {
        map.setTile(CurCol, CurRow, layer, selectedTile());
        map.setRotation(CurCol, CurRow, layer, selectedRotation());
        // Normal mode writes the selected tile and rotation into the current layer and redraws
        // only that cell.
        renderer.DrawCell(map, CurCol, CurRow);
    } else if (palette.DrawMode == PaletteModel::TerrainMode) {
        map.setTile(CurCol, CurRow, layer, selectedTile());
        // Terrain is always laid unrotated.
        map.setRotation(CurCol, CurRow, layer, 0);
        // The layer above is emptied: 99 over the base, 0 over an upper layer, where 99 is a real tile.
        if (layer + 1 < TileMap::Layers) {
            map.emptyLayer(CurCol, CurRow, layer + 1);
            map.setRotation(CurCol, CurRow, layer + 1, 0);
        }
        MapPainter(map, layer, redraw).PaintTerrain(CurCol, CurRow, selectedTile());
        renderer.DrawCell(map, CurCol, CurRow);
    }
}

void TForm1::MapBoxMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    // Shift rotation runs on release whether or not a stroke was held.
    if (shift.testFlag(Qt::ShiftModifier)) {
        if (button == Qt::LeftButton)
            rotatePaletteTile(false);
        else if (button == Qt::RightButton)
            rotatePaletteTile(true);
    }
    // A release without a held stroke, such as one that began outside the map, ends here.
    if (!ButtonHeld)
        return;
    ButtonHeld = false;
    TileMap &map = document.map;
    // The painted cells were drawn during the stroke; only the cursor needs drawing again.
    if (palette.StructureMode || palette.DrawMode == PaletteModel::TerrainMode) {
        drawCursorAt(CurCol, CurRow);
        showMapBox();
        setModified();
        return;
    }
    if (palette.DrawMode == PaletteModel::NormalMode) {
        setModified();
        return;
    }
    // The drag may run in any direction; the rectangle comes back with its corners ordered, and
    // its right and bottom edges inclusive as QRect keeps them.
    const QRect rectangle = CellOperations::normalisedRectangle(SelLeft, SelTop, CurCol, CurRow);
    SelLeft = rectangle.left();
    SelTop = rectangle.top();
    SelRight = rectangle.right();
    SelBottom = rectangle.bottom();
    if (palette.DrawMode > PaletteModel::SelectionMode) {
        // The drag frame goes with the cells under it.
        for (int i = dragMinCol - 1; i <= dragMaxCol + 1; ++i)
            for (int j = dragMinRow - 1; j <= dragMaxRow + 1; ++j)
                if (TileMap::isInside(i, j))
                    renderer.DrawCell(map, i, j);
        const int group = palette.groups().groupOfMode(palette.DrawMode);
        // Only a mode that belongs to a group stamps, with the group passed counting from 0.
        if (group > 0)
            CellOperations::stampGroup(map, palette.CurLayer, rectangle, palette.groups(), group - 1,
                [this](int x, int y) { renderer.DrawCell(document.map, x, y); });
        showMapBox();
        setModified();
    } else {
        // The selection keeps exclusive right and bottom edges inside the map. A drag from (8, 3)
        // to (5, 6) becomes left 5, top 3, right 9, bottom 7.
        SelRight = qMin(SelRight + 1, int(TileMap::Size));
        SelBottom = qMin(SelBottom + 1, int(TileMap::Size));
        SelLeft = qMax(SelLeft, 0);
        SelTop = qMax(SelTop, 0);
        redrawSelectionFrame();
        showMapBox();
        SelectionShown = true;
        CutRegion->setEnabled(true);
        CopyRegion->setEnabled(true);
    }
}

void TForm1::MapBoxDblClick(Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    // Only the plain left button's double click clears; the others act as their single clicks do.
    if (button != Qt::LeftButton || shift.testFlag(Qt::ShiftModifier))
        return;
    if (palette.DrawMode != PaletteModel::NormalMode || !TileMap::isInside(CurCol, CurRow))
        return;
    TileMap &map = document.map;
    // A transition layer that is already empty makes no undo step.
    if (map.tile(CurCol, CurRow, TileMap::TransitionLayer) == TileMap::emptyTile(TileMap::TransitionLayer))
        return;
    // An edit like any other: undone by Undo, and shown at once.
    document.PushUndo();
    map.emptyLayer(CurCol, CurRow, TileMap::TransitionLayer);
    renderer.DrawCell(map, CurCol, CurRow);
    drawCursorAt(CurCol, CurRow);
    editDone();
}

void TForm1::rotatePaletteTile(bool clockwise)
{
    const int tile = selectedTile();
    // With no real tile selected, nothing turns.
    if (!TileSheets::isTile(tile))
        return;
    // Rotation is kept for each tile on each palette page. The turned tile is redrawn in the
    // palette and framed again as the selection.
    int &rotation = palette.TileRotation[tile][palette.Page];
    rotation = CellOperations::turned(rotation, clockwise);
    palette.DrawPaletteCell(tile, rotation, palette.Page);
    palette.FrameTile(tile, palette.Page, MapRenderer::Maroon);
    TilesetForm->showPage();
    if (TileMap::isInside(CurCol, CurRow))
        drawCursorAt(CurCol, CurRow);
    showMapBox();
}

void TForm1::zoomBy(bool in)
{
    // Zoom doubles or halves and stays between 1 and 8, so it takes the values 1, 2, 4 and 8. Each
    // end disables its own button.
    double zoom = in ? renderer.Zoom * 2 : renderer.Zoom / 2;
    ZoomInButton->setEnabled(true);
    ZoomOutButton->setEnabled(true);
    if (zoom <= 1) {
        zoom = 1;
        ZoomOutButton->setEnabled(false);
    }
    if (zoom >= 8) {
        zoom = 8;
        ZoomInButton->setEnabled(false);
    }
    renderer.Zoom = zoom;
    // Forgetting the last cell makes the next move draw the cursor even on the same cell.
    LastCol = -1;
    FitScrollBars();
    DrawMap();
}

void TForm1::pickUpTile()
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    const int layer = palette.CurLayer;
    const int page = palette.Page;
    const int old = selectedTile();
    // The old tile is redrawn first to take its selection frame off the palette.
    if (TileSheets::isTile(old))
        palette.DrawPaletteCell(old, palette.TileRotation[old][page], page);
    const int tile = document.map.tile(CurCol, CurRow, layer);
    // Whatever the cell holds becomes the selection. Only a real tile gets a rotation and a frame,
    // with the rotation's low two bits taken as 0 to 3.
    palette.SelectedTile[page] = tile;
    if (TileSheets::isTile(tile)) {
        palette.TileRotation[tile][page] = document.map.rotation(CurCol, CurRow, layer) & 3;
        palette.DrawPaletteCell(tile, palette.TileRotation[tile][page], page);
        palette.FrameTile(tile, page, MapRenderer::Maroon);
    }
    // Picking up always returns to Normal Draw, leaving structure mode.
    palette.DrawMode = PaletteModel::NormalMode;
    palette.StructureMode = false;
    palette.modeLabel = palette.modeName(PaletteModel::NormalMode);
    Label1->setText(palette.modeLabel);
    TilesetForm->showPage();
    drawCursorAt(CurCol, CurRow);
    showMapBox();
}

void TForm1::FormKeyPress(QChar key)
{
    switch (key.unicode()) {
    case u' ':
        pickUpTile();
        break;
    case u'+':
    case u'=':
        zoomBy(true);
        break;
    case u'-':
    case u'_':
        zoomBy(false);
        break;
    case u',':
    case u'<':
        rotatePaletteTile(false);
        break;
    case u'.':
    case u'>':
        rotatePaletteTile(true);
        break;
    case u'd':
    case u'D':
        DoorItemClick();
        break;
    case u't':
    case u'T':
        DescItemClick();
        break;
    case u'h':
    case u'H':
        TilesetForm->setVisible(!TilesetForm->isVisible());
        break;
    case u's':
    case u'S':
        // The menu's check is flipped first, because the handler reads the scale from it.
        TilesetSizeItem->setChecked(!TilesetSizeItem->isChecked());
        TilesetSizeItemClick();
        break;
    default:
        break;
    }
}

void TForm1::toggleDoor(int slot)
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    // Each toggle is its own undo step. The centre slot and the side slots use different toggle
    // rules.
    document.PushUndo();
    const int value = document.map.door(CurCol, CurRow, slot);
    document.map.setDoor(CurCol, CurRow, slot,
        slot == TileMap::Centre ? CellOperations::toggledCentreDoor(value)
                                : CellOperations::toggledSideDoor(value));
    drawCursorAt(CurCol, CurRow);
    showMapBox();
    setModified();
    updateUndoButtons();
}

void TForm1::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool alt = shift.testFlag(Qt::AltModifier);
    // Keypad digits 8, 6, 2, 4 and 5 toggle the north, east, south, west and centre doors of the
    // cell under the cursor.
    if (shift.testFlag(Qt::KeypadModifier)) {
        static const QHash<int, int> doorKeys { { Qt::Key_8, TileMap::North }, { Qt::Key_6, TileMap::East },
            { Qt::Key_2, TileMap::South }, { Qt::Key_4, TileMap::West }, { Qt::Key_5, TileMap::Centre } };
        if (doorKeys.contains(key)) {
            toggleDoor(doorKeys.value(key));
            return;
        }
    }
    // Arrow keys scroll only when zoomed. Setting the bar's value fires valueChanged, which
    // scrolls with a redraw.
    if (renderer.Zoom > 1) {
        QScrollBar *bar = key == Qt::Key_Left || key == Qt::Key_Right ? XScroll
            : key == Qt::Key_Up || key == Qt::Key_Down                ? YScroll
                                                                      : nullptr;
        if (bar) {
            const int step
                = key == Qt::Key_Left || key == Qt::Key_Up ? -bar->singleStep() : bar->singleStep();
            bar->setValue(bar->value() + step);
            return;
        }
    }
    if (!ctrl)
        return;
    // A shortcut does only what its menu item would do now; a disabled item is left alone.
    auto run = [](QAction *action) {
        if (action->isEnabled())
            action->trigger();
    };
    switch (key) {
    // With Alt, C, X and V act on descriptions; without it, they act on regions.
    case Qt::Key_C:
        run(alt ? CopyDesc : CopyRegion);
        break;
    case Qt::Key_X:
        run(alt ? CutDesc : CutRegion);
        break;
    case Qt::Key_V:
        run(alt ? PasteDesc : PasteRegion);
        break;
    case Qt::Key_Z:
        if (UndoButton->isEnabled())
            UndoButtonClick();
        break;
    case Qt::Key_R:
        if (RedoButton->isEnabled())
            RedoButtonClick();
        break;
    default:
        break;
    }
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Door keys (the keypad's digits) and shortcuts act when the key goes up; the keypad's + and - zoom.
    // With Alt the key belongs to the menu bar (Alt+H opens Help), not to the map.
    if (event->text().isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    // Only the first character of the key's text counts. Keypad digits are skipped here because
    // they toggle doors on release, while keypad + and - still zoom.
    const QChar key = event->text().at(0);
    if (!event->modifiers().testFlag(Qt::KeypadModifier) || !key.isDigit())
        FormKeyPress(key);
}

void TForm1::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored, so a held keypad digit toggles its door once.
    if (!event->isAutoRepeat())
        FormKeyUp(event->key(), event->modifiers());
}

// --- The cell's pop-up commands ---

void TForm1::DescItemClick()
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    // The dialog shows the map's descriptions and the current cell's key.
    TileDescForm->FormShow(document.map.Descriptions, CurKey);
    const int result = prompts().exec(*TileDescForm);
    TileMap &map = document.map;
    if (result == QDialog::Accepted) {
        document.PushUndo();
        KvTile described = TileDescForm->WorkTile;
        described.Key = CurKey;
        // The description is placed with the cell's key, and every description cell from the
        // returned index to the end is redrawn.
        const int from = CellOperations::placeDescription(map, described, TileDescForm->locationId());
        renderer.RedrawDescCells(map, from, int(map.Descriptions.size()));
        renderer.DrawCell(map, CurCol, CurRow);
        setModified();
    } else if (result == TTileDescForm::RemoveAll) {
        // The map is copied before removal, so a description that is not found leaves no undo
        // step.
        const TileMap before = map;
        const int old = CellOperations::removeDescription(map, CurKey);
        if (old < 0) {
            prompts().message(QStringLiteral("Tile description not found"));
            return;
        }
        document.history.PushUndo(before, true);
        renderer.DrawCell(map, CurCol, CurRow);
        renderer.RedrawDescCells(map, old, int(map.Descriptions.size()));
        setModified();
    } else {
        return;
    }
    drawCursorAt(CurCol, CurRow);
    updateUndoButtons();
    showMapBox();
}

void TForm1::CopyDescClick()
{
    // The description under the cell now, not the one of an earlier right click.
    const int p = document.map.firstDescriptionAt(CurKey);
    if (p < 0)
        return;
    document.DescClipboard = document.map.Descriptions[p];
    PasteDesc->setEnabled(true);
}

void TForm1::CutDescClick()
{
    const int p = document.map.firstDescriptionAt(CurKey);
    if (p < 0)
        return;
    document.PushUndo();
    // Cutting reuses the copy to fill the clipboard before the description at the same index is
    // removed.
    CopyDescClick();
    document.map.Descriptions.removeAt(p);
    renderer.DrawCell(document.map, CurCol, CurRow);
    drawCursorAt(CurCol, CurRow);
    // Descriptions after the removed one are redrawn too, from its index to the end.
    renderer.RedrawDescCells(document.map, p, int(document.map.Descriptions.size()));
    CutDesc->setEnabled(false);
    CopyDesc->setEnabled(false);
    editDone();
}

void TForm1::PasteDescClick()
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    document.PushUndo();
    const int p = CellOperations::pasteDescription(document.map, document.DescClipboard, CurKey);
    // Only the pasted description's cells need redrawing.
    renderer.RedrawDescCells(document.map, p, p + 1);
    drawCursorAt(CurCol, CurRow);
    PasteDesc->setEnabled(false);
    editDone();
}

void TForm1::DoorItemClick()
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    // A copy of the map taken before the dialog opens lets the editor detect any change and record
    // it as one undo step.
    const TileMap before = document.map;
    DoorForm->move(x() + 100, y() + 100);
    DoorForm->FormShow(document.map, renderer, CurCol, CurRow);
    prompts().exec(*DoorForm);
    // The dialog writes at once; a change is an edit like any other, Cancel included.
    if (!(before == document.map)) {
        document.history.PushUndo(before, true);
        setModified();
        updateUndoButtons();
    }
    renderer.DrawCell(document.map, CurCol, CurRow);
    drawCursorAt(CurCol, CurRow);
    showMapBox();
}

void TForm1::CutRegionClick(bool cut)
{
    if (!SelectionShown)
        return;
    document.PushUndo();
    // The selection's exclusive right and bottom edges become an inclusive QRect.
    const QRect selection(QPoint(SelLeft, SelTop), QPoint(SelRight - 1, SelBottom - 1));
    document.RegionClipboard = CellOperations::cutRegion(
        document.map, selection, cut, [this](int x, int y) { renderer.DrawCell(document.map, x, y); });
    // Paste Region is available only while the clipboard holds something.
    PasteRegion->setEnabled(!document.RegionClipboard.isEmpty());
    if (cut) {
        // A cut can take descriptions with it, so all description cells are redrawn.
        renderer.RedrawDescCells(document.map, 0, int(document.map.Descriptions.size()));
        setModified();
    }
    // Forgetting the last cell makes the next move draw the cursor again over the redrawn cells.
    LastCol = -1;
    updateUndoButtons();
    showMapBox();
}

void TForm1::PasteRegionClick()
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    document.PushUndo();
    CellOperations::pasteRegion(document.map, document.RegionClipboard, CurCol, CurRow,
        [this](int x, int y) { renderer.DrawCell(document.map, x, y); });
    // The pasted region may bring descriptions, so every description cell is redrawn.
    renderer.RedrawDescCells(document.map, 0, int(document.map.Descriptions.size()));
    LastCol = -1;
    editDone();
}

void TForm1::RotateClick(bool right)
{
    if (!TileMap::isInside(CurCol, CurRow))
        return;
    document.PushUndo();
    const int layer = palette.CurLayer;
    document.map.setRotation(
        CurCol, CurRow, layer, CellOperations::turned(document.map.rotation(CurCol, CurRow, layer), right));
    renderer.DrawCell(document.map, CurCol, CurRow);
    drawCursorAt(CurCol, CurRow);
    editDone();
}

// --- Export and print ---

bool TForm1::confirmOverwrite(const QString &path)
{
    // The export file dialogs do not ask about existing files, so this is the only question. A
    // confirmed file is deleted before it is written.
    if (!QFileInfo::exists(path))
        return true;
    if (!prompts().confirm(QStringLiteral("File exists.  Overwrite?"), QStringLiteral("Yes, Overwrite"),
            QStringLiteral("Cancel Export")))
        return false;
    QFile::remove(path);
    return true;
}

void TForm1::exportDescriptions(const QString &path)
{
    QSaveFile file(path);
    const QByteArray text = DescriptionListing::exportText(document.map).toUtf8();
    // QSaveFile replaces the target only on commit, after every byte has been written. A failed
    // open, write or commit is reported with the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        prompts().message(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

void TForm1::Export1Click()
{
    // The dialog is relabelled for export and always restored afterwards, whether or not the user
    // accepts.
    PrintConfig->relabelForExport();
    if (prompts().exec(*PrintConfig) == QDialog::Accepted) {
        if (PrintConfig->PrintImage->isChecked()) {
            const QString path = prompts().saveFileName(QStringLiteral("Export Map Image"),
                QStringLiteral("Bitmaps|*.BMP|All Files|*.*"), QStringLiteral("BMP"), LastDir, false);
            if (!path.isEmpty() && confirmOverwrite(path)) {
                // f is half the chosen size. A choice of "4" asks exportPicture for 2560 × 2 =
                // 5120, and text that is not a number gives 0.
                const double f = PrintConfig->FontSize->currentText().toDouble() * 0.5;
                const QImage picture = renderer.exportPicture(document.map, int(2560 * f));
                // The picture is always written as BMP, whatever suffix the chosen name has.
                if (!picture.save(path, "BMP"))
                    prompts().message(QStringLiteral("Cannot write \"%1\".").arg(path));
            }
        }
        if (PrintConfig->PrintText->isChecked()) {
            const QString path = prompts().saveFileName(QStringLiteral("Export Map Descriptions"),
                QStringLiteral("Text Files|*.TXT|All Files|*.*"), QStringLiteral("TXT"), LastDir, false);
            if (!path.isEmpty() && confirmOverwrite(path))
                exportDescriptions(path);
        }
    }
    PrintConfig->restoreForPrint();
}

void TForm1::Print1Click()
{
    if (prompts().exec(*PrintConfig) != QDialog::Accepted)
        return;
    const bool image = PrintConfig->PrintImage->isChecked();
    const bool text = PrintConfig->PrintText->isChecked();
    // With neither part chosen, no printer is prepared.
    if (!image && !text)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // No printer and no PDF file chosen means the print is cancelled.
    if (!prompts().preparePrinter(printer, LastDir))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        prompts().message(QStringLiteral("The printer could not be started."));
        return;
    }
    // The printable area in device pixels at the printer's resolution.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    bool firstPage = true;
    if (image) {
        // Straight from memory: no picture file passes through the current folder.
        const QImage picture = renderer.exportPicture(document.map, 1280);
        // The map is drawn square, 50 pixels in from the left and top. Its side is the page width
        // less 100, so the right margin is also 50.
        const int side = page.width() - 100;
        painter.drawImage(QRect(50, 50, side, side), picture);
        firstPage = false;
    }
    if (text) {
        const QList<DescriptionListing::PrintLine> lines = DescriptionListing::printLines(document.map);
        QFont font(QStringLiteral("Times New Roman"));
        font.setStyleHint(QFont::Serif);
        font.setPointSize(PrintConfig->FontSize->currentText().toInt());
        QFont bold = font;
        bold.setBold(true);
        painter.setPen(Qt::black);
        painter.setFont(font);
        const int lineHeight = QFontMetrics(font, &printer).height();
        // The text is split into pages by how many lines of this font fit the page height.
        // paginate gives each line its page and its row on that page.
        const int perPage = DescriptionListing::linesPerPage(page.height(), lineHeight);
        const QList<DescriptionListing::Placement> placed
            = DescriptionListing::paginate(int(lines.size()), perPage);
        int currentPage = -1;
        for (int i = 0; i < lines.size(); ++i) {
            // A new sheet starts at each change of page, except while nothing is printed yet.
            // After the map image, the text therefore begins on a sheet of its own.
            if (placed[i].page != currentPage) {
                if (!firstPage)
                    printer.newPage();
                firstPage = false;
                currentPage = placed[i].page;
            }
            painter.setFont(lines[i].bold ? bold : font);
            // Each line is drawn at x = 200, with its baseline one ascent below the top of its
            // row: row 3 sits at 3 × lineHeight + ascent.
            painter.drawText(
                200, placed[i].line * lineHeight + QFontMetrics(font, &printer).ascent(), lines[i].text);
        }
    }
    painter.end();
}
