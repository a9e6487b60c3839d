/*
 * Shows the current adventure's current map as a picture with marks for creatures and locations,
 * with tab pages for the map's notes, the current creature, the map's locations and their items,
 * and display options. Three tables chain as master and detail: the adventure picks the map, the
 * map its locations, and a location the items lying there; a whole-record change of the map reruns
 * LoadMap, which sets the picture and extent. A BattleMap core draws through a MapCanvasChart
 * adapter over the MapCanvas, BattleMapMouseWork handles picks and moves on it, and a 100 ms timer
 * ticks the core. The chart, adapter and core must exist before the mouse work and the pages that
 * call into them, and on teardown the mouse work goes first and the core before the chart.
 */
#include "qordesk/encounters/screens/TformMap.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/document/PictureBlob.h"
#include "platform/ui/MapCanvas.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBRichEdit98.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/ProgramFolder.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/creatures/screens/TformItem.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/MapObject.h"
#include "qordesk/encounters/screens/BattleMapMouseWork.h"
#include "qordesk/encounters/screens/BattleMapPanels.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/MapCanvasChart.h"
#include "qordesk/encounters/screens/TformActionExecute.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The window most recently built; the constructor sets it, and a failed build or the destructor
// clears it only while it still points at that same window.
TformMap *formMap = nullptr;

namespace {
using Controls = CreatureScreenControls;

// Builds a named check box in its starting state; the parent widget owns it.
QCheckBox *option(const QString &caption, const char *name, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

// False for a null, closed or empty data set, so callers read map fields only when a map record is
// really there and fall back to 0 otherwise.
bool standsOnRecord(TDataSet *data)
{
    return data && data->Active() && !data->IsEmpty();
}

// Passes Controls::shared the TdmAccessDb member and dmDb's creature source, or null when there is
// no dmDb.
TDataSource *creatureSource()
{
    return Controls::shared(&TdmAccessDb::dsBeing, dmDb ? dmDb->dsBeing : nullptr);
}
} // namespace

TformMap::TformMap(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formMap"));
    setWindowTitle(QStringLiteral("Battle Map!"));
    resize(980, 700);
    // Set before any table or panel is built, which is why the guard below must undo it when
    // construction throws.
    formMap = this;
    // A window that fails while it is being built leaves nothing pointing into it: its mouse work, which
    // reads the chart and the core, goes while both are whole.
    auto undoPartlyBuilt = qScopeGuard([this] {
        delete m_mouseWork;
        m_mouseWork = nullptr;
        // A later window that has already replaced the pointer keeps it.
        if (formMap == this)
            formMap = nullptr;
    });

    // The tables and their sources are always made, so the bound controls below always get a
    // source; they are linked and opened only when the data modules and the adventure source
    // exist.
    tabMapCurr = Controls::table(this, "tabMapCurr", "maps.DB", "Adv_ID;Map_ID");
    dsMapCurr = Controls::source(this, "dsMapCurr", tabMapCurr);
    tabMapLocCurr = Controls::table(this, "tabMapLocCurr", "map_loc.db", "MapID");
    // Locations and items both draw new IDs from the generator named "idBeing".
    tabMapLocCurr->SetFieldIDGenerator(QStringLiteral("idBeing"));
    dsMapLocCurr = Controls::source(this, "dsMapLocCurr", tabMapLocCurr);
    tabMapItemsCurr = Controls::table(this, "tabMapItemsCurr", "itemmaps.DB", "OwnerCreatID");
    tabMapItemsCurr->SetFieldIDGenerator(QStringLiteral("idBeing"));
    dsMapItemsCurr = Controls::source(this, "dsMapItemsCurr", tabMapItemsCurr);
    if (dmDb && dmAccessDb && dmAccessDb->dsAdventure) {
        // The current adventure's current map, its locations and what lies there.
        tabMapCurr->SetMasterSource(dmAccessDb->dsAdventure);
        // The adventure's ID and CurrentMap pair with the table's index fields Adv_ID and Map_ID,
        // so the map row follows whichever map the adventure names as current.
        tabMapCurr->SetMasterFields(QStringLiteral("ID;CurrentMap"));
        tabMapLocCurr->SetMasterSource(dsMapCurr);
        tabMapLocCurr->SetMasterFields(QStringLiteral("Map_ID"));
        tabMapItemsCurr->SetMasterSource(dsMapLocCurr);
        tabMapItemsCurr->SetMasterFields(QStringLiteral("ID"));
        // A new item row gets the current location's ID as its owner, the same field the detail
        // link filters on, so it stays visible in the location's item list.
        tabMapItemsCurr->SetAfterInsert([this](TDataSet *) {
            tabMapItemsCurr->FieldByName(QStringLiteral("OwnerCreatID"))
                ->SetValue(tabMapLocCurr->FieldByName(QStringLiteral("ID"))->Value());
        });
        // Deleting the map takes its locations with it, and a location what lies there; each delete
        // with its cascade stands or falls as one.
        CreatureRecords &records = dmDb->Creatures();
        records.BindDeleteCascade(tabMapCurr, tabMapLocCurr);
        records.BindDeleteCascade(tabMapLocCurr, tabMapItemsCurr);
        // The item table is bound with no child, closing the chain of cascades.
        records.BindDeleteCascade(tabMapItemsCurr, nullptr);
        // Opened only after every master link is set, so each table opens already filtered to its
        // master.
        for (QorTable *table : { tabMapCurr, tabMapLocCurr, tabMapItemsCurr })
            table->Open();
    }

    chart = new MapCanvas(this);
    // Both the adapter and the core hold references, so each must go before what it refers to; the
    // chart, a Qt child, is only deleted by the QWidget base after these members are gone.
    m_chartAdapter = std::make_unique<MapCanvasChart>(*chart);
    m_core = std::make_unique<BattleMap>(*m_chartAdapter);
    chart->SetAfterDraw([this](QPainter &painter) { drawLabels(painter); });
    // Zooming or resizing the chart makes the core normalise its view; the scroll bars pass their
    // positions to it.
    connect(chart, &MapCanvas::zoomed, this, [this] { m_core->NormalizeView(); });
    connect(chart, &MapCanvas::resized, this, [this] { m_core->NormalizeView(); });
    connect(chart->scrl_x, &QScrollBar::valueChanged, this, [this](int position) { m_core->ScrollX(position); });
    connect(chart->scrl_y, &QScrollBar::valueChanged, this, [this](int position) { m_core->ScrollY(position); });
    connect(chart, &MapCanvas::mouseMoved, this, [this](QPointF pixel) { showShortStatistics(pixel); });
    // Built after the chart and core it reads, and deleted again before either in the destructor
    // and in the build guard.
    m_mouseWork = new BattleMapMouseWork(*this);

    // The zoom buttons, the distance of a running move and the statistics of the creature under the pointer.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("panLeft"));
    auto *leftLayout = new QVBoxLayout(left);
    butZoomOriginal = Controls::button(QStringLiteral("Orig."), "butZoomOriginal", left);
    butZoomMax = Controls::button(QStringLiteral("Max"), "butZoomMax", left);
    butZoomIn = Controls::button(QStringLiteral("In"), "butZoomIn", left);
    butZoomOut = Controls::button(QStringLiteral("Out"), "butZoomOut", left);
    for (QPushButton *button : { butZoomOriginal, butZoomMax, butZoomIn, butZoomOut })
        leftLayout->addWidget(button);
    connect(butZoomOriginal, &QPushButton::clicked, this, [this] { m_core->OneToOne(); });
    connect(butZoomMax, &QPushButton::clicked, this, [this] { m_core->WholeMap(); });
    // In and Out are not inverses: one click in and one out leaves 115% × 85% = 97.75% of the
    // scale.
    connect(butZoomIn, &QPushButton::clicked, this, [this] { chart->ZoomPercent(115); });
    connect(butZoomOut, &QPushButton::clicked, this, [this] { chart->ZoomPercent(85); });
    lblMoving = new QLabel(QStringLiteral("Moved"), left);
    lblMoving->setObjectName(QStringLiteral("lblMoving"));
    edMoving = new QLineEdit(QStringLiteral("0"), left);
    edMoving->setObjectName(QStringLiteral("edMoving"));
    edMoving->setReadOnly(true);
    edMoving->setStyleSheet(QStringLiteral("background: lime"));
    // Both start hidden.
    lblMoving->hide();
    edMoving->hide();
    leftLayout->addWidget(lblMoving);
    leftLayout->addWidget(edMoving);
    stat = new QPlainTextEdit(left);
    stat->setObjectName(QStringLiteral("stat"));
    stat->setReadOnly(true);
    stat->setMaximumWidth(150);
    leftLayout->addWidget(stat, 1);
    left->setMaximumWidth(160);

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    page->addTab(mapPage(), QStringLiteral("Map"));
    page->addTab(creaturePage(), QStringLiteral("Creature"));
    page->addTab(locationsPage(), QStringLiteral("Locations"));
    page->addTab(optionsPage(), QStringLiteral("Options"));
    // Capped so the chart keeps most of the height; the Minimal option hides the whole tab widget.
    page->setMaximumHeight(230);
    // The creature list docks here while the map is the active window.
    panCreatureList = new QWidget(this);
    panCreatureList->setObjectName(QStringLiteral("panCreatureList"));
    panCreatureList->hide();

    // The screen's toolbar over the current creature, and the round's commands with the round it is.
    toolbar = BattleMapPanels::CreaturesToolbar(this, creatureSource());
    // One toolbar follows the shared creature source; the other carries the round's commands.
    toolbarRound = BattleMapPanels::RoundToolbar(this);

    auto *top = new QHBoxLayout;
    top->addWidget(left);
    top->addWidget(chart, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(toolbarRound);
    layout->addLayout(top, 1);
    layout->addWidget(page);
    layout->addWidget(panCreatureList);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    // Ticks every 100 ms once StartTimer is called; nothing in the constructor starts it, and
    // closeEvent stops it.
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &TformMap::timerTimer);

    if (dsMapCurr)
        dsMapCurr->SetOnDataChange([this](TDataSource *, TField *field) {
            // A null field means the whole record changed (a move to another map or a reopen), not
            // a single field edit; LoadMap then does the full load only when the map ID differs.
            if (!field)
                LoadMap();
        });
    // The first view: the picture's place, the marks of the map shown, and one pixel per pixel once shown.
    LoadMap();
    m_core->State().ZoomReset = true;
    // From here the destructor takes over cleanup.
    undoPartlyBuilt.dismiss();
    // The action window holds the map again when it is set to; otherwise the map is a page of the main
    // window.
    if (formActionExecute)
        formActionExecute->chkGrabMapClick();
    if (!formActionExecute || !formActionExecute->chkGrabMap->isChecked())
        toolbar->SetDocked(true);
}

TformMap::~TformMap()
{
    // The mouse work reads this window and its chart: it goes while both are whole.
    delete m_mouseWork;
    m_mouseWork = nullptr;
    // The handler captures this, so it is removed before the window's parts are destroyed.
    if (dsMapCurr)
        dsMapCurr->SetOnDataChange(nullptr);
    // The item screen never keeps this window's items, which go with it.
    if (formItem && formItem->ItemSource() == dsMapItemsCurr)
        formItem->SetItemSource(nullptr);
    // The marks go before the chart they stand on.
    m_core.reset();
    if (formMap == this)
        formMap = nullptr;
}

// The current-map chooser may come back null, in which case its row is left out; both notes tabs
// edit the current map record.
QWidget *TformMap::mapPage()
{
    auto *pageWidget = new QWidget(this);
    auto *layout = new QVBoxLayout(pageWidget);
    auto *form = new QFormLayout;
    cmbCurrentMap = BattleMapPanels::CurrentMapChoice(pageWidget);
    // Only added when the panel helper returned a chooser.
    if (cmbCurrentMap)
        form->addRow(QStringLiteral("Current Map"), cmbCurrentMap);
    layout->addLayout(form);
    auto *notes = new QTabWidget(pageWidget);
    notes->setObjectName(QStringLiteral("pagMapNotes"));
    notes->addTab(Controls::bound<TDBRichEdit98>(notes, QStringLiteral("edPlayerNotes"), dsMapCurr,
                      QStringLiteral("PlayerNotes")),
        QStringLiteral("Players"));
    notes->addTab(
        Controls::bound<TDBRichEdit98>(notes, QStringLiteral("edDMnotes"), dsMapCurr, QStringLiteral("DMnotes")),
        QStringLiteral("DM"));
    layout->addWidget(notes, 1);
    return pageWidget;
}

// Every control here is bound to the shared creature source, so the page always shows and edits
// that source's current record.
QWidget *TformMap::creaturePage()
{
    auto *pageWidget = new QWidget(this);
    auto *grid = new QGridLayout(pageWidget);
    TDataSource *being = creatureSource();
    grid->addWidget(new QLabel(QStringLiteral("Creature"), pageWidget), 0, 0);
    grid->addWidget(Controls::creatureChoice(pageWidget), 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Race"), pageWidget), 1, 0);
    // The race by name, shown only.
    auto *race = Controls::bound<TDBLookupComboBox>(pageWidget, QStringLiteral("cmbRace"), being, QStringLiteral("race_id"));
    race->SetListSource(Controls::shared(&TdmAccessDb::dsRaceLookup, nullptr));
    race->SetKeyField(QStringLiteral("ID"));
    race->SetListField(QStringLiteral("Name"));
    race->SetReadOnly(true);
    grid->addWidget(race, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Speed"), pageWidget), 1, 2);
    grid->addWidget(Controls::bound<TDBEdit>(pageWidget, QStringLiteral("edSpeed"), being, QStringLiteral("Speed")), 1, 3);
    // Each row pairs a caption and object name with the creature field it edits.
    const struct
    {
        const char *caption, *name, *field;
    } boxes[] = { { "Active", "chkActive", "activ" }, { "Can Act", "chkCanAct", "Can_Act" },
        { "Can Act Full", "chkCanActFull", "Can_ActFull" }, { "Can Act Partial", "chkCanActPartial", "Can_ActPartial" },
        { "Moved", "chkMoved", "Moved" }, { "Stepped", "chkStepped", "Stepped" } };
    auto *checks = new QHBoxLayout;
    for (const auto &box : boxes) {
        auto *check = Controls::bound<TDBCheckBox>(
            pageWidget, QLatin1String(box.name), being, QLatin1String(box.field));
        check->setText(QLatin1String(box.caption));
        // The flags are stored as the strings "1" and "0" in their fields.
        check->SetValueChecked(QStringLiteral("1"));
        check->SetValueUnchecked(QStringLiteral("0"));
        checks->addWidget(check);
    }
    grid->addLayout(checks, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Description of current intentions"), pageWidget), 3, 0);
    grid->addWidget(Controls::bound<TDBEdit>(pageWidget, QStringLiteral("edStatus"), being, QStringLiteral("status")), 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Target"), pageWidget), 4, 0);
    grid->addWidget(
        Controls::bound<TDBEdit>(pageWidget, QStringLiteral("edTargetDesc"), being, QStringLiteral("Target_desc")), 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Range"), pageWidget), 4, 2);
    grid->addWidget(
        Controls::bound<TDBEdit>(pageWidget, QStringLiteral("edTargetRange"), being, QStringLiteral("Target_range")), 4, 3);
    auto *buttons = new QHBoxLayout;
    auto *navigator = new TDBNavigator(pageWidget);
    navigator->setObjectName(QStringLiteral("navCreature"));
    navigator->SetDataSource(being);
    // The page edits the current creature: its changes are posted or cancelled, never a creature added
    // or deleted here.
    navigator->SetVisibleButtons({ TNavigateBtn::nbPost, TNavigateBtn::nbCancel });
    buttons->addWidget(navigator);
    butFindOnMap = Controls::button(QStringLiteral("Centre"), "butFindOnMap", pageWidget);
    connect(butFindOnMap, &QPushButton::clicked, this, &TformMap::butFindOnMapClick);
    buttons->addWidget(butFindOnMap);
    butPosition = Controls::button(QStringLiteral("Position"), "butPosition", pageWidget);
    butAction = Controls::button(QStringLiteral("Action"), "butAction", pageWidget);
    butTarget = Controls::button(QStringLiteral("Target"), "butTarget", pageWidget);
    // Position and Target go through the mouse work; Target picks with no action after the pick,
    // while Action hands over to the frame's "SelectAction" command.
    connect(butPosition, &QPushButton::clicked, this, [this] { m_mouseWork->butPositionClick(); });
    connect(butAction, &QPushButton::clicked, this, [] { ProgramFrame::Current().ExecuteCommand(QStringLiteral("SelectAction")); });
    connect(butTarget, &QPushButton::clicked, this,
        [this] { m_mouseWork->StartTargeting(BattleMapMouse::ActionAfterPick::None); });
    for (QPushButton *button : { butPosition, butAction, butTarget })
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 4);
    return pageWidget;
}

QWidget *TformMap::locationsPage()
{
    auto *pageWidget = new QWidget(this);
    auto *layout = new QHBoxLayout(pageWidget);
    // The grid lists the locations by name and X/Y position, with column widths in pixels.
    layout->addWidget(Controls::grid(pageWidget, "grdLocations", dsMapLocCurr,
                          { { "Name", "Name", 140 }, { "Loc_x", "X", 50 }, { "Loc_y", "Y", 50 } }),
        1);
    auto *details = new QTabWidget(pageWidget);
    details->setObjectName(QStringLiteral("pagLocation"));
    auto *fields = new QWidget(details);
    auto *form = new QFormLayout(fields);
    form->addRow(QStringLiteral("Name"), Controls::bound<TDBEdit>(fields, QStringLiteral("edLocName"), dsMapLocCurr, QStringLiteral("Name")));
    form->addRow(QStringLiteral("X"), Controls::bound<TDBEdit>(fields, QStringLiteral("edLocX"), dsMapLocCurr, QStringLiteral("Loc_x")));
    form->addRow(QStringLiteral("Y"), Controls::bound<TDBEdit>(fields, QStringLiteral("edLocY"), dsMapLocCurr, QStringLiteral("Loc_y")));
    form->addRow(QStringLiteral("Z"), Controls::bound<TDBEdit>(fields, QStringLiteral("edLocZ"), dsMapLocCurr, QStringLiteral("Loc_z")));
    // The ID is shown for reference and cannot be edited.
    auto *id = Controls::bound<TDBEdit>(fields, QStringLiteral("edLocID"), dsMapLocCurr, QStringLiteral("ID"));
    id->SetReadOnly(true);
    form->addRow(QStringLiteral("ID"), id);
    auto *navigator = new TDBNavigator(fields);
    navigator->setObjectName(QStringLiteral("navLocations"));
    navigator->SetDataSource(dsMapLocCurr);
    butPosLoc = Controls::button(QStringLiteral("Position"), "butPosLoc", fields);
    connect(butPosLoc, &QPushButton::clicked, this, [this] { m_mouseWork->butPosLocClick(); });
    auto *locationButtons = new QHBoxLayout;
    locationButtons->addWidget(navigator);
    locationButtons->addWidget(butPosLoc);
    form->addRow(locationButtons);
    details->addTab(fields, QStringLiteral("Details"));
    details->addTab(Controls::bound<TDBRichEdit98>(details, QStringLiteral("edLocPlayerNotes"), dsMapLocCurr,
                        QStringLiteral("PlayerNotes")),
        QStringLiteral("Players"));
    details->addTab(
        Controls::bound<TDBRichEdit98>(details, QStringLiteral("edLocDMnotes"), dsMapLocCurr, QStringLiteral("DMnotes")),
        QStringLiteral("DM Notes"));
    details->addTab(
        Controls::bound<TDBMemo>(details, QStringLiteral("edLocLog"), dsMapLocCurr, QStringLiteral("LogNotes")),
        QStringLiteral("Log"));
    // The panel helper builds the item page; its navigator and details button are kept for use
    // elsewhere in the window.
    const BattleMapPanels::LocationItemsPage items = BattleMapPanels::LocationItems(details, dsMapItemsCurr);
    navItems = items.navigator;
    butItemDetails = items.details;
    // The item menu ("View", "Give To") on what lies at the location.
    QorDBgrid *itemGrid = items.grid;
    // The lambda captures the grid pointer, not the window.
    itemGrid->SetOnMouseUp([itemGrid](TtsCustomGrid *, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        TformItem::ShowGridPopup(itemGrid, button, x, y);
    });
    details->addTab(items.page, QStringLiteral("Items"));
    layout->addWidget(details, 2);
    return pageWidget;
}

QWidget *TformMap::optionsPage()
{
    auto *pageWidget = new QWidget(this);
    auto *grid = new QGridLayout(pageWidget);
    chkShowBeings = option(QStringLiteral("Show Creatures"), "chkShowBeings", true, pageWidget);
    chkMark = option(QStringLiteral("Labels"), "chkMark", true, pageWidget);
    chkShowLocations = option(QStringLiteral("Show Locations"), "chkShowLocations", true, pageWidget);
    chkGrid = option(QStringLiteral("Grid"), "chkGrid", true, pageWidget);
    chkAutoCentre = option(QStringLiteral("Auto Centre"), "chkAutoCentre", false, pageWidget);
    chkShortNames = option(QStringLiteral("Short Creature Names"), "chkShortNames",
        BattleMapState::Program().ShortCreatureNames, pageWidget);
    chkShortLocNames = option(QStringLiteral("Short Location Names"), "chkShortLocNames", true, pageWidget);
    chkOnTop = option(QStringLiteral("On Top"), "chkOnTop", false, pageWidget);
    chkMinimal = option(QStringLiteral("Minimal"), "chkMinimal", false, pageWidget);
    butGroupColor = Controls::button(QStringLiteral("Color"), "butGroupColor", pageWidget);
    butRefresh = Controls::button(QStringLiteral("Refresh"), "butRefresh", pageWidget);
    const QList<QWidget *> order { chkShowBeings, chkMark, chkShowLocations, chkGrid, butGroupColor, chkAutoCentre,
        chkShortNames, chkShortLocNames, chkOnTop, chkMinimal, butRefresh };
    // Row is i % 4 and column i / 4, so the eleven widgets fill four rows over three columns:
    // chkMinimal, index 9, sits at row 1, column 2, and butRefresh, index 10, at row 2, column 2.
    for (int i = 0; i < order.size(); ++i)
        grid->addWidget(order.at(i), i % 4, i / 4);
    // These five boxes share optionsChanged; grid, short creature names, on top and minimal each
    // have their own handler.
    for (QCheckBox *box : { chkShowBeings, chkMark, chkShowLocations, chkAutoCentre, chkShortLocNames })
        connect(box, &QCheckBox::toggled, this, [this] { optionsChanged(); });
    connect(chkGrid, &QCheckBox::toggled, chart, &MapCanvas::SetGridVisible);
    connect(chkShortNames, &QCheckBox::toggled, this, [this](bool on) {
        // A program-wide setting, also read for the box's starting state; creatures' names change
        // only when the requested reload runs.
        BattleMapState::Program().ShortCreatureNames = on;
        RequestReload();
    });
    connect(chkOnTop, &QCheckBox::toggled, this, [this](bool on) {
        // Changing window flags hides a top-level window in Qt, so it is shown again; a docked map
        // is left as it is.
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (isWindow())
            show();
    });
    // The box's grid cell is recorded so it can be put back when Minimal is turned off.
    const int minimalRow = int(order.indexOf(chkMinimal)) % 4, minimalColumn = int(order.indexOf(chkMinimal)) / 4;
    connect(chkMinimal, &QCheckBox::toggled, this, [this, grid, minimalRow, minimalColumn](bool on) {
        // Example: a 700 px window with a 230 px page shrinks to 470 px; turning Minimal off
        // resizes to max(470, 700) = 700, never below the current height.
        if (on)
            m_heightBeforeMinimal = height();
        const int pageHeight = page->height();
        page->setVisible(!on);
        if (isWindow())
            resize(width(), on ? height() - pageHeight : std::max(height(), m_heightBeforeMinimal));
        // The box would hide with its page and leave no way back: while the pages are away it waits under
        // the zoom buttons.
        if (on) {
            // The box moves under the zoom-out button only when the left panel's layout is a
            // vertical box layout.
            if (auto *zoomColumn = qobject_cast<QVBoxLayout *>(butZoomOut->parentWidget()->layout()))
                zoomColumn->insertWidget(zoomColumn->indexOf(butZoomOut) + 1, chkMinimal);
        } else {
            grid->addWidget(chkMinimal, minimalRow, minimalColumn);
        }
        chkMinimal->show();
    });
    connect(butGroupColor, &QPushButton::clicked, this, &TformMap::butGroupColorClick);
    connect(butRefresh, &QPushButton::clicked, this, &TformMap::RequestReload);
    return pageWidget;
}

// Compares the core's options with the boxes before overwriting them, so locations reload only
// when showing locations or short location names changed, creatures only when showing creatures
// changed, while labels are always reapplied; the position buttons are enabled only while their
// kind of mark is shown.
void TformMap::optionsChanged()
{
    BattleMap::Options &options = m_core->options;
    const bool locationsChanged = options.showLocations != chkShowLocations->isChecked()
        || options.shortLocationNames != chkShortLocNames->isChecked();
    const bool creaturesChanged = options.showCreatures != chkShowBeings->isChecked();
    options.showCreatures = chkShowBeings->isChecked();
    options.showLocations = chkShowLocations->isChecked();
    options.labels = chkMark->isChecked();
    options.autoCentre = chkAutoCentre->isChecked();
    options.shortLocationNames = chkShortLocNames->isChecked();
    if (locationsChanged)
        m_core->ReloadLocations();
    if (creaturesChanged)
        m_core->ReloadCreatures();
    m_core->ApplyLabels();
    butPosition->setEnabled(options.showCreatures);
    butPosLoc->setEnabled(options.showLocations);
    chart->update();
}

// 0 when there is no current map record.
int TformMap::currentMapId() const
{
    return standsOnRecord(tabMapCurr) ? tabMapCurr->FieldByName(QStringLiteral("Map_ID"))->AsInteger() : 0;
}

// The label colour is applied on every call, also for the same map; the picture, extent and view
// are set only when the current map ID differs from the loaded one.
void TformMap::LoadMap()
{
    const bool hasMap = standsOnRecord(tabMapCurr);
    const int id = currentMapId();
    ApplyLabelColour();
    if (m_loadedMapId == id)
        return;
    m_loadedMapId = id;
    // While the map loads the creature list shows the creatures of the current map (view 0), and its
    // own view again afterwards, also when a step fails.
    const int listView = dmDb ? dmDb->Creatures().CreatureListView : 0;
    // The busy cursor is popped only when the push gave a positive value.
    const int busy = manager ? manager->PushBusyCursor() : 0;
    if (manager) {
        manager->SetCreatureListView(0);
        manager->RequestRefresh(QStringLiteral("CreatureList"), true);
    }
    // Runs on every way out of this method, exceptions included.
    const auto restoreList = qScopeGuard([listView, busy] {
        if (!manager)
            return;
        manager->SetCreatureListView(listView);
        manager->RequestRefresh(QStringLiteral("CreatureList"), true);
        if (busy > 0)
            manager->PopBusyCursor();
    });
    QImage picture;
    std::optional<BattleMap::Calibration> calibration;
    if (hasMap) {
        m_mapName = tabMapCurr->FieldByName(QStringLiteral("map"))->AsString();
        // The picture comes from the Bitmap blob, the calibration from the float fields x_start,
        // x_end, y_start and y_end.
        picture = PictureBlob::toImage(tabMapCurr->FieldByName(QStringLiteral("Bitmap"))->AsBytes());
        const auto real = [this](const char *field) {
            return tabMapCurr->FieldByName(QLatin1String(field))->AsFloat();
        };
        calibration = BattleMap::Calibration { real("x_start"), real("x_end"), real("y_start"), real("y_end") };
    } else {
        // Without a map the calibration stays empty and the core gets only the picture's size; the
        // picture itself stays empty if the fallback file is absent.
        m_mapName = QStringLiteral("No Map");
        // Without a map the program's own picture, when there is one; never the previous map's.
        const QString fallback = ProgramFolder::filePath(QStringLiteral("qor.bmp"));
        if (QFile::exists(fallback))
            picture.load(fallback);
    }
    chart->SetPicture(picture);
    m_core->SetExtent(picture.size(), calibration);
    setWindowTitle(QStringLiteral("Battle Map!  - ") + m_mapName);
    // Only flags a reload on the core's state; the view is then reset one to one.
    RequestReload();
    m_core->OneToOne();
    chart->update();
}

// The same colour goes to all four series; 0 when there is no map record.
void TformMap::ApplyLabelColour()
{
    const int colour = standsOnRecord(tabMapCurr) ? tabMapCurr->FieldByName(QStringLiteral("LabelColor"))->AsInteger() : 0;
    for (const int series : { MapObjectSet::HaloSeries, MapObjectSet::CreatureSeries, MapObjectSet::TargetSeries,
             MapObjectSet::LocationSeries })
        m_chartAdapter->SetLabelColour(series, colour);
}

// A cancelled dialog returns an invalid colour and changes nothing; the choice is stored on the
// map record in Bgr form and then reapplied from the record, so without a map the colour applied
// is 0.
void TformMap::butGroupColorClick()
{
    const int current = standsOnRecord(tabMapCurr) ? tabMapCurr->FieldByName(QStringLiteral("LabelColor"))->AsInteger() : 0;
    const QColor chosen = QColorDialog::getColor(MapCanvasChart::Colour(current), this);
    if (!chosen.isValid())
        return;
    if (standsOnRecord(tabMapCurr)) {
        DbEnsureEditable editable(tabMapCurr);
        tabMapCurr->FieldByName(QStringLiteral("LabelColor"))->SetAsInteger(MapCanvasChart::Bgr(chosen));
    }
    ApplyLabelColour();
}

namespace {

// A creature label with its text box, mark centre and mark radius, all in chart pixels.
struct PlacedLabel
{
    BattleMap::CreatureLabel label;
    QRectF box;
    QPointF centre;
    int radius = 0;
};

// Each creature label over its mark, in the font measured by `metrics`.
QList<PlacedLabel> placeLabels(BattleMap &core, const MapCanvas &chart, const QFontMetrics &metrics, bool askScripts)
{
    QList<PlacedLabel> placed;
    // Pixels per map unit in Y: a 500 px plot area over Y 0 to 100 gives 5, so a label radius of
    // 2.5 becomes int(12.5) = 12 px; an empty Y range gives 0 instead of dividing by zero.
    const double perFoot = chart.YMax() > chart.YMin() ? chart.PlotArea().height() / (chart.YMax() - chart.YMin()) : 0;
    for (const BattleMap::CreatureLabel &label : core.CreatureLabels(askScripts)) {
        const QPointF centre = chart.ToPixel(QPointF(label.x, label.y));
        const int r = int(label.radius * perFoot);
        placed.append({ label, BattleMap::LabelBox(centre, r, QSizeF(metrics.horizontalAdvance(label.text), metrics.height())),
            centre, r });
    }
    return placed;
}

} // namespace

// 8 pt, not bold, condensed, from the chart's font; measuring and drawing use the same font so
// boxes fit the text.
QFont TformMap::labelFont() const
{
    QFont font = chart->font();
    font.setPointSize(8);
    font.setBold(false);
    font.setStretch(QFont::Condensed);
    return font;
}

// Label text and box by creature ID, placed without asking scripts as drawing does; a repeated ID
// keeps its last label.
QHash<int, QPair<QString, QRectF>> TformMap::CreatureLabelBoxes()
{
    QHash<int, QPair<QString, QRectF>> boxes;
    for (const PlacedLabel &placed : placeLabels(*m_core, *chart, QFontMetrics(labelFont()), false))
        boxes.insert(placed.label.creatureId, { placed.label.text, placed.box });
    return boxes;
}

// Runs after the chart draws; the painter's state is saved and restored around the labels.
void TformMap::drawLabels(QPainter &painter)
{
    const QFont font = labelFont();
    const QList<PlacedLabel> labels = placeLabels(*m_core, *chart, QFontMetrics(font), true);
    if (labels.isEmpty())
        return;
    painter.save();
    painter.setFont(font);
    const QColor colour = chart->SeriesAt(MapObjectSet::CreatureSeries).labelColour;
    const int ascent = QFontMetrics(font).ascent();
    for (const PlacedLabel &placed : labels) {
        painter.setPen(colour);
        // The text baseline is the box top plus the font's ascent.
        painter.drawText(QPointF(placed.box.left(), placed.box.top() + ascent), placed.label.text);
        if (placed.label.cross) {
            // A marked creature gets a 2 px cross whose arms reach its radius on each side of the
            // centre.
            painter.setPen(QPen(colour, 2));
            const QPointF c = placed.centre;
            const int r = placed.radius;
            painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
            painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        }
    }
    painter.restore();
}

void TformMap::showShortStatistics(QPointF pixel)
{
    // A negative index means no creature mark lies under the pointer, and no mark leaves the
    // figures shown as they are.
    const int index = chart->PointAt(MapObjectSet::CreatureSeries, pixel);
    const MapObject *mark = index >= 0 ? m_core->Marks().FindByPoint(MapObject::KindCreature, index) : nullptr;
    // The same creature's figures are asked for again once the creatures' table was written (a hit).
    if (mark)
        showStatisticsOf(mark->RecordID);
}

// Skips an ID of 0 or less, a missing manager, and the creature already shown while the "being"
// table's change count is unchanged; with the timer calling every 100 ms, the script reruns only
// after a write changes that count.
void TformMap::showStatisticsOf(int creatureId)
{
    const quint64 changes = dmDb && dmDb->db ? dmDb->db->changeCount(QStringLiteral("being")) : 0;
    if (creatureId <= 0 || (creatureId == m_shownStatFor && changes == m_shownStatChanges) || !manager)
        return;
    // Recorded before the script runs, so a failing script is not retried until the change count
    // moves.
    m_shownStatFor = creatureId;
    m_shownStatChanges = changes;
    QVariant text;
    if (manager->RunScript(QStringLiteral("g_CreatShortStat(%1)").arg(creatureId), &text))
        stat->setPlainText(text.toString());
}

// Only the creature shown is forgotten; the ID 0 left behind makes later timer calls return early.
void TformMap::ForgetStatistics(int creatureId)
{
    if (creatureId <= 0 || creatureId != m_shownStatFor)
        return;
    m_shownStatFor = 0;
    stat->clear();
}

void TformMap::timerTimer()
{
    // While scripts run or records are written in bulk the map waits, the completion of a pick with it.
    if (!AutoBeingUpdate)
        return;
    const int creature = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    BattleMapMouse &mouse = m_mouseWork->Mouse();
    // The core ticks with the current map, the current creature and whether a pick is running, and
    // only then is the pick completed.
    m_core->Tick(currentMapId(), creature, mouse.Targeting());
    mouse.CompletePick();
    // The figures shown follow a hit or a heal, also while the pointer rests.
    showStatisticsOf(m_shownStatFor);
}

void TformMap::SetDropSource(TDataSource *source)
{
    // The mouse work gets the source's data set, or null for no source.
    m_mouseWork->Mouse().SetDropSource(source ? source->DataSet() : nullptr);
}

void TformMap::RequestReload()
{
    m_core->State().ReloadRequest = true;
}

void TformMap::StartTimer()
{
    timer->start();
}

void TformMap::ShowCreatures()
{
    chkShowBeings->setChecked(true);
}

void TformMap::CentreOnCreature(int creatureId)
{
    m_core->CentreOnCreature(creatureId);
}

void TformMap::butFindOnMapClick()
{
    m_core->CentreKeepingRange(dmDb ? dmDb->Creatures().CurrentCreatureId() : 0);
}

void TformMap::changeEvent(QEvent *event)
{
    // Only a map of its own window is activated; docked, it is part of the window that holds it.
    if (event->type() == QEvent::ActivationChange && formCreatureList && isWindow())
        formCreatureList->SetHostPanel(isActiveWindow() ? panCreatureList : nullptr);
    QWidget::changeEvent(event);
}

void TformMap::closeEvent(QCloseEvent *event)
{
    // Stopped first so no tick runs while the window is taken apart.
    timer->stop();
    // A map placed inside another window leaves the action window's dock.
    if (parentWidget() && formActionExecute)
        formActionExecute->DockBattleMap(false);
    if (formCreatureList)
        formCreatureList->SetHostPanel(nullptr);
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    TformMap *self = this;
    ScreenService::CloseScreen(action, self);
    // The close is always accepted.
    event->accept();
}
