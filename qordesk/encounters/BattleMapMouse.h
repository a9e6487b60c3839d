#pragma once

#include "qordesk/encounters/EncountersGlobal.h"

#include <QString>
#include <Qt>

class BattleMap;
class MapObject;
class QObject;
class TDataSet;

// The mouse on the battle map without its window: a press, the click on a mark, the move and the release
// that move a creature or a location and store its place, "Position" and the drop of a record, and map
// targeting (the next press picks the target of a creature). Points are world feet; a point outside the
// map's extent is taken at its edge.
class QORDESK_ENCOUNTERS_EXPORT BattleMapMouse
{
public:
    // What the mouse work asks of the window.
    class View
    {
    public:
        virtual ~View() = default;
        // The Creature (kind 1) or Locations (kind 3) page comes to front.
        virtual void ShowPage(int kind) = 0;
        // "Moved" with the distance of the running move, in whole feet; hidden after the release.
        virtual void ShowMoving(bool visible, int feet) = 0;
        // The creature menu at the press's place.
        virtual void OpenCreatureMenu() = 0;
        // The "click on the map" panel of map targeting.
        virtual void ShowTargetingPanel(bool visible) = 0;
        // The targeting dialog, shown floating; none when it cannot be shown.
        virtual void ShowTargetDialog() = 0;
        // The targeting dialog waits for a map point ("Target By Map"): it takes the pressed point.
        virtual bool TargetDialogTakesPoint(double x, double y) = 0;
        // The dialog's kind list follows a pick.
        virtual void SelectTargetType(int type) = 0;
        // Whether the user wants the placement of a creature from another map.
        virtual bool ConfirmMoveToMap() = 0;
    };

    // Whether the action after a pick is chosen by the user or is the current attack.
    enum class ActionAfterPick { None, Attack, Choose };

    BattleMapMouse(BattleMap &map, View &view);

    // --- Press, click, move, release ---
    // A press at the world point. A real press has its sender: a right-button one may start a record drag
    // from the map. Without a sender (a drop) it only places the mark chosen by "Position".
    void Press(double x, double y, Qt::MouseButton button, QObject *sender, int pixelX = 0, int pixelY = 0);
    // A press that hit a point of the series.
    void SeriesClick(int series, int index, Qt::MouseButton button);
    void Move(double x, double y);
    void Release();

    // --- "Position" and drops ---
    // The data source whose current row the next creature "Position" places.
    void SetDropSource(TDataSet *source) { m_dropSource = source; }
    TDataSet *DropSource() const { return m_dropSource; }
    // The creature of the drop source's row (or the current creature) becomes the mark the next press
    // places; false when it gets no mark.
    bool PositionCreature();
    // The location becomes the mark the next press places; false when it has no mark on this map.
    bool PositionLocation(int locationId);
    // A record dropped at the world point: its mark is placed there and stored. False, with nothing
    // changed, when the record gets no mark on this map.
    bool Drop(TDataSet *source, double x, double y);

    // --- Map targeting ---
    void StartTargeting(int actingCreature, ActionAfterPick action);
    void CancelTargeting();
    bool Targeting() const { return m_targeting; }
    bool PickComplete() const { return m_pickComplete; }
    // The timer's last step: the picked target is written, then the action that follows starts.
    void CompletePick();

    // --- Storing ---
    // The move script of a creature's release: "Moved" from 6 feet, "Stepped" above half a foot.
    static QString CreatureMoveScript(int creatureId, double x, double y, double distance);
    // Writes a location's place into its own record, whatever the window shows.
    static bool StoreLocation(int locationId, double x, double y);
    // The press's world point, as the placeMap script takes it.
    double PressX() const { return m_pressX; }
    double PressY() const { return m_pressY; }
    int PressPixelX() const { return m_pressPixelX; }
    int PressPixelY() const { return m_pressPixelY; }
    // The mark being moved; none between a release and the next press on a mark or "Position".
    MapObject *DragMark() const;
    int PickedCreature() const { return m_pickedCreature; }

private:
    void clampToMap(double &x, double &y) const;
    void storeCreature(int id, double x, double y, bool placement);
    void setDragMark(MapObject *mark);

    BattleMap &m_map;
    View &m_view;
    TDataSet *m_dropSource = nullptr;

    double m_pressX = 0;
    double m_pressY = 0;
    int m_pressPixelX = 0;
    int m_pressPixelY = 0;
    bool m_pressPending = false;
    int m_clickedKind = -1;
    int m_clickedPoint = -1;
    // The drag mark by its record, so a reload of the marks in the middle of a move never leaves it dangling.
    int m_dragId = 0;
    int m_dragKind = 0;
    // The mark was chosen by "Position" or a drop, not by a press on it.
    bool m_placing = false;
    double m_dragStartX = 0;
    double m_dragStartY = 0;
    double m_grabX = 0;
    double m_grabY = 0;

    bool m_targeting = false;
    int m_actingCreature = 0;
    ActionAfterPick m_actionAfterPick = ActionAfterPick::None;
    bool m_picking = false;
    int m_pickedCreature = 0;
    bool m_pickPending = false;
    bool m_pickComplete = false;
};
