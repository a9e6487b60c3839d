/*
 * Builds the creature list screen. It has a tab toolbar, an in-game toolbar shown only when the
 * config row's OptIngame is set, a top panel with captions and buttons, and a read-only grid over
 * the beings view with a row menu. Named commands go through runCommand to the manager, which
 * reports any command nobody handles. Actions on selected rows first collect the row IDs, then
 * make each creature current through ListedCreatures::MakeCurrent and run a script or a delete
 * while DenyAutoBeingUpdate is held. Single clicks toggle flags through a creature script, and
 * spin buttons shift a creature's initiative roll and result together.
 */
#include "qordesk/creatures/screens/TformCreatureList.h"

#include "qordesk/creatures/ListedCreatures.h"
#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/services/MainOptions.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/MainActionButton.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/SelectedGridRows.h"
#include "qordesk/shell/TformDataInspector.h"
#include "qordesk/shell/TformMessage.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the first list built, so code elsewhere can reach it; the destructor clears it only
// when it still points to that list.
TformCreatureList *formCreatureList = nullptr;

namespace {

// The IDs of the creatures the selection stands for, in the order they were selected (the current row's
// alone when none is selected); the selection is cleared.
QList<int> selectedCreatureIds(QorDBgrid &grid)
{
    QList<int> ids;
    SelectedGridRows::ForEachSelectedRow(grid, [&ids](TtsDBGrid &, TDataSet &rows) {
        // Each selected row's ID field is read as an integer.
        ids.append(rows.FieldByName(QStringLiteral("ID"))->AsInteger());
    });
    return ids;
}

void runScript(const QString &text)
{
    // Without a manager the script is not run and nothing is reported.
    if (manager)
        manager->RunScript(text);
}

} // namespace

TformCreatureList::TformCreatureList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formCreatureList"));
    setWindowTitle(QStringLiteral("Creature List"));
    resize(520, 480);
    // A later instance leaves the pointer to the first one.
    if (!formCreatureList)
        formCreatureList = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbTab = new QORtoolbar(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addButton(QStringLiteral("Close"));
    tbTab->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/UnDock"));
    tbTab->addButton(QStringLiteral("Help:tutorial/BasicNav.html#CreatureList"));
    tbTab->addButton(QStringLiteral("Report:Creatures (statblock).htm"))
        ->setToolTip(QStringLiteral("Creature Report"));
    // A creature made on the web generator joins the list; the main window's action does it.
    actCreatureAddVanto = MainActionButton::Offer(
        tbTab, QStringLiteral("actCreatureAddVanto"), QStringLiteral("PC/NPC/Monster"));
    QAction *showCreature = tbTab->addAction(QStringLiteral("Creature"));
    showCreature->setObjectName(QStringLiteral("actCreatureShow"));
    // The caption is left empty, so a failure is reported by command name.
    connect(showCreature, &QAction::triggered, this, [this] { runCommand(QStringLiteral("CreatureShow")); });
    tbTab->addButton(QStringLiteral("Show:TformCreatureAttacks"))->setIconText(QStringLiteral("Attacks"));
    QAction *refresh = tbTab->addButton(QStringLiteral("Cmd:UpdateCreatureList"));
    refresh->setIconText(QStringLiteral("Refresh"));
    refresh->setToolTip(QStringLiteral("Refresh List"));
    chkStayOnTop = new QCheckBox(QStringLiteral("On Top"), tbTab);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    chkStayOnTop->setChecked(true);
    tbTab->addWidget(chkStayOnTop);
    connect(chkStayOnTop, &QCheckBox::clicked, this, &TformCreatureList::chkStayOnTopClick);
    layout->addWidget(tbTab);

    tbInGame = new QToolBar(this);
    tbInGame->setObjectName(QStringLiteral("tbInGame"));
    // The caption goes with the command, so an unanswered command is reported by the caption the
    // user saw.
    auto inGameCommand = [this](const QString &caption, const QString &command, const QString &hint) {
        QAction *action = tbInGame->addAction(caption);
        action->setToolTip(hint);
        connect(
            action, &QAction::triggered, this, [this, command, caption] { runCommand(command, caption); });
    };
    inGameCommand(
        QStringLiteral("Actions"), QStringLiteral("ActionManage"), QStringLiteral("Encounter Management"));
    inGameCommand(
        QStringLiteral("Targets"), QStringLiteral("CreatureTargets"), QStringLiteral("Select Target"));
    inGameCommand(QStringLiteral("XP"), QStringLiteral("XPcalc"), QStringLiteral("Experience"));
    butMiscFunctions = new QToolButton(tbInGame);
    butMiscFunctions->setObjectName(QStringLiteral("butMiscFunctions"));
    butMiscFunctions->setText(QStringLiteral("Functions"));
    tbInGame->addWidget(butMiscFunctions);
    // grdPopup is set further down; the lambda reads it at click time, when it has been built.
    connect(butMiscFunctions, &QToolButton::clicked, this, [this] { grdPopup->popup(QCursor::pos()); });
    QAction *log = tbInGame->addAction(QStringLiteral("Log"));
    log->setToolTip(QStringLiteral("Game Log"));
    connect(log, &QAction::triggered, this,
        [] { ScreenService::ShowScreen(QStringLiteral("TformMsg"), false, true); });
    inGameCommand(
        QStringLiteral("Next"), QStringLiteral("ActionNextCreature"), QStringLiteral("Next Creature"));
    inGameCommand(
        QStringLiteral("Done"), QStringLiteral("ActionCreatureDone"), QStringLiteral("Creature Done"));
    inGameCommand(QStringLiteral("New Round"), QStringLiteral("ActionNewRound"), QStringLiteral("New Round"));
    inGameCommand(
        QStringLiteral("First Round"), QStringLiteral("ActionFirstRound"), QStringLiteral("First Round"));
    // Hidden until dsConfigDataChange finds the in-game option set.
    tbInGame->hide();
    layout->addWidget(tbInGame);

    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    auto *top = new QHBoxLayout(panTop);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(new QLabel(QStringLiteral("List By:"), panTop));
    lblListBy = new QLabel(panTop);
    lblListBy->setObjectName(QStringLiteral("lblListBy"));
    top->addWidget(lblListBy);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Order:"), panTop));
    lblOrder = new QLabel(panTop);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    top->addWidget(lblOrder);
    top->addStretch();
    butActionInitEdits = new QPushButton(QStringLiteral("Edit Init"), panTop);
    butActionInitEdits->setObjectName(QStringLiteral("butActionInitEdits"));
    top->addWidget(butActionInitEdits);
    butDisplayOptions = new QPushButton(QStringLiteral("Display Options"), panTop);
    butDisplayOptions->setObjectName(QStringLiteral("butDisplayOptions"));
    top->addWidget(butDisplayOptions);
    layout->addWidget(panTop);
    connect(butActionInitEdits, &QPushButton::clicked, this, &TformCreatureList::butActionInitEditsClick);
    connect(butDisplayOptions, &QPushButton::clicked, this, &TformCreatureList::butDisplayOptionsClick);

    // imgEnc maps keys to pictures; both picture columns get every entry below.
    imgEnc = EncounterPictures::All();

    grdAction = new QorDBgrid(this);
    grdAction->setObjectName(QStringLiteral("grdAction"));
    grdAction->SetFixedColCount(3);
    grdAction->SetAutoInsert(false);
    grdAction->SetCellSelectMode(false);
    grdAction->SetQORrightClick(true);
    // One double click does one thing: the columns with a meaning of their own do that, the others open
    // the creature's screen as a double click on any record list does (grdActionDblClickCell).
    grdAction->SetDblClickPopup(false);
    grdAction->tableName = QStringLiteral("being");
    struct ColumnDesign
    {
        const char *field;
        const char *heading;
        TtsControlType type;
        int width;
    };
    using enum TtsControlType;
    // Columns are appended in this order, so a column's position follows the array; colName and
    // the other col constants index these positions and must change with it.
    static const ColumnDesign columns[] = { { "LkEncStatus", "Stat", ctPicture, 32 },
        { "LkPlayerEnc", "Party", ctPicture, 36 }, { "LkName", "Name", ctText, 150 },
        { "LkHp", "Curr HP", ctText, 52 }, { "LkAC", "AC", ctText, 32 },
        { "LkActive", "Active", ctCheck, 42 }, { "LkInitTodo", "ToDo", ctCheck, 38 },
        { "LkInitResult", "Init.", ctText, 36 }, { "LkInitRoll", "Roll", ctText, 36 },
        { "", "Init Roll", ctText, 52 }, { "LkInitMod", "Init Mod", ctText, 50 },
        { "LkFlatFt", "FlatFt", ctCheck, 42 }, { "LkConditions", "Effects/Conditions", ctText, 220 } };
    for (const ColumnDesign &design : columns) {
        TtsColumn *column = grdAction->InsertColumn(
            grdAction->Cols() + 1, QLatin1String(design.field), QLatin1String(design.heading));
        column->SetControlType(design.type);
        column->SetWidth(design.width);
        // Every change goes through the creature's script record, never into the list's cells.
        column->SetReadOnly(true);
    }
    grdAction->Col(colName)->SetMaxLength(50);
    grdAction->Col(colConditions)->SetMaxLength(500);
    // "1|0" gives the checked and unchecked values, the same 1 and 0 the toggle scripts write.
    grdAction->Col(colActive)->SetCheckBoxValues(QStringLiteral("1|0"));
    grdAction->Col(colInitTodo)->SetCheckBoxValues(QStringLiteral("1|0"));
    grdAction->Col(colInitRoll)->SetButtonType(TtsButtonType::btSpin);
    grdAction->Col(colInitRollShown)->SetButtonType(TtsButtonType::btSpin);
    // Its spin buttons open in the cell and store the roll through the creature table.
    grdAction->Col(colInitRollShown)->SetReadOnly(false);
    for (int col : { int(colEncStatus), int(colPlayerEnc) })
        for (auto picture = imgEnc.cbegin(); picture != imgEnc.cend(); ++picture)
            grdAction->Col(col)->SetPicture(picture.key(), picture.value());
    grdAction->SetOnClickCell([this](TtsCustomGrid *, int col, int row) { grdActionClickCell(col, row); });
    grdAction->SetOnDblClickCell(
        [this](TtsCustomGrid *, int col, int row) { grdActionDblClickCell(col, row); });
    grdAction->SetOnCellLoaded(
        [this](TtsCustomGrid *, int col, int row, QVariant &value) { grdActionCellLoaded(col, row, value); });
    grdAction->SetOnSpinButtonClick([this](TtsCustomGrid *, int col, int row, TtsSpinButton button) {
        grdActionSpinButtonClick(col, row, button);
    });
    // The menu is built before it is handed to the grid, and its actions connect to this list.
    grdPopup = buildRowMenu();
    grdAction->SetPopupMenu(grdPopup);
    if (dmAccessDb)
        grdAction->SetDataSource(dmAccessDb->dsBeingsView);
    // Reports over the creature list take the rows selected here ("Currently Selected record(s)").
    grdAction->SetPrimaryListControl(true);
    // Rebuilt after the columns and the data source are set, so it takes both into account.
    grdAction->reInit();
    tbTab->SetDataGrid(grdAction);
    // The toolbar acts on dsBeing while the grid shows dsBeingsView.
    if (dmAccessDb)
        tbTab->SetDataSource(dmAccessDb->dsBeing);
    layout->addWidget(grdAction, 1);

    dsConfig = new TDataSource(this);
    dsConfig->setObjectName(QStringLiteral("dsConfig"));
    dsConfig->SetOnDataChange([this](TDataSource *, TField *) { dsConfigDataChange(); });
    if (dmDb)
        dsConfig->SetDataSet(dmDb->tabConfig);

    // Applies the stored on-top choice before the list is docked.
    FollowMainOptions();
    SetDocked(true);
    // The options window applies its defaults to this list and closes again; it goes with the list.
    if (QWidget *options = ScreenService::ShowScreen(QStringLiteral("TformCreatureListOptions"), false, false))
        options->setParent(this, options->windowFlags() | Qt::Window);
    // Sets the in-game toolbar from the current config row before any change is reported.
    dsConfigDataChange();
}

TformCreatureList::~TformCreatureList()
{
    if (formCreatureList == this)
        formCreatureList = nullptr;
}

QMenu *TformCreatureList::buildRowMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("grdPopup"));
    // Adds a named action whose triggered signal runs the handler in this list's context; the
    // handler may be a lambda or a member function pointer.
    auto item = [this](QMenu *into, const char *name, const QString &caption, auto handler) {
        QAction *action = into->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // A command item reports a failure by its caption rather than by the command name.
    auto command = [this, item](QMenu *into, const char *name, const QString &caption, const QString &text) {
        return item(into, name, caption, [this, text, caption] { runCommand(text, caption); });
    };
    command(menu, "menuShow", QStringLiteral("Show"), QStringLiteral("CreatureShow"));
    item(menu, "menuShowRace", QStringLiteral("Show Race"),
        [] { ScreenService::ShowScreen(QStringLiteral("TformRace"), false, true); });
    menuRoundAction = menu->addMenu(QStringLiteral("Round/Initiative Action"));
    menuRoundAction->setObjectName(QStringLiteral("menuRoundAction"));
    command(menuRoundAction, "menuNextCreature", QStringLiteral("Next Creature"),
        QStringLiteral("ActionNextCreature"));
    command(menuRoundAction, "menuNewRound", QStringLiteral("New Round"), QStringLiteral("ActionNewRound"));
    command(
        menuRoundAction, "menuFirstRound", QStringLiteral("First Round"), QStringLiteral("ActionFirstRound"));
    command(menu, "menuActionStatus", QStringLiteral("Action Status"), QStringLiteral("ActionScreen"));
    item(menu, "menuTarget", QStringLiteral("Select Target"), &TformCreatureList::menuTargetClick);
    item(menu, "SelectAction1", QStringLiteral("Select Action"), &TformCreatureList::SelectAction1Click);
    item(menu, "EnterDamage1", QStringLiteral("Enter Damage"), &TformCreatureList::EnterDamage1Click);
    item(menu, "HealSelectedCreatures1", QStringLiteral("Heal Selected Creatures"),
        &TformCreatureList::HealSelectedCreatures1Click);
    item(menu, "ClearEveryonesActions1", QStringLiteral("Clear Everyone's Actions"),
        &TformCreatureList::ClearEveryonesActions1Click);
    command(menu, "menuEncounterMgmt", QStringLiteral("Encounter Mgmt"), QStringLiteral("ActionManage"));
    item(menu, "DataInspector1", QStringLiteral("&Data Inspector"), &TformCreatureList::DataInspector1Click);
    menu->addSeparator();
    item(menu, "DeleteSelectedCreatures1", QStringLiteral("Delete Selected Creatures"),
        &TformCreatureList::DeleteSelectedCreatures1Click);
    return menu;
}

void TformCreatureList::DataInspector1Click()
{
    // The inspector opens on the rows this list shows.
    if (auto *inspector = qobject_cast<TformDataInspector *>(
            ScreenService::ShowScreen(QStringLiteral("TformDataInspector"), false, true)))
        inspector->ChooseSource(grdAction->DataSource());
}

bool TformCreatureList::runCommand(const QString &command, const QString &caption)
{
    // Returns true only when a manager exists and executes the command; otherwise it reports by
    // command name when no caption is given, or by caption, and returns false.
    if (manager && manager->ExecuteCommand(command))
        return true;
    if (caption.isEmpty())
        ScreenService::ReportCommandNotAccessible(command);
    else
        ScreenService::ReportNotAccessible(caption);
    return false;
}

// --- Showing and docking ---

void TformCreatureList::ShowList()
{
    ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, true);
}

void TformCreatureList::RepaintRows()
{
    // Only the viewport is repainted; the rows are not read again.
    grdAction->viewport()->update();
}

void TformCreatureList::SetDocked(bool docked)
{
    tbTab->SetDocked(docked);
}

bool TformCreatureList::Docked() const
{
    return tbTab->Docked();
}

void TformCreatureList::FollowMainOptions()
{
    // A stored choice overrides the checkbox's default of checked; with none stored the default
    // stays, and the toolbar follows the box either way.
    if (const std::optional<bool> stored = MainOptions::Stored(QLatin1String(MainOptions::creatureListOnTop)))
        chkStayOnTop->setChecked(*stored);
    tbTab->SetOnTop(chkStayOnTop->isChecked());
}

void TformCreatureList::chkStayOnTopClick()
{
    tbTab->SetOnTop(chkStayOnTop->isChecked());
    // Kept in the profile, so the next start shows the list as the game master left it.
    MainOptions::Keep(QLatin1String(MainOptions::creatureListOnTop), chkStayOnTop->isChecked());
}

void TformCreatureList::closeEvent(QCloseEvent *event)
{
    // The list lives for the run: closing only hides it (and its page when it is docked).
    event->ignore();
    QORtoolbar::HideForm(this);
}

void TformCreatureList::SetViewCaptions(const QString &view, const QString &order)
{
    lblListBy->setText(view);
    lblOrder->setText(order);
}

void TformCreatureList::RefreshFromOptions()
{
    // Stores the chosen order index in the creature records when both the options window and dmDb
    // exist.
    if (formCreatureListOptions && dmDb)
        dmDb->Creatures().CreatureListOrder = formCreatureListOptions->cmbOrder->currentIndex();
    // The manager keeps the view where the list's query reads it and asks for the list on the next tick.
    if (manager && formCreatureListOptions)
        manager->SetCreatureListView(formCreatureListOptions->cmbBeingView->currentIndex());
    else if (manager)
        manager->RequestRefresh(QStringLiteral("CreatureList"), false);
    // Rows count from 1; when there is a current row, it is scrolled into view at the name column.
    if (const int row = grdAction->CurrentDataRow(); row > 0)
        grdAction->PutCellInView(colName, row);
}

void TformCreatureList::dsConfigDataChange()
{
    TDataSet *config = dsConfig->DataSet();
    // False when there is no config data set, or when it is closed or empty, so the in-game
    // toolbar then hides.
    const bool inGame = config && config->Active() && !config->IsEmpty()
        && config->FieldByName(QStringLiteral("OptIngame"))->AsBoolean();
    tbInGame->setVisible(inGame);
}

// --- Buttons and the row menu ---

void TformCreatureList::butActionInitEditsClick()
{
    runCommand(QStringLiteral("InitiativeEdit"));
}

void TformCreatureList::butDisplayOptionsClick()
{
    ScreenService::ShowScreen(QStringLiteral("TformCreatureListOptions"), false, true);
}

void TformCreatureList::SelectAction1Click()
{
    runCommand(QStringLiteral("SelectAction"), QStringLiteral("Select Action"));
}

void TformCreatureList::menuTargetClick()
{
    runCommand(QStringLiteral("CreatureTargets"), QStringLiteral("Select Target"));
}

void TformCreatureList::ClearEveryonesActions1Click()
{
    runCommand(QStringLiteral("ClearAllActions"), QStringLiteral("Clear Everyone's Actions"));
}

void TformCreatureList::EnterDamage1Click()
{
    // Counts the selection, not the current row; with nothing selected or the prompt declined
    // nothing happens.
    const int count = SelectedGridRows::SelectedRowCount(*grdAction, false);
    if (count == 0
        || !Confirm(
            QStringLiteral("Are you sure you want to enter damage for \n%1 creatures ???").arg(count)))
        return;
    // IDs are collected after the prompt because collecting clears the selection.
    const QList<int> ids = selectedCreatureIds(*grdAction);
    // Declared before the scope guard, so g_endSameDamage runs first on leaving and updates are
    // still held back while it runs.
    DenyAutoBeingUpdate noUpdates;
    // The damage applied to the first creature goes to the others alike.
    runScript(QStringLiteral("g_beginSameDamage();"));
    // Runs on every way out, including the break below.
    const auto endSameDamage = qScopeGuard([] { runScript(QStringLiteral("g_endSameDamage();")); });
    for (int id : ids) {
        // A command nobody answers is reported once, not for every creature.
        if (ListedCreatures::MakeCurrent(id)
            && !runCommand(QStringLiteral("EnterDamageSame"), QStringLiteral("Enter Damage")))
            break;
    }
}

void TformCreatureList::HealSelectedCreatures1Click()
{
    if (SelectedGridRows::SelectedRowCount(*grdAction, false) == 0)
        return;
    // The rule scripts read 0 points as "all the damage": the preset 0, a prompt closed without Ok or a slip
    // in the number heals nobody.
    const std::optional<QString> entry = HostDialogs::AskNumber(QStringLiteral("Number of points to heal"), 0);
    // Closing the prompt without a number ends here.
    if (!entry)
        return;
    bool number = false;
    // The entry is trimmed before parsing: " 5 " heals 5 points, while "abc" or "-3" gives the
    // notice and heals nobody.
    const int points = entry->trimmed().toInt(&number);
    if (!number || points < 0) {
        Dialogs::notice(QStringLiteral("Healing takes a number of points of 0 or more; nobody was healed."));
        return;
    }
    if (points == 0)
        return;
    // The points are set once before the loop and reset to 0 after the held-back block ends, so
    // the reset runs with updates allowed again.
    runScript(QStringLiteral("g_setHealingPoints( %1 );\r\n").arg(points));
    const QList<int> ids = selectedCreatureIds(*grdAction);
    {
        DenyAutoBeingUpdate noUpdates;
        for (int id : ids)
            if (ListedCreatures::MakeCurrent(id))
                runScript(QStringLiteral("g_healCreature( NULL, NULL, true );\r\n"));
    }
    runScript(QStringLiteral("g_setHealingPoints( 0 );"));
}

void TformCreatureList::DeleteSelectedCreatures1Click()
{
    const int count = SelectedGridRows::SelectedRowCount(*grdAction, false);
    if (count == 0 || !dmDb
        || !Confirm(QStringLiteral("Are you sure you want to delete\n%1 creatures ???").arg(count)))
        return;
    // Collected after the prompt, since collecting clears the selection.
    const QList<int> ids = selectedCreatureIds(*grdAction);
    DenyAutoBeingUpdate noUpdates;
    for (int id : ids) {
        // Each delete rebuilds the list; a creature is deleted only when it is the one current.
        if (ListedCreatures::MakeCurrent(id))
            dmDb->tabBeing->Delete();
    }
    // The battle map is asked to refresh once, after all the deletes.
    if (manager)
        manager->RequestRefresh(QStringLiteral("BattleMap"), false);
}

// --- The grid ---

void TformCreatureList::toggleCreatureFlag(const QString &statement)
{
    // The list refresh is requested before the script runs.
    if (manager)
        manager->RequestRefresh(QStringLiteral("CreatureList"), false);
    // The script fetches the creature record by ID, applies the statement, updates its initiative
    // and writes the record back to the database.
    runScript(QStringLiteral("var c = global.Creatures.getRecord(ID);\n%1\ng_UpdateInitiative( ID, false );\n"
                             "c.updateToDb();\n")
                  .arg(statement));
}

void TformCreatureList::grdActionClickCell(int col, int row)
{
    // A toggle acts on the creature of the row clicked, whatever row the list stood on before.
    if (col == colActive || col == colInitTodo || col == colFlatFt) {
        // A row outside the data, or one without an ID, gives 0 here and the click does nothing.
        const int id = rowValue(row, "ID").toInt();
        if (id <= 0 || !ListedCreatures::MakeCurrent(id))
            return;
    }
    switch (col) {
    case colActive:
        toggleCreatureFlag(QStringLiteral("c.setVar( \"Activ\", (c.Activ == 1) ? 0 : 1 );"));
        break;
    case colInitTodo:
        toggleCreatureFlag(QStringLiteral("c.setVar( \"Init_ToDo\", (c.Init_ToDo == 1) ? 0 : 1 );"));
        break;
    case colFlatFt:
        toggleCreatureFlag(QStringLiteral("c.setVar( \"FlatFooted\", (c.FlatFooted == 1) ? 0 : 1 )"));
        break;
    // This click opens the initiative editor without first moving to the clicked row.
    case colInitRollShown:
        runCommand(QStringLiteral("InitiativeEdit"));
        break;
    default:
        break;
    }
}

void TformCreatureList::grdActionDblClickCell(int col, int)
{
    switch (col) {
    case colName:
        runCommand(QStringLiteral("CreatureShow"));
        break;
    case colHp:
        runCommand(QStringLiteral("EnterDamage"));
        break;
    case colConditions:
        runCommand(QStringLiteral("CreatureConditions"));
        break;
    default:
        // Any other column uses the shared double-click handler, when one is installed, with the
        // last mouse-down position.
        if (QorDBgrid::cbDblClick)
            QorDBgrid::cbDblClick(grdAction, QorDBgrid::msDnX, QorDBgrid::msDnY);
        break;
    }
}

QVariant TformCreatureList::rowValue(int row, const char *fieldName) const
{
    TDataSet *rows = grdAction->DataSet();
    TField *field = rows && rows->Active() ? rows->FindField(QLatin1String(fieldName)) : nullptr;
    // Returns an empty QVariant when there is no data set, the data set is closed, the field is
    // missing or the row lies outside 1 to RecordCount.
    if (!field || row < 1 || row > rows->RecordCount())
        return {};
    // Grid row 1 is record index 0.
    return rows->FieldValueAt(row - 1, field);
}

void TformCreatureList::grdActionCellLoaded(int col, int row, QVariant &value)
{
    // The displayed initiative column shows the roll read from LkInitRoll, since it is given no
    // value of its own here.
    if (col == colInitRollShown)
        value = rowValue(row, "LkInitRoll");
}

void TformCreatureList::grdActionSpinButtonClick(int col, int row, TtsSpinButton button)
{
    if (col != colInitRollShown && col != colInitRoll)
        return;
    if (!dmDb)
        return;
    // Both values are read from the view before the creature is made current, which may rebuild
    // the list.
    const int roll = rowValue(row, "LkInitRoll").toInt();
    const int result = rowValue(row, "LkInitResult").toInt();
    // Any button other than up counts as down.
    const int step = button == TtsSpinButton::sbUp ? 1 : -1;
    if (!ListedCreatures::MakeCurrent(rowValue(row, "ID").toInt()))
        return;
    {
        // The count moves with the roll: the rounds keep the count, not the roll.
        DbEnsureEditable editable(dmDb->tabBeing);
        // For example, a roll of 12 with a result of 15 and the up button stores 13 and 16.
        dmDb->tabBeing->FieldByName(QStringLiteral("Init_Roll"))->SetAsInteger(roll + step);
        dmDb->tabBeing->FieldByName(QStringLiteral("Init_Result"))->SetAsInteger(result + step);
    }
    // Refreshes the list so the grid shows the new roll and result.
    dmDb->RefreshCreatureList();
}
