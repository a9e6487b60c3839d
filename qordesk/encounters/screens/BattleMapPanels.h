#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

class QORtoolbar;
class QPushButton;
class QToolBar;
class QWidget;
class TDataSource;
class TDBLookupComboBox;
class QorDBgrid;
class TDBNavigator;

// The battle map window's controls that work on their own: its two toolbars, the choice of the map and
// the items at a location.
namespace BattleMapPanels {

// "tbTabCreatures": the screen's toolbar over the current creature, with the program's verbs and the
// creature functions.
QORDESK_ENCOUNTERS_SCREENS_EXPORT QORtoolbar *CreaturesToolbar(QWidget *form, TDataSource *creatures);
// "ToolBar1": the round's commands and the round it is.
QORDESK_ENCOUNTERS_SCREENS_EXPORT QToolBar *RoundToolbar(QWidget *form);
// "Current Map": the adventure's maps; a map chosen is the adventure's current map at once, so the
// battle map follows without waiting for the list to lose the focus.
QORDESK_ENCOUNTERS_SCREENS_EXPORT TDBLookupComboBox *CurrentMapChoice(QWidget *parent);
// The items at a location: their grid, a navigator whose insert adds catalogue items through the item
// selection, and "Details", the item screen over the current item.
struct LocationItemsPage
{
    QWidget *page = nullptr;
    QorDBgrid *grid = nullptr;
    TDBNavigator *navigator = nullptr;
    QPushButton *details = nullptr;
};
QORDESK_ENCOUNTERS_SCREENS_EXPORT LocationItemsPage LocationItems(QWidget *parent, TDataSource *items);

} // namespace BattleMapPanels
