#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include "qordesk/encounters/BattleMapMouse.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class TformMap;
class TformMapTargeting;

// The battle map window's mouse, drops, menus and targeting: forwards the chart's presses, moves and
// releases to the mouse work of the core, takes records dropped from grids, and holds the creature menu
// (a right click on a creature) and the map menu (a double click).
class QORDESK_ENCOUNTERS_SCREENS_EXPORT BattleMapMouseWork : public QObject, public BattleMapMouse::View
{
    Q_OBJECT
public:
    explicit BattleMapMouseWork(TformMap &map);
    ~BattleMapMouseWork() override;

    BattleMapMouse &Mouse() { return m_mouse; }

    // "Position" of the Creature and Locations pages.
    void butPositionClick();
    void butPosLocClick();
    // A map targeting entry for the current creature.
    void StartTargeting(BattleMapMouse::ActionAfterPick action);
    // "Move Selcted Creatures Here".
    void MoveSelectedCreaturesHere();
    // "Set Status": the creature's InEncounter.
    void SetStatus(int inEncounter);
    void DeleteCreature();
    // A record dropped at the chart's pixel; false when the map does not take it.
    bool PlaceDrop(QObject *sourceData, int pixelX, int pixelY);

    QMenu *popupBeing = nullptr;
    QMenu *popupMap = nullptr;
    QMenu *menSetStatus = nullptr;
    TformMapTargeting *formMapTargeting = nullptr;

    // --- BattleMapMouse::View ---
    void ShowPage(int kind) override;
    void ShowMoving(bool visible, int feet) override;
    void OpenCreatureMenu() override;
    void ShowTargetingPanel(bool visible) override;
    void ShowTargetDialog() override;
    bool TargetDialogTakesPoint(double x, double y) override;
    void SelectTargetType(int type) override;
    bool ConfirmMoveToMap() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QPoint pressScreenPoint() const;
    void showStoredLocations();

    TformMap &m_map;
    // The chart this work watches: a map whose making failed frees its chart before this work.
    QPointer<QObject> m_chart;
    BattleMapMouse m_mouse;
};
