#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class TDBLookupComboBox;
class QORtoolbar;

// "Targeting": the current creature's target (a creature, a point on the map or none) and its range,
// computed from the places on the map. Stays on top; a point can be taken from the battle map.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformTarget : public QWidget
{
    Q_OBJECT
public:
    explicit TformTarget(QWidget *parent = nullptr);
    ~TformTarget() override;

    // Recomputes the current creature's target; (x, y) is a new target point in world feet, or both -1
    // for none. The unrounded range in feet.
    double UpdateTarget(double x = -1, double y = -1);
    // The kind list follows the stored target kind, or shows the kind given, without writing.
    void ShowStoredType();
    void SelectType(int type);

    void dblstTargetTypeClick();
    void cmbCreatureLookupClick();
    void butMapTargetClick();

    // The dialog waits for a point pressed on the battle map.
    bool MapPointPending = false;

    QORtoolbar *toolbar = nullptr;
    QListWidget *dblstTargetType = nullptr;
    TDBLookupComboBox *cmbCreatureLookup = nullptr;
    QPushButton *butMapTarget = nullptr;
    QPushButton *butPositionByMap = nullptr;
    QLabel *lblMapHint = nullptr;

private:
    void showForType(int type);
    // False, and the list shows the current creature's stored kind, when the kind shown was another's.
    bool showsCurrentCreature();

    // The creature whose target kind the list shows or was chosen for.
    int m_shownFor = 0;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformTarget *formTarget;
