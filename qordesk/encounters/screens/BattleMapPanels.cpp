/*
 * Builds the battle map window's self-standing controls as free functions: each makes its widgets
 * under the given parent, names them, wires them to data sources or commands and returns them for
 * the window to place. Toolbar buttons run program commands by name. The map choice writes
 * straight into the adventure record, and the item navigator turns an insert into the item
 * selection. Nothing is kept between calls; each call makes fresh widgets owned by their parent.
 */
#include "qordesk/encounters/screens/BattleMapPanels.h"

#include "platform/db/EAbort.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace BattleMapPanels {

namespace {
using Controls = CreatureScreenControls;

// A button that runs one of the program's commands.
void addCommand(QToolBar *bar, const QString &caption, const QString &command)
{
    // The lambda holds its own copy of the command, so the caller's string need not live on. The
    // frame is looked up when the button is pressed, not when the bar is built. The bar is the
    // connection's context, so the connection goes when the bar does.
    QObject::connect(bar->addAction(caption), &QAction::triggered, bar,
        [command] { ProgramFrame::Current().ExecuteCommand(command); });
}
} // namespace

// The buttons added by caption come first, in this order; "Functions" is a plain action added last
// through addCommand.
QORtoolbar *CreaturesToolbar(QWidget *form, TDataSource *creatures)
{
    auto *bar = new QORtoolbar(form);
    bar->setObjectName(QStringLiteral("tbTabCreatures"));
    bar->SetDataSource(creatures);
    bar->addButton(QStringLiteral("Close"));
    bar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    bar->addButton(QStringLiteral("Report:Adventures.htm"));
    bar->addButton(QStringLiteral("Help:tutorial/BattleMap.html"));
    addCommand(bar, QStringLiteral("Functions"), QStringLiteral("FuncsCreature"));
    return bar;
}

// The six round commands from the table, in the table's order, then the " Round " label and a
// read-only edit on the configuration's "RoundNo".
QToolBar *RoundToolbar(QWidget *form)
{
    auto *bar = new QToolBar(form);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    const struct
    {
        const char *caption, *command;
    } roundCommands[] = { { "Creature List", "CreatureList" },
        { "Current Initiative Creature", "ActionNextCreature" }, { "Current Creature Done", "ActionCreatureDone" },
        { "Start Next Round", "ActionNewRound" }, { "Start First Round", "ActionFirstRound" },
        { "Action Management", "ActionManage" } };
    for (const auto &entry : roundCommands)
        addCommand(bar, QLatin1String(entry.caption), QLatin1String(entry.command));
    bar->addWidget(new QLabel(QStringLiteral(" Round "), bar));
    // Without the access data module the edit is still made but gets a null source, so the toolbar
    // always builds.
    auto *round = EncounterScreens::FieldEdit(bar, "edRound", dmAccessDb ? dmAccessDb->dsConfig : nullptr, "RoundNo", true);
    round->setMaximumWidth(50);
    bar->addWidget(round);
    return bar;
}

// Builds nothing and returns null when the access module, its adventure source or the database
// module is missing; callers must allow for no box.
TDBLookupComboBox *CurrentMapChoice(QWidget *parent)
{
    if (!dmAccessDb || !dmAccessDb->dsAdventure || !dmDb)
        return nullptr;
    TDataSource *adventure = dmAccessDb->dsAdventure;
    auto *choice = Controls::bound<TDBLookupComboBox>(parent, QStringLiteral("cmbCurrentMap"), adventure,
        QStringLiteral("CurrentMap"));
    // The list comes from the maps source: the box shows each map's "map" text and stores its
    // "Map_ID" in the adventure's CurrentMap field.
    choice->SetListSource(dmDb->dsMaps);
    choice->SetKeyField(QStringLiteral("Map_ID"));
    choice->SetListField(QStringLiteral("map"));
    // activated is emitted only for a choice the user makes, so filling the box from a record does
    // not post anything.
    QObject::connect(choice, &QComboBox::activated, choice, [choice, adventure] {
        // A choice the field refused is still held by the box.
        if (choice->DataLink().Modified())
            return;
        TDataSet *record = adventure->DataSet();
        // Only a record in edit or insert is posted; a record already browsing is left as it is.
        DataSetAction::run([record] {
            if (record && (record->State() == TDataSetState::dsEdit || record->State() == TDataSetState::dsInsert))
                record->Post();
        });
    });
    return choice;
}

// The page is laid out top-down: the grid takes the spare height, then a row with the navigator,
// "Details" and a stretch that keeps both at the left.
LocationItemsPage LocationItems(QWidget *parent, TDataSource *items)
{
    LocationItemsPage made;
    made.page = new QWidget(parent);
    made.page->setObjectName(QStringLiteral("tabLocItems"));
    auto *layout = new QVBoxLayout(made.page);
    layout->setContentsMargins(0, 0, 0, 0);
    made.grid = Controls::grid(made.page, "grdItems", items, { { "Name", "Item", 160 }, { "Qty", "Qty", 40 } });
    layout->addWidget(made.grid, 1);
    auto *buttons = new QHBoxLayout;
    made.navigator = new TDBNavigator(made.page);
    made.navigator->setObjectName(QStringLiteral("navMapItems"));
    made.navigator->SetDataSource(items);
    made.navigator->SetConfirmDelete(true);
    // Items come from the catalogue: the insert opens the item selection instead of an empty row.
    made.navigator->SetBeforeAction([items](TDBNavigator *, TNavigateBtn button) {
        if (button != TNavigateBtn::nbInsert)
            return;
        if (TDataSet *target = items ? items->DataSet() : nullptr) {
            // A row already being inserted is cancelled first, so no half-filled row stays open
            // while the selection runs.
            if (target->State() == TDataSetState::dsInsert)
                target->Cancel();
            ExecuteItemSelect(target);
        }
        // Abort stops the navigator's own insert on every insert press, even when there is no data
        // set, so an empty row is never added.
        Abort();
    });
    buttons->addWidget(made.navigator);
    made.details = Controls::button(QStringLiteral("Details"), "Button24", made.page);
    // The item is taken from the items source when the button is clicked, so it follows the grid's
    // current row.
    QObject::connect(made.details, &QPushButton::clicked, made.page, [items] { CreatureScreenLinks::editItem(items); });
    buttons->addWidget(made.details);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return made;
}

} // namespace BattleMapPanels
