/*
 * Connects the map window's chart to the mouse logic held in m_mouse, and acts as that logic's
 * host. Chart signals arrive in pixels and are turned into world coordinates before they reach
 * m_mouse. On release, the mark that was dragged decides whether the Locations page is reread.
 * Drags of grid records are checked in the chart's event filter and finished by the PlaceOnMap
 * drop handler, which passes the record to m_mouse.Drop. The creature and map popup menus, the
 * targeting panel and the callbacks m_mouse calls (pages, moving distance, dialogs) are built or
 * answered here, on the map window's widgets.
 */
#include "qordesk/encounters/screens/BattleMapMouseWork.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/ControlDrag.h"
#include "platform/ui/MapCanvas.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/DragManager.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/MapObject.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qordesk/encounters/screens/TformMapTargeting.h"
#include "qordesk/encounters/screens/TformTarget.h"
#include "qordesk/shell/SelectedGridRows.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorTable.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>

namespace {
// Returns false for a null, closed or empty data set. Each action here that reads a record checks
// this first.
bool standsOnRecord(const TDataSet *data)
{
    return data && data->Active() && !data->IsEmpty();
}

TDataSet *currentCreatureRecord()
{
    // Gives the creature table only while it stands on a record; the status and delete entries act
    // on it.
    return dmDb && standsOnRecord(dmDb->tabBeing) ? dmDb->tabBeing : nullptr;
}

void runCommand(const char *command)
{
    // Commands go through the program frame by name.
    ProgramFrame::Current().ExecuteCommand(QLatin1String(command));
}

// These are tab indexes of the map window's page control, chosen by ShowPage.
constexpr int CreaturePage = 1;
constexpr int LocationsPage = 2;
} // namespace

BattleMapMouseWork::BattleMapMouseWork(TformMap &map)
    : QObject(&map)
    , m_map(map)
    , m_mouse(map.Core(), *this)
{
    MapCanvas *chart = map.chart;
    connect(chart, &MapCanvas::mousePressed, this, [this, chart](QPointF pixel, Qt::MouseButton button) {
        // The press keeps both the world point and the pixel; pressScreenPoint later turns the
        // pixel into the spot where the creature menu opens.
        const QPointF world = chart->ToWorld(pixel);
        m_mouse.Press(world.x(), world.y(), button, chart, int(pixel.x()), int(pixel.y()));
    });
    connect(chart, &MapCanvas::seriesClicked, this,
        [this](int series, int index, Qt::MouseButton button) { m_mouse.SeriesClick(series, index, button); });
    connect(chart, &MapCanvas::mouseMoved, this, [this, chart](QPointF pixel) {
        const QPointF world = chart->ToWorld(pixel);
        m_mouse.Move(world.x(), world.y());
        // The chart is redrawn after each move, so whatever the move changed shows at once.
        chart->update();
    });
    connect(chart, &MapCanvas::mouseReleased, this, [this, chart] {
        // The dragged mark is read before Release handles the press's end. Only a dragged location
        // then has its stored place reread on the Locations page.
        const MapObject *released = m_mouse.DragMark();
        const bool location = released && released->Kind == MapObject::KindLocation;
        m_mouse.Release();
        if (location)
            showStoredLocations();
        chart->update();
    });
    connect(chart, &MapCanvas::doubleClicked, this, [this, chart](QPointF pixel) {
        // Opens the map menu at the spot that was double-clicked.
        popupMap->popup(chart->mapToGlobal(pixel.toPoint()));
    });

    // Records dragged from a grid are taken by the drag rules of "battlemap".
    RegisterDragChart(chart, QStringLiteral("battlemap"));
    // The chart accepts drops, but the filter below decides which drags it takes. m_chart keeps
    // the chart so the filter can be removed later.
    chart->setAcceptDrops(true);
    chart->installEventFilter(this);
    m_chart = chart;
    DragManager::SetDropHandler(DragFunc::PlaceOnMap, [this](const DragCtrlDef &) {
        const DbDragInfo &info = DragManager::Info();
        // Refuses drops whose target is any control other than this chart; that leaves the drop to
        // other code.
        if (info.TargetControl != m_map.chart)
            return false;
        return PlaceDrop(info.SourceDataSource, info.DropX, info.DropY);
    });

    formMapTargeting = new TformMapTargeting(&map);
    // A tool window over the map, placed by ShowTargetingPanel. Its cancel signal ends targeting
    // in the mouse logic.
    formMapTargeting->setWindowFlags(formMapTargeting->windowFlags() | Qt::Tool);
    connect(formMapTargeting, &TformMapTargeting::cancelled, this, [this] { m_mouse.CancelTargeting(); });
    buildMenus();
}

BattleMapMouseWork::~BattleMapMouseWork()
{
    // The filter and the drop handler are removed with this object, so no event or drop reaches
    // its lambdas after it is gone.
    if (m_chart)
        m_chart->removeEventFilter(this);
    UnregisterDragChart(m_map.chart, QStringLiteral("battlemap"));
    DragManager::SetDropHandler(DragFunc::PlaceOnMap, {});
}

void BattleMapMouseWork::buildMenus()
{
    popupBeing = new QMenu(&m_map);
    popupBeing->setObjectName(QStringLiteral("popupBeing"));
    connect(popupBeing->addAction(QStringLiteral("&Action")), &QAction::triggered, this, [] { runCommand("SelectAction"); });
    popupBeing->addSeparator();
    // Each entry's pick action is copied into its lambda. Choosing the entry then starts targeting
    // for the current creature with that action.
    const struct
    {
        const char *caption;
        BattleMapMouse::ActionAfterPick action;
    } targeting[] = { { "Target + Action", BattleMapMouse::ActionAfterPick::Choose },
        { "Target + Attack (current)", BattleMapMouse::ActionAfterPick::Attack },
        { "&Target", BattleMapMouse::ActionAfterPick::None },
        { "Target (radius select)", BattleMapMouse::ActionAfterPick::None } };
    for (const auto &entry : targeting) {
        const BattleMapMouse::ActionAfterPick action = entry.action;
        connect(popupBeing->addAction(QLatin1String(entry.caption)), &QAction::triggered, this,
            [this, action] { StartTargeting(action); });
    }
    popupBeing->addSeparator();
    connect(popupBeing->addAction(QStringLiteral("&View")), &QAction::triggered, this, [] {
        if (manager)
            manager->ShowScreen(QStringLiteral("TformCreatures"), true, true);
    });
    menSetStatus = popupBeing->addMenu(QStringLiteral("Set Status"));
    menSetStatus->setObjectName(QStringLiteral("menSetStatus"));
    // An entry's position is the InEncounter value it writes, from 0 for "Not in Encounter" to 3
    // for "Defeated - XP Processed".
    const char *statuses[] = { "Not in Encounter", "In Encounter", "Defeated", "Defeated - XP Processed" };
    for (int status = 0; status < 4; ++status) {
        QAction *entry = menSetStatus->addAction(QLatin1String(statuses[status]));
        entry->setObjectName(QStringLiteral("menStat_%1").arg(status));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, status] { SetStatus(status); });
    }
    connect(menSetStatus, &QMenu::aboutToShow, this, [this] {
        const TDataSet *creature = currentCreatureRecord();
        // The status is -1 without a creature record, which ticks no entry; a stored value outside
        // 0 to 3 also ticks none.
        const int status = creature ? creature->FieldByName(QStringLiteral("InEncounter"))->AsInteger() : -1;
        const QList<QAction *> entries = menSetStatus->actions();
        for (int i = 0; i < entries.size(); ++i)
            entries.at(i)->setChecked(i == status);
    });
    connect(popupBeing->addAction(QStringLiteral("Enter Damage")), &QAction::triggered, this, [] { runCommand("EnterDamage"); });
    popupBeing->addSeparator();
    connect(popupBeing->addAction(QStringLiteral("Delete Creature")), &QAction::triggered, this,
        &BattleMapMouseWork::DeleteCreature);

    popupMap = new QMenu(&m_map);
    popupMap->setObjectName(QStringLiteral("popupMap"));
    connect(popupMap->addAction(QStringLiteral("Add Creatures")), &QAction::triggered, this, [] { runCommand("CreatureAddVanto"); });
    connect(popupMap->addAction(QStringLiteral("Add Group")), &QAction::triggered, this, [] { runCommand("GroupGen"); });
    connect(popupMap->addAction(QStringLiteral("Move Selcted Creatures Here")), &QAction::triggered, this,
        &BattleMapMouseWork::MoveSelectedCreaturesHere);
}

QPoint BattleMapMouseWork::pressScreenPoint() const
{
    // The pixel of the last press, in screen coordinates.
    return m_map.chart->mapToGlobal(QPoint(m_mouse.PressPixelX(), m_mouse.PressPixelY()));
}

void BattleMapMouseWork::butPositionClick()
{
    m_mouse.PositionCreature();
}

void BattleMapMouseWork::butPosLocClick()
{
    TDataSet *locations = m_map.tabMapLocCurr;
    // Positions the location the Locations table stands on, by its ID; without a record nothing
    // happens.
    if (standsOnRecord(locations))
        m_mouse.PositionLocation(locations->FieldByName(QStringLiteral("ID"))->AsInteger());
}

void BattleMapMouseWork::StartTargeting(BattleMapMouse::ActionAfterPick action)
{
    // Passes 0 as the creature when there is no database.
    m_mouse.StartTargeting(dmDb ? dmDb->Creatures().CurrentCreatureId() : 0, action);
}

void BattleMapMouseWork::SetStatus(int inEncounter)
{
    TDataSet *creature = currentCreatureRecord();
    if (!creature)
        return;
    // The record is opened for editing if needed before InEncounter is set.
    DbEnsureEditable editable(creature);
    creature->FieldByName(QStringLiteral("InEncounter"))->SetAsInteger(inEncounter);
}

void BattleMapMouseWork::DeleteCreature()
{
    TDataSet *creature = currentCreatureRecord();
    if (!creature
        || !Dialogs::confirm(QStringLiteral("Are you sure you want to delete\n%1 ???")
                                 .arg(creature->FieldByName(QStringLiteral("Name"))->AsString())))
        return;
    // The ID is read before Delete takes the record away.
    const int id = creature->FieldByName(QStringLiteral("ID"))->AsInteger();
    creature->Delete();
    // The map's statistics for the deleted ID are dropped, then the map is rebuilt by command.
    m_map.ForgetStatistics(id);
    runCommand("UpdateBattleMap");
}

void BattleMapMouseWork::MoveSelectedCreaturesHere()
{
    QorDBgrid *grid = formCreatureList ? formCreatureList->grdAction : nullptr;
    TDataSet *mapRecord = m_map.tabMapCurr;
    // There is nothing to move without the creature list grid, the manager, a current map record
    // or at least one selected row. The halo is still marked for redraw.
    if (!grid || !manager || !standsOnRecord(mapRecord) || SelectedGridRows::SelectedRowCount(*grid, false) < 1) {
        m_map.Core().State().HaloRefresh = true;
        return;
    }
    if (Dialogs::confirm(QStringLiteral("Are you sure you want to move the selected\ncreatures from the Creature "
                                        "List to the\ncurrent map spot?"))) {
        const int mapId = mapRecord->FieldByName(QStringLiteral("Map_ID"))->AsInteger();
        const int adventureId = mapRecord->FieldByName(QStringLiteral("Adv_ID"))->AsInteger();
        // Each selected creature gets its map and adventure written and is placed, through a rule
        // script with the IDs filled in. For example, creature 7 on map 3 of adventure 2 sets
        // Id_map 3 and Id_adventure 2, then places 7.
        SelectedGridRows::ForEachSelectedRow(*grid, [mapId, adventureId](TtsDBGrid &, TDataSet &row) {
            const int id = row.FieldByName(QStringLiteral("ID"))->AsInteger();
            manager->RunScript(QString::asprintf("var\tcreat\t= global.Creatures.getRecord( %d );\r\n"
                                                 "creat.setVar( \"Id_map\", %d );\r\n"
                                                 "creat.setVar( \"Id_adventure\", %d );\r\n"
                                                 "global.placeMap.place(%d);",
                id, mapId, adventureId, id));
        });
        // The map is rebuilt once, after every row has run.
        runCommand("UpdateBattleMap");
    }
    // The halo refresh is set whether or not the user confirmed.
    m_map.Core().State().HaloRefresh = true;
}

bool BattleMapMouseWork::PlaceDrop(QObject *sourceData, int pixelX, int pixelY)
{
    auto *source = qobject_cast<TDataSource *>(sourceData);
    // A source that is not a TDataSource, or one that stands on no record, refuses the drop.
    TDataSet *records = source ? source->DataSet() : nullptr;
    if (!standsOnRecord(records))
        return false;
    const QPointF world = m_map.chart->ToWorld(QPointF(pixelX, pixelY));
    // The drop point arrives in chart pixels and is placed in world coordinates. Only a successful
    // placement rereads the Locations page.
    const bool placed = m_mouse.Drop(records, world.x(), world.y());
    if (placed)
        showStoredLocations();
    m_map.chart->update();
    return placed;
}

void BattleMapMouseWork::showStoredLocations()
{
    // The Locations page reads the place written to the record, so a later edit there never puts the old one back.
    TDataSet *locations = m_map.tabMapLocCurr;
    // Refreshes only in browse state, so an edit or insert under way on the Locations page is not
    // refreshed away.
    if (locations && locations->Active() && locations->State() == TDataSetState::dsBrowse)
        locations->Refresh();
}

bool BattleMapMouseWork::eventFilter(QObject *watched, QEvent *event)
{
    // Only the chart's events are handled here; everything else goes to the base filter.
    if (watched != m_map.chart)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Drags without ControlDrag's MIME type are passed on to the chart unchanged.
        if (!drag->mimeData()->hasFormat(ControlDrag::mimeType()))
            return false;
        bool accept = false;
        const QPoint at = drag->position().toPoint();
        DbDragOver(m_map.chart, at.x(), at.y(), &accept);
        // Only what the map places is taken; anything else is refused as it is dragged over.
        const DragCtrlDef *rule = DragManager::ActiveDragDef();
        // A drag whose active rule is anything but PlaceOnMap is refused, even when DbDragOver
        // accepted it.
        accept = accept && rule && rule->Func == DragFunc::PlaceOnMap;
        drag->setAccepted(accept);
        if (accept)
            drag->acceptProposedAction();
        // The event is consumed either way, so the chart never handles this drag itself.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QPoint at = drop->position().toPoint();
        // The drop runs the drag rules, which may end in the PlaceOnMap handler set in the
        // constructor. The drop is accepted whatever they did.
        DbDragDrop(m_map.chart, at.x(), at.y());
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void BattleMapMouseWork::ShowPage(int kind)
{
    // Kind 1 shows the Creature page; every other kind shows the Locations page.
    m_map.page->setCurrentIndex(kind == 1 ? CreaturePage : LocationsPage);
}

void BattleMapMouseWork::ShowMoving(bool visible, int feet)
{
    m_map.lblMoving->setVisible(visible);
    m_map.edMoving->setVisible(visible);
    // The field shows 0 while it is hidden.
    m_map.edMoving->setText(QString::number(visible ? feet : 0));
}

void BattleMapMouseWork::OpenCreatureMenu()
{
    popupBeing->popup(pressScreenPoint());
}

void BattleMapMouseWork::ShowTargetingPanel(bool visible)
{
    if (visible) {
        // Places the panel 40 pixels right and down from the map window's top-left corner, in
        // screen coordinates.
        formMapTargeting->move(m_map.mapToGlobal(QPoint(40, 40)));
        formMapTargeting->show();
        formMapTargeting->raise();
    } else {
        formMapTargeting->hide();
    }
}

void BattleMapMouseWork::ShowTargetDialog()
{
    if (manager)
        manager->ShowScreen(QStringLiteral("TformTarget"), false, true);
}

bool BattleMapMouseWork::TargetDialogTakesPoint(double x, double y)
{
    // Returns true only when the target dialog exists and is waiting for a point from the map. The
    // point then goes to the dialog, and the caller treats it as used.
    if (!formTarget || !formTarget->MapPointPending)
        return false;
    formTarget->UpdateTarget(x, y);
    return true;
}

void BattleMapMouseWork::SelectTargetType(int type)
{
    // Does nothing while the target dialog does not exist.
    if (formTarget)
        formTarget->SelectType(type);
}

bool BattleMapMouseWork::ConfirmMoveToMap()
{
    // Asks the user and returns true on yes.
    return Dialogs::confirm(QStringLiteral("Move creature to this map?"));
}
