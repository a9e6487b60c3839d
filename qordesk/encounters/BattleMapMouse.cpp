/*
 * Turns pointer events on the battle map into moves of map marks and into map targeting. A drag is
 * Press, then SeriesClick for a hit mark, then any number of Move calls, then Release. The dragged
 * mark is kept only as its record ID and kind and is looked up again through DragMark on every
 * step. Release stores a creature through the rule script, falling back to its table row, and
 * stores a location through SQL. For targeting, StartTargeting arms the next press, Release marks
 * the pick complete, and CompletePick, run later from the timer, writes the target and starts the
 * follow-up action.
 */
#include "qordesk/encounters/BattleMapMouse.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/DragManager.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/BattleMap.h"
#include "qordesk/encounters/CreatureTarget.h"
#include "qordesk/encounters/MapObject.h"

#include <algorithm>
#include <cmath>

namespace {
// Reals in script text as the rule library reads them back: a decimal point, up to 15 digits.
QString number(double value)
{
    // With 'g' and 15 significant digits, 12.5 becomes "12.5" and 1.0/3 becomes
    // "0.333333333333333". QString::number always uses a '.' whatever the locale.
    return QString::number(value, 'g', 15);
}

bool standsOnRecord(const TDataSet *data)
{
    // False for a null, closed or empty dataset, or one whose cursor is past its last row, so a
    // field read only happens on a real row.
    return data && data->Active() && !data->IsEmpty() && !data->Eof();
}

int currentCreatureId()
{
    // 0 stands for no creature when the data module does not exist.
    return dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
}
} // namespace

BattleMapMouse::BattleMapMouse(BattleMap &map, View &view)
    : m_map(map)
    , m_view(view)
{
}

MapObject *BattleMapMouse::DragMark() const
{
    // An ID of 0 means no mark is being dragged.
    if (m_dragId == 0)
        return nullptr;
    // The mark is found anew on each call, so a reload of the marks yields the new object or null.
    // If several marks match, the first one is returned.
    for (MapObject *mark : std::as_const(m_map.Marks().Marks))
        if (mark->RecordID == m_dragId && mark->Kind == m_dragKind)
            return mark;
    return nullptr;
}

void BattleMapMouse::setDragMark(MapObject *mark)
{
    m_dragId = mark ? mark->RecordID : 0;
    m_dragKind = mark ? mark->Kind : 0;
}

// The upper bound is the larger of start and end because std::clamp needs its low bound no higher
// than its high bound. With XStart 0 and XEnd -10, every x becomes 0.
void BattleMapMouse::clampToMap(double &x, double &y) const
{
    x = std::clamp(x, m_map.XStart(), std::max(m_map.XStart(), m_map.XEnd()));
    y = std::clamp(y, m_map.YStart(), std::max(m_map.YStart(), m_map.YEnd()));
}

void BattleMapMouse::Press(double x, double y, Qt::MouseButton button, QObject *sender, int pixelX, int pixelY)
{
    // The point is clamped before it is stored or passed to the script, so both see it inside the
    // map. The script gets the coordinates truncated toward zero, so 12.7 becomes 12.
    clampToMap(x, y);
    m_pressPending = true;
    m_pressX = x;
    m_pressY = y;
    m_pressPixelX = pixelX;
    m_pressPixelY = pixelY;
    if (manager)
        manager->RunScript(QString::asprintf("global.placeMap.init( %d, %d )", int(x), int(y)));
    // While targeting, any press hides the panel, but only a left press starts a pick.
    // m_pickPending lets the following Release mark the pick complete, and the press drags
    // nothing.
    if (m_targeting) {
        m_view.ShowTargetingPanel(false);
        if (button == Qt::LeftButton) {
            m_picking = true;
            m_pickedCreature = 0;
            m_pickPending = true;
            m_view.ShowTargetDialog();
        }
        m_pressPending = false;
        return;
    }
    if (m_view.TargetDialogTakesPoint(x, y)) {
        m_pressPending = false;
        return;
    }
    // A real right-button press may start dragging a record from the map onto a grid.
    if (sender && DbMouseDown(sender, button, {}, pixelX, pixelY)) {
        m_pressPending = false;
        setDragMark(nullptr);
        m_placing = false;
    }
    // A mark already chosen by "Position" or Drop jumps to the press point. The grab offset is
    // zero, so later moves keep it exactly under the pointer.
    if (MapObject *placed = DragMark()) {
        m_map.Marks().MoveMark(placed, x, y);
        // The placed mark follows the pointer until the release stores it.
        m_clickedKind = placed->Kind;
        m_clickedPoint = placed->PointIndex;
        m_grabX = m_grabY = 0;
        m_pressPending = false;
    }
}

void BattleMapMouse::SeriesClick(int series, int index, Qt::MouseButton button)
{
    m_pressPending = false;
    // Only the creature and location series take clicks.
    if (series != MapObjectSet::CreatureSeries && series != MapObjectSet::LocationSeries)
        return;
    const int kind = series == MapObjectSet::CreatureSeries ? MapObject::KindCreature : MapObject::KindLocation;
    m_view.ShowPage(kind);
    MapObject *mark = m_map.Marks().FindByPoint(kind, index);
    // Only a creature mark sets the picked creature. A click on a location leaves it at 0, so
    // CompletePick targets the press point instead.
    if (m_picking) {
        // The picked target: nothing becomes current and nothing is dragged.
        if (mark && kind == MapObject::KindCreature)
            m_pickedCreature = mark->RecordID;
        return;
    }
    // While placing, the mark chosen by "Position" stays the dragged one.
    if (m_placing)
        return;
    m_grabX = m_grabY = 0;
    m_clickedKind = kind;
    m_clickedPoint = index;
    // The grab offset keeps the mark at its distance from the pointer. For a mark at (20,30)
    // pressed at (21,28), the offset is (-1,2), and a move to (25,28) puts the mark at (24,30).
    if (!DragMark() && mark) {
        setDragMark(mark);
        if (kind == MapObject::KindCreature) {
            if (manager)
                manager->SetCurrentCreature(mark->RecordID);
            m_view.ShowMoving(true, 0);
        }
        m_dragStartX = mark->X;
        m_dragStartY = mark->Y;
        m_grabX = mark->X - m_pressX;
        m_grabY = mark->Y - m_pressY;
    }
    // A right click on a creature opens its menu instead of dragging it. Setting the clicked kind
    // to -1 makes Move ignore the pointer.
    if (button == Qt::RightButton && kind == MapObject::KindCreature) {
        m_clickedKind = m_clickedPoint = -1;
        setDragMark(nullptr);
        m_view.ShowMoving(false, 0);
        m_view.OpenCreatureMenu();
    }
}

void BattleMapMouse::Move(double x, double y)
{
    // Moves count only after a press that chose a mark; Release and the creature menu both set
    // this back to -1.
    if (m_clickedKind == -1)
        return;
    // The offset is added before clamping, so the mark itself, not the pointer, stays inside the
    // map.
    x += m_grabX;
    y += m_grabY;
    clampToMap(x, y);
    MapObject *moved = DragMark();
    if (!moved)
        return;
    m_map.Marks().MoveMark(moved, x, y);
    if (!m_placing && moved->Kind == MapObject::KindCreature)
        m_view.ShowMoving(true, int(std::hypot(moved->X - m_dragStartX, moved->Y - m_dragStartY)));
}

void BattleMapMouse::Release()
{
    m_clickedKind = m_clickedPoint = -1;
    MapObject *released = DragMark();
    // During a pick nothing is stored. m_placing tells storeCreature that the release is a
    // placement, not a move.
    if (released && !m_picking) {
        m_pressPending = false;
        if (released->Kind == MapObject::KindCreature)
            storeCreature(released->RecordID, released->X, released->Y, m_placing);
        else
            StoreLocation(released->RecordID, released->X, released->Y);
    }
    m_view.ShowMoving(false, 0);
    setDragMark(nullptr);
    m_placing = false;
    m_targeting = false;
    // The flag that the timer's CompletePick consumes is set only on the release that ends a pick.
    if (m_pickPending) {
        m_pickPending = false;
        m_pickComplete = true;
    }
}

QString BattleMapMouse::CreatureMoveScript(int creatureId, double x, double y, double distance)
{
    QString script = QStringLiteral("var c = global.Creatures.getRecord( %1 );\r\n").arg(creatureId);
    // The distance thresholds are 6 feet or more for "Moved", above 0.5 and below 6 for "Stepped",
    // and neither at 0.5 or less. So 5.9 feet gives "Stepped", while loc_x and loc_y are always
    // written.
    if (distance >= 6.0)
        script += QStringLiteral("c.setVar( \"Moved\", true );\r\n");
    else if (distance > 0.5)
        script += QStringLiteral("c.setVar( \"Stepped\", true );\r\n");
    script += QStringLiteral("c.setVar( \"loc_x\", %1 );\r\n").arg(number(x));
    script += QStringLiteral("c.setVar( \"loc_y\", %1 );\r\n").arg(number(y));
    return script;
}

void BattleMapMouse::storeCreature(int id, double x, double y, bool placement)
{
    if (manager)
        manager->SetCurrentCreature(id);
    // A placement puts the creature on the map; it is no move of its turn.
    const double distance = placement ? 0 : std::hypot(x - m_dragStartX, y - m_dragStartY);
    // A release without movement stores nothing and leaves the halo request untouched.
    if (!placement && distance <= 0)
        return;
    // When the script cannot run, the place is written to the being table, but only if it stands
    // on this creature's row; otherwise nothing is kept.
    if (!manager || !manager->RunScript(CreatureMoveScript(id, x, y, distance))) {
        // Without the rule library the place is still kept, through the creature's own record.
        TDataSet *being = dmDb ? dmDb->tabBeing : nullptr;
        if (standsOnRecord(being) && being->FieldByName(QStringLiteral("ID"))->AsInteger() == id) {
            // The dataset is editable for as long as this guard lives, so all the field writes
            // below share one edit.
            DbEnsureEditable editable(being);
            being->FieldByName(QStringLiteral("loc_x"))->SetAsFloat(x);
            being->FieldByName(QStringLiteral("loc_y"))->SetAsFloat(y);
            // These are the same thresholds as in CreatureMoveScript.
            if (distance >= 6.0)
                being->FieldByName(QStringLiteral("Moved"))->SetAsBoolean(true);
            else if (distance > 0.5)
                being->FieldByName(QStringLiteral("Stepped"))->SetAsBoolean(true);
        }
    }
    // The next timer tick moves the halo to the stored place.
    m_map.State().HaloRefresh = true;
}

bool BattleMapMouse::StoreLocation(int locationId, double x, double y)
{
    // Returns false without a database or for an ID of 0 or below.
    if (!dmDb || !dmDb->db || locationId <= 0)
        return false;
    TQuery update;
    update.SetDatabase(dmDb->db);
    update.SetSQL(QStringLiteral("update map_loc set Loc_x = :x, Loc_y = :y where ID = :id"));
    update.ParamByName(QStringLiteral("x")).SetAsFloat(x);
    update.ParamByName(QStringLiteral("y")).SetAsFloat(y);
    update.ParamByName(QStringLiteral("id")).SetAsInteger(locationId);
    update.ExecSQL();
    // Returns false when no row has this ID.
    return update.RowsAffected() > 0;
}

bool BattleMapMouse::PositionCreature()
{
    BattleMapState &state = m_map.State();
    MapObject *mark = nullptr;
    if (!standsOnRecord(m_dropSource)) {
        // The current creature is put on this map without asking.
        mark = m_map.Marks().FindOrAddCreature(currentCreatureId(), true, state.CurrentMapID, state.ShortCreatureNames);
    } else {
        const int id = m_dropSource->FieldByName(QStringLiteral("ID"))->AsInteger();
        // A creature of another map gets a second call with the flag set only from the beings view
        // and only after the user agrees.
        mark = m_map.Marks().FindOrAddCreature(id, false, state.CurrentMapID, state.ShortCreatureNames);
        if (!mark && m_dropSource->objectName() == QLatin1String("qryBeingsView") && m_view.ConfirmMoveToMap())
            mark = m_map.Marks().FindOrAddCreature(id, true, state.CurrentMapID, state.ShortCreatureNames);
    }
    setDragMark(mark);
    // m_placing makes the next Press move this mark to the press point.
    m_placing = mark != nullptr;
    return mark != nullptr;
}

bool BattleMapMouse::PositionLocation(int locationId)
{
    // Only the location's own mark: an ID that names no mark here never brings a creature onto the map.
    MapObject *mark = nullptr;
    // No break, so when several location marks share the ID, the last one is used.
    for (MapObject *candidate : std::as_const(m_map.Marks().Marks))
        if (candidate->Kind == MapObject::KindLocation && candidate->RecordID == locationId)
            mark = candidate;
    setDragMark(mark);
    m_placing = mark != nullptr;
    return mark != nullptr;
}

// Drop fakes a whole drag: Press has no sender, so no record drag starts and it moves the placed
// mark there. Move keeps the mark in place with a zero offset, and Release stores it as a
// placement.
bool BattleMapMouse::Drop(TDataSet *source, double x, double y)
{
    SetDropSource(source);
    if (!PositionCreature())
        return false;
    Press(x, y, Qt::RightButton, nullptr);
    Move(x, y);
    Release();
    return true;
}

void BattleMapMouse::StartTargeting(int actingCreature, ActionAfterPick action)
{
    // Only a positive creature ID starts targeting.
    if (actingCreature <= 0)
        return;
    m_targeting = true;
    m_actingCreature = actingCreature;
    m_actionAfterPick = action;
    m_view.ShowTargetingPanel(true);
}

void BattleMapMouse::CancelTargeting()
{
    m_targeting = false;
    m_picking = false;
    m_pickPending = false;
    m_pickedCreature = 0;
    m_view.ShowTargetingPanel(false);
}

void BattleMapMouse::CompletePick()
{
    // The complete flag is cleared on every call, so a stale one never completes a later pick.
    const bool complete = m_pickComplete && m_picking;
    m_pickComplete = false;
    if (!complete)
        return;
    m_picking = false;
    // The acting creature is made current so that the being table stands on its row. If that
    // fails, nothing is written.
    if (!manager || !manager->SetCurrentCreature(m_actingCreature) || !dmDb || !standsOnRecord(dmDb->tabBeing))
        return;
    TDataSet &being = *dmDb->tabBeing;
    const int picked = m_pickedCreature;
    {
        DbEnsureEditable editable(&being);
        // A pick without a creature targets the pressed map point.
        if (picked <= 0) {
            CreatureTarget::Update(being, CreatureTarget::Location, m_pressX, m_pressY);
        } else {
            being.FieldByName(QStringLiteral("Target_id"))->SetAsInteger(picked);
            CreatureTarget::Update(being, CreatureTarget::Creature);
        }
    }
    m_view.SelectTargetType(picked > 0 ? CreatureTarget::Creature : CreatureTarget::Location);
    setDragMark(nullptr);
    if (picked > 0)
        manager->RunScript(
            QString::asprintf("global.Creatures.getRecord(ID).setVar( \"V_Target\", \"%d\");\r\n", picked));
    // The target is stored before the action that follows is built on it.
    switch (m_actionAfterPick) {
    case ActionAfterPick::None:
        return;
    case ActionAfterPick::Choose:
        // The menu only pops up: the action the user picks from it starts itself, and none starts when
        // the menu is dismissed. Starting here would run the action chosen before.
        manager->ExecuteCommand(QStringLiteral("SelectAction"));
        return;
    // Only Attack falls through to StartCreatureAction; None and Choose have already returned.
    case ActionAfterPick::Attack:
        manager->RunCoreAction(2);
        break;
    }
    MainOperations::StartCreatureAction();
}
