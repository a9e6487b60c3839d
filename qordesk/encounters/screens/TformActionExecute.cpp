/*
 * Builds and runs the window that carries out the current creature's action. An ActionSession
 * holds the action, and each user step (roll, option, modifier, done) goes to the session, whose
 * ActionView is then written into the main and opponent panels by showView. The refreshing flag is
 * raised while the view is written, so signals fired by that writing are not sent back to the
 * session. A 20 ms timer polls for changes that are not signalled: it rebuilds the name and target
 * lists when the creature list's generation changes, reselects stored targets when the current
 * creature changes, refreshes the action when the record's targets change, and reloads the option
 * grid when the record's option variables change. The window can also host the battle map beside
 * its panels and the game log as a tab.
 */
#include "qordesk/encounters/screens/TformActionExecute.h"

#include "platform/db/DayCount.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/ActionOptions.h"
#include "qordesk/encounters/ActionScripts.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TargetGrid.h"
#include "qordesk/encounters/screens/TformMap.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/ScreenRegistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

// Set at the end of the constructor and cleared by the destructor, so it is null while no window
// exists.
TformActionExecute *formActionExecute = nullptr;
// The "Grab BattleMap" choice is kept across windows. A new window applies it in its constructor,
// and chkGrabMapClick updates it.
bool TformActionExecute::GrabBattleMap = false;

namespace {

// Column indexes of each panel's modifier grid: the description (read-only), the adjustment (a
// spin box cell widget) and the include check.
enum ModColumn { ModDesc, ModNum, ModInc };
// Column indexes of the option grid. Only Option and Choice are visible; the other three keep the
// row's values at hand and are hidden.
enum OptionColumn { OptVariable, OptOption, OptChoice, OptVarType, OptInitValue };

QFont boldFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    return font;
}

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TformActionExecute::TformActionExecute(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formActionExecute"));
    setWindowTitle(QStringLiteral("Execute Action"));
    resize(620, 780);
    TDataSource *config = dmAccessDb ? dmAccessDb->dsConfig : nullptr;
    TDataSource *creature = dmAccessDb ? dmAccessDb->dsBeing : nullptr;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The splitter holds the map panel on the left and the main panel on the right. The map panel
    // stays hidden until DockBattleMap fills it.
    auto *splitter = splMap = new QSplitter(this);
    outer->addWidget(splitter);
    panBattleMap = new QWidget(splitter);
    panBattleMap->setObjectName(QStringLiteral("panBattleMap"));
    new QVBoxLayout(panBattleMap);
    panBattleMap->layout()->setContentsMargins(0, 0, 0, 0);
    panBattleMap->hide();
    auto *main = panMain = new QWidget(splitter);
    main->setObjectName(QStringLiteral("panMain"));
    auto *layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);

    toolbar = new QORtoolbar(main);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    toolbar->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), toolbar);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    chkGrabMap = new QCheckBox(QStringLiteral("Grab BattleMap"), toolbar);
    chkGrabMap->setObjectName(QStringLiteral("chkGrabMap"));
    chkGrabLog = new QCheckBox(QStringLiteral("Grab GameLog"), toolbar);
    chkGrabLog->setObjectName(QStringLiteral("chkGrabLog"));
    chkGrabLog->setChecked(true);
    for (QCheckBox *box : { chkStayOnTop, chkGrabMap, chkGrabLog })
        toolbar->addWidget(box);
    layout->addWidget(toolbar);

    // The turn: the main window's round commands, the round and the game time, on two rows so that
    // every one stays in reach at the window's own width.
    auto *turn = tbTurn = new QORtoolbar(main);
    turn->setObjectName(QStringLiteral("tbTurn"));
    tbRound = new QToolBar(main);
    tbRound->setObjectName(QStringLiteral("tbRound"));
    const struct
    {
        const char *action, *caption;
        QToolBar *row;
    } turnActions[] = { { "actCreatureList", "Creatures", turn }, { "actActionNextCreature", "Next", turn },
        { "actActionCreatureDone", "Done", turn }, { "actActionNewRound", "New Round", turn },
        { "actActionFirstRound", "First Round", turn }, { "actActionManage", "Encounter", tbRound },
        { "actFuncsCreature", "Functions", tbRound }, { "actCreatureAttacks", "Attacks", tbRound } };
    // A turn command appears only when the main window has that action. Each button triggers the
    // main window's action, so the command's behaviour stays defined in one place.
    for (const auto &entry : turnActions)
        if (QAction *action = EncounterScreens::MainAction(entry.action)) {
            // The main window's command under a short caption of its own.
            QAction *button = entry.row->addAction(QLatin1String(entry.caption));
            button->setToolTip(action->toolTip());
            connect(button, &QAction::triggered, action, &QAction::trigger);
        }
    tbRound->addWidget(new QLabel(QStringLiteral(" Round "), tbRound));
    edRound = EncounterScreens::FieldEdit(tbRound, "edRound", config, "RoundNo", true);
    edRound->setFont(boldFont(edRound));
    edRound->setMaximumWidth(50);
    tbRound->addWidget(edRound);
    // The game time; a click sets it.
    butTime = new QPushButton(tbRound);
    butTime->setObjectName(QStringLiteral("butTime"));
    butTime->setToolTip(QStringLiteral("Set game date/time"));
    tbRound->addWidget(butTime);
    layout->addWidget(turn);
    layout->addWidget(tbRound);

    // The creature.
    auto *creaturePanel = new QWidget(main);
    auto *grid0 = new QGridLayout(creaturePanel);
    grid0->setContentsMargins(4, 2, 4, 2);
    grid0->addWidget(new QLabel(QStringLiteral("Name"), creaturePanel), 0, 0);
    cmbName = new QComboBox(creaturePanel);
    cmbName->setObjectName(QStringLiteral("cmbName"));
    grid0->addWidget(cmbName, 0, 1);
    edRace = EncounterScreens::FieldEdit(creaturePanel, "edRace", creature, "raceDesc", true);
    grid0->addWidget(edRace, 0, 2);
    edClass = EncounterScreens::FieldEdit(creaturePanel, "edClass", creature, "ClassDesc", true);
    grid0->addWidget(edClass, 0, 3);
    memAction = new QPlainTextEdit(creaturePanel);
    memAction->setObjectName(QStringLiteral("memAction"));
    memAction->setReadOnly(true);
    memAction->setMaximumHeight(70);
    grid0->addWidget(memAction, 1, 0, 1, 4);
    grid0->addWidget(new QLabel(QStringLiteral("Targets"), creaturePanel), 2, 0);
    edTargets = EncounterScreens::FieldEdit(creaturePanel, "edTargets", creature, "Target_desc", true);
    grid0->addWidget(edTargets, 2, 1, 1, 3);
    chkAOO = new QCheckBox(QStringLiteral("AOO"), creaturePanel);
    chkAOO->setObjectName(QStringLiteral("chkAOO"));
    chkAOO->hide();
    layout->addWidget(creaturePanel);

    // The action's own buttons.
    auto *actionBar = new QHBoxLayout;
    butSelectAction = new QPushButton(QStringLiteral("Select Action"), main);
    butSelectAction->setObjectName(QStringLiteral("butSelectAction"));
    butSelectAction->setFont(boldFont(butSelectAction));
    butRepeat = new QPushButton(QStringLiteral("Repeat"), main);
    butRepeat->setObjectName(QStringLiteral("butRepeat"));
    butDone = new QPushButton(QStringLiteral("Done/Next"), main);
    butDone->setObjectName(QStringLiteral("butDone"));
    butDone->setFont(boldFont(butDone));
    butDone->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    butAuto = new QPushButton(QStringLiteral("Auto "), main);
    butAuto->setObjectName(QStringLiteral("butAuto"));
    butAuto->setEnabled(false);
    for (QPushButton *button : { butSelectAction, butRepeat, butDone, butAuto })
        actionBar->addWidget(button);
    actionBar->addStretch();
    layout->addLayout(actionBar);

    page = new QTabWidget(main);
    page->setObjectName(QStringLiteral("page"));
    layout->addWidget(page, 1);

    // --- Opt/Stat ---
    tabOptions = new QWidget;
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    auto *opt = new QVBoxLayout(tabOptions);
    auto *optButtons = new QHBoxLayout;
    butUpdate = new QPushButton(QStringLiteral("Update"), tabOptions);
    butUpdate->setObjectName(QStringLiteral("butUpdate"));
    butCancel = new QPushButton(QStringLiteral("Cancel"), tabOptions);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    optButtons->addWidget(butUpdate);
    optButtons->addWidget(butCancel);
    optButtons->addWidget(new QLabel(QStringLiteral("Options indicate various choices available for feats, classes etc."), tabOptions), 1);
    opt->addLayout(optButtons);
    // The five columns follow OptionColumn. showOptions fills the rows, and butUpdateClick reads
    // them back.
    grid = new QTableWidget(0, 5, tabOptions);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({ QStringLiteral("Variable"), QStringLiteral("Option"), QStringLiteral("Choice"),
        QStringLiteral("VarType"), QStringLiteral("InitValue") });
    // Variable, VarType and InitValue are stored per row but hidden, leaving the option name and
    // the choice on screen.
    for (int column : { OptVariable, OptVarType, OptInitValue })
        grid->setColumnHidden(column, true);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(OptOption, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    opt->addWidget(grid, 1);
    auto *flags = new QGridLayout;
    const struct
    {
        const char *caption, *field, *name;
    } flagFields[] = { { "Can Act", "Can_Act", "chkCanAct" }, { "Can Act Full", "Can_ActFull", "chkCanActFull" },
        { "Can Act Partial", "Can_ActPartial", "chkCanActPartial" }, { "Can Defend", "Can_Defend", "chkCanDefend" },
        { "Active", "Activ", "chkActive" }, { "Defending", "Defending", "chkDefending" },
        { "Dying", "Dying", "chkDying" }, { "AOO vulnerable", "AOOvulnerable", "chkAOOvulnerable" },
        { "Stepped", "Stepped", "chkStepped" }, { "Moved", "Moved", "chkMoved" } };
    int at = 0;
    for (const auto &flag : flagFields) {
        auto *box = new TDBCheckBox(tabOptions);
        box->setObjectName(QLatin1String(flag.name));
        box->setText(QLatin1String(flag.caption));
        box->SetDataSource(creature);
        box->SetDataField(QLatin1String(flag.field));
        // Logical fields and integer ones (AOOvulnerable) alike: 1 and 0 suit both, and either reads back.
        box->SetValueChecked(QStringLiteral("1;true"));
        box->SetValueUnchecked(QStringLiteral("0;false"));
        // The ten flags are laid out three per row: for example, flag 4 (Active) goes to row 1,
        // column 1.
        flags->addWidget(box, at / 3, at % 3);
        ++at;
    }
    opt->addLayout(flags);
    page->addTab(tabOptions, QStringLiteral("Opt/Stat"));

    // --- Targets ---
    tabTargeting = new QWidget;
    tabTargeting->setObjectName(QStringLiteral("tabTargeting"));
    auto *tgt = new QVBoxLayout(tabTargeting);
    auto *tgtBar = new QHBoxLayout;
    butStartAction = new QPushButton(QStringLiteral("Start Action"), tabTargeting);
    butStartAction->setObjectName(QStringLiteral("butStartAction"));
    butStartAction->setFont(boldFont(butStartAction));
    tgtBar->addWidget(butStartAction);
    tgtBar->addWidget(new QLabel(QStringLiteral("Num Targets"), tabTargeting));
    edNumTargets = readOnlyEdit(tabTargeting, "edNumTargets");
    edNumTargets->setMaximumWidth(40);
    tgtBar->addWidget(edNumTargets);
    tgtBar->addWidget(new QLabel(QStringLiteral("Select target(s)"), tabTargeting), 1);
    tgt->addLayout(tgtBar);
    // The column layout belongs to TargetGrid, which also fills, reads and reselects this grid.
    grdAction = new QTableWidget(0, TargetGrid::ColumnCount, tabTargeting);
    grdAction->setObjectName(QStringLiteral("grdAction"));
    TargetGrid::Build(grdAction);
    grdAction->horizontalHeader()->setSectionResizeMode(TargetGrid::Name, QHeaderView::Stretch);
    tgt->addWidget(grdAction, 1);
    page->addTab(tabTargeting, QStringLiteral("Targets"));

    // --- Action ---
    tabExecute = new QWidget;
    tabExecute->setObjectName(QStringLiteral("tabExecute"));
    auto *exe = new QVBoxLayout(tabExecute);
    auto *sides = new QSplitter(Qt::Vertical, tabExecute);
    // buildPanel also sets labResult, edResult, labOpponent and edOpponent, depending on the side,
    // so both calls must run before showView.
    mainPanel = buildPanel(sides, "Main", QStringLiteral("#c8f7c8"));
    oppPanel = buildPanel(sides, "Opp", QStringLiteral("#f7c8c8"));
    exe->addWidget(sides, 1);
    page->addTab(tabExecute, QStringLiteral("Action"));
    memoDesc = new QPlainTextEdit;
    memoDesc->setObjectName(QStringLiteral("memoDesc"));
    memoDesc->setReadOnly(true);
    page->addTab(memoDesc, QStringLiteral("Desc"));
    memoExpr = new QPlainTextEdit;
    memoExpr->setObjectName(QStringLiteral("memoExpr"));
    memoExpr->setReadOnly(true);
    memoExpr->setLineWrapMode(QPlainTextEdit::NoWrap);
    page->addTab(memoExpr, QStringLiteral("Expr"));
    // The window opens on the options page. showView moves to the Action page when an unfinished
    // action is shown.
    page->setCurrentWidget(tabOptions);

    // Stay On Top is left to the toolbar.
    connect(chkStayOnTop, &QCheckBox::toggled, this, [this](bool on) { toolbar->SetOnTop(on); });
    connect(chkGrabMap, &QCheckBox::toggled, this, &TformActionExecute::chkGrabMapClick);
    // The log is docked or released on each toggle. The box's initial state was set before this
    // connection, so the constructor applies it explicitly further down.
    connect(chkGrabLog, &QCheckBox::toggled, this, &TformActionExecute::dockGameLog);
    connect(butTime, &QPushButton::clicked, this, [this] {
        if (manager && dmDb && dmDb->tabConfig->Active())
            manager->EditDateField(dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime")));
        ShowGameTime(GameClock::Time());
    });
    ShowGameTime(GameClock::Time());
    // activated fires only on a user choice, so filling or syncing the combo in code does not
    // change the current creature.
    connect(cmbName, qOverload<int>(&QComboBox::activated), this, &TformActionExecute::nameChosen);
    connect(butSelectAction, &QPushButton::clicked, this, &TformActionExecute::butSelectActionClick);
    connect(butRepeat, &QPushButton::clicked, this, &TformActionExecute::butRepeatClick);
    connect(butDone, &QPushButton::clicked, this, &TformActionExecute::butDoneClick);
    connect(butUpdate, &QPushButton::clicked, this, &TformActionExecute::butUpdateClick);
    connect(butCancel, &QPushButton::clicked, this, &TformActionExecute::butCancelClick);
    connect(butStartAction, &QPushButton::clicked, this, &TformActionExecute::butStartActionClick);
    connect(grdAction, &QTableWidget::itemSelectionChanged, this, &TformActionExecute::targetsChosen);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    // Every 20 ms, timerTimer compares the database's state with what was last shown.
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, this, &TformActionExecute::timerTimer);
    timer->start();

    formActionExecute = this;
    // Resetting the shown creature means the first sync treats the current creature as new.
    ActionSession::ShownActionCreatureID = -1;
    // A new window shows the targets of the current creature on its first tick.
    ActionTargetList::TargetsShownForCreatureID = -1;
    // -1 makes the first tick rebuild the name and target lists, even though fillNames runs just
    // below.
    listGenerationSeen = -1;
    // toggled fires only if the stored choice is true, and it then docks the map through
    // chkGrabMapClick.
    chkGrabMap->setChecked(GrabBattleMap);
    dockGameLog(chkGrabLog->isChecked());
    // After the lists are filled, the session either adopts an action already under way for the
    // current creature or syncs with the creature as usual.
    fillNames();
    // An action just started for the current creature (an item activated before the window opened) is
    // shown as it is: following the creature would build its stored action over it.
    if (session.Adopt())
        showView(session.View());
    else
        dsDataChange();
}

// Another window may have taken the global pointer since, so it is cleared only when it still
// points here.
TformActionExecute::~TformActionExecute()
{
    if (formActionExecute == this)
        formActionExecute = nullptr;
}

// Builds one side's panel, with a roll button and typed roll, the final value, an option combo and
// a modifier grid. The prefix names the widgets ("Main" gives butMainRoll, edMainRoll and so on)
// and picks the side. The main side gets the result fields and the other side the opponent fields,
// which are stored in members.
TformActionExecute::Panel TformActionExecute::buildPanel(QWidget *parent, const char *prefix, const QString &colour)
{
    const QString p = QLatin1String(prefix);
    // Any prefix other than "Main" builds the opponent side.
    const ActionSession::Side side = p == QLatin1String("Main") ? ActionSession::Side::Main : ActionSession::Side::Opponent;
    Panel panel;
    panel.panel = new QWidget(parent);
    panel.panel->setObjectName(QStringLiteral("pan") + p);
    panel.panel->setAutoFillBackground(true);
    QPalette palette = panel.panel->palette();
    palette.setColor(QPalette::Window, QColor(colour));
    panel.panel->setPalette(palette);
    auto *box = new QVBoxLayout(panel.panel);
    auto *rolls = new QHBoxLayout;
    panel.butRoll = new QPushButton(QStringLiteral("Roll D20"), panel.panel);
    panel.butRoll->setObjectName(QStringLiteral("but") + p + QStringLiteral("Roll"));
    panel.edRoll = new QLineEdit(panel.panel);
    panel.edRoll->setObjectName(QStringLiteral("ed") + p + QStringLiteral("Roll"));
    panel.edRoll->setMaximumWidth(60);
    panel.edAdjusted = readOnlyEdit(panel.panel, qPrintable(QStringLiteral("ed") + p + QStringLiteral("Adjusted")));
    panel.edAdjusted->setMaximumWidth(60);
    rolls->addWidget(panel.butRoll);
    rolls->addWidget(panel.edRoll);
    rolls->addWidget(new QLabel(QStringLiteral("Final"), panel.panel));
    rolls->addWidget(panel.edAdjusted);
    // Only one panel of each kind is built, so each member is set once.
    if (side == ActionSession::Side::Main) {
        labResult = new QLabel(QStringLiteral("Result"), panel.panel);
        labResult->setObjectName(QStringLiteral("labResult"));
        edResult = readOnlyEdit(panel.panel, "edResult");
        edResult->setFont(boldFont(edResult));
        rolls->addWidget(labResult);
        rolls->addWidget(new QLabel(QStringLiteral("by"), panel.panel));
        rolls->addWidget(edResult, 1);
    } else {
        labOpponent = new QLabel(QStringLiteral("Opponent"), panel.panel);
        labOpponent->setObjectName(QStringLiteral("labOpponent"));
        edOpponent = readOnlyEdit(panel.panel, "edOpponent");
        rolls->addWidget(labOpponent);
        rolls->addWidget(edOpponent, 1);
    }
    box->addLayout(rolls);
    panel.details = new QWidget(panel.panel);
    auto *details = new QHBoxLayout(panel.details);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(new QLabel(QStringLiteral("Option"), panel.details));
    panel.cmbOption = new QComboBox(panel.details);
    panel.cmbOption->setObjectName(QStringLiteral("cmb") + p + QStringLiteral("Option"));
    details->addWidget(panel.cmbOption, 1);
    box->addWidget(panel.details);
    panel.grdMods = new QTableWidget(0, 3, panel.panel);
    panel.grdMods->setObjectName(QStringLiteral("grd") + p + QStringLiteral("Mods"));
    panel.grdMods->setHorizontalHeaderLabels({ QStringLiteral("Desc"), QStringLiteral("Adjustment"), QStringLiteral("Include") });
    panel.grdMods->horizontalHeader()->setSectionResizeMode(ModDesc, QHeaderView::Stretch);
    panel.grdMods->verticalHeader()->hide();
    box->addWidget(panel.grdMods, 1);

    connect(panel.butRoll, &QPushButton::clicked, this,
        side == ActionSession::Side::Main ? &TformActionExecute::butMainRollClick : &TformActionExecute::butOppRollClick);
    // Each typed change of a roll is handed to the action; Enter or leaving the edit commits it.
    // A roll is worked out once, when it is committed: worked out on each keystroke, "19" would first be
    // taken as a 1.
    connect(panel.edRoll, &QLineEdit::editingFinished, this, [this, side] { commitRoll(side); });
    // The option's index goes to the session and the view is rewritten. activated is a user
    // signal, but clear() and addItems in showSide run under refreshing anyway.
    connect(panel.cmbOption, qOverload<int>(&QComboBox::activated), this, [this, side](int index) {
        if (refreshing)
            return;
        session.ChooseOption(side, index);
        showView(session.View());
    });
    // Changes to the include check reach here. The description column is read-only, and the
    // adjustment is a spin box handled by its own signal.
    connect(panel.grdMods, &QTableWidget::itemChanged, this, [this, side](QTableWidgetItem *item) {
        if (!refreshing && item && item->column() != ModDesc)
            modifierEdited(side, item->row());
    });
    return panel;
}

// Asks the session to recompute the action and shows the result, moving to the Action page as
// showView does by default.
void TformActionExecute::RefreshFromAction()
{
    showView(session.Refresh());
}

// Writes one side of the view into its panel. It runs only from showView, under refreshing, so
// none of the widget signals it fires reach the session.
void TformActionExecute::showSide(Panel &panel, const ActionSide &side)
{
    panel.butRoll->setText(side.rollDesc);
    panel.butRoll->setEnabled(!side.rollDesc.isEmpty());
    // A stored roll of "0" counts as not rolled and shows an empty edit.
    const QString roll = side.rollResult == QLatin1String("0") ? QString() : side.rollResult;
    // The roll being typed keeps its cursor.
    if (panel.edRoll->text() != roll)
        panel.edRoll->setText(roll);
    panel.edAdjusted->setText(side.adjusted);
    // The combo is refilled on every view. setCurrentIndex with side.option selects the chosen
    // entry, and an index outside the list leaves none selected.
    panel.cmbOption->clear();
    panel.cmbOption->addItems(side.options);
    panel.cmbOption->setCurrentIndex(side.option);
    panel.details->setVisible(!side.options.isEmpty());
    // Shrinking the row count drops the extra rows with their spin boxes. Rows that remain keep
    // theirs, which are updated below.
    panel.grdMods->setRowCount(side.modifiers.size());
    panel.grdMods->setVisible(!side.modifiers.isEmpty());
    for (int row = 0; row < side.modifiers.size(); ++row) {
        const ActionModifier &mod = side.modifiers.at(row);
        auto *desc = new QTableWidgetItem(mod.desc);
        desc->setFlags(desc->flags() & ~Qt::ItemIsEditable);
        panel.grdMods->setItem(row, ModDesc, desc);
        // The adjustment is stepped or typed in a spin box; the box of a row stays while the row does, so
        // a step never frees the box that made it.
        auto *num = qobject_cast<QSpinBox *>(panel.grdMods->cellWidget(row, ModNum));
        if (!num) {
            num = new QSpinBox;
            // Adjustments outside -9999..9999 are shown clamped to that range.
            num->setRange(-9999, 9999);
            // The side is worked out from which member panel this is. Along with the row index, it
            // is captured for later edits.
            const ActionSession::Side which = &panel == &mainPanel ? ActionSession::Side::Main : ActionSession::Side::Opponent;
            // Each step or typed value sends the row's adjustment and include check to the session
            // through modifierEdited.
            connect(num, &QSpinBox::valueChanged, this, [this, which, row] {
                if (!refreshing)
                    modifierEdited(which, row);
            });
            panel.grdMods->setCellWidget(row, ModNum, num);
        }
        // Setting the value here fires valueChanged, but refreshing is set, so the session is not
        // written back.
        num->setValue(mod.num);
        // The include cell is a checkable item that cannot be edited as text. Its check changes
        // reach the session through itemChanged.
        auto *inc = new QTableWidgetItem;
        inc->setFlags((inc->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        inc->setCheckState(mod.inc ? Qt::Checked : Qt::Unchecked);
        panel.grdMods->setItem(row, ModInc, inc);
    }
}

// The single place where the session's view reaches the widgets. With bringForward false (as in
// followTargets), the current page stays in front.
void TformActionExecute::showView(const ActionView &view, bool bringForward)
{
    if (!view.present)
        return; // without an action the page keeps what it showed
    // The scope guard clears refreshing on every way out, so a later user change is never silently
    // dropped.
    refreshing = true;
    const auto release = qScopeGuard([this] { refreshing = false; });
    // Once the action is done, Done/Next is disabled and the Action page is no longer brought
    // forward.
    butDone->setEnabled(!view.done);
    if (!view.done && bringForward)
        page->setCurrentWidget(tabExecute);
    showSide(mainPanel, view.main);
    showSide(oppPanel, view.opp);
    memoDesc->setPlainText(view.desc);
    memoExpr->setPlainText(view.expr);
    labResult->setText(view.resultDesc);
    edResult->setText(view.result);
    edOpponent->setText(view.opponent);
    edOpponent->setVisible(!view.opponent.isEmpty());
    labOpponent->setVisible(!view.opponent.isEmpty());
    memAction->setPlainText(view.actionDesc);
    chkAOO->setChecked(view.aooVulnerable);
    // Each modifier the session could not use raises its own warning, on every view that still
    // reports it.
    for (const QString &desc : view.badModifiers)
        Dialogs::warning(QStringLiteral("Bad Modifier for: ") + desc);
    // The notice is shown now if the window is visible, and otherwise held until it is.
    if (!view.notice.isEmpty())
        sayNotice(view.notice);
}

// A hidden window queues its notices, and the same text is queued only once. For example, two
// identical notices shown while hidden give one dialog when the window appears.
void TformActionExecute::sayNotice(const QString &text)
{
    if (isVisible()) {
        Dialogs::notice(text);
        return;
    }
    if (!pendingNotices.contains(text))
        pendingNotices.append(text);
}

// The queue is emptied before any dialog opens. A notice queued while a dialog runs therefore
// stays for the next showing, and nothing is shown twice.
void TformActionExecute::sayPendingNotices()
{
    if (!isVisible())
        return;
    const QStringList notices = std::exchange(pendingNotices, {});
    for (const QString &text : notices)
        Dialogs::notice(text);
}

// The zero-delay timer runs the notices after the show event has been handled, once the window is
// on screen.
void TformActionExecute::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Said once the window is painted, above it rather than before it.
    if (!pendingNotices.isEmpty())
        QTimer::singleShot(0, this, &TformActionExecute::sayPendingNotices);
}

// Shows the session's action when it has one. Otherwise a blank view replaces whatever the
// previous creature left.
void TformActionExecute::showFollowedAction()
{
    if (session.View().present) {
        showView(session.View());
        return;
    }
    // A creature with no action: nothing of the creature before stays in view.
    ActionView blank;
    // The blank view is marked present so showView writes it, and done so Done/Next is disabled.
    blank.present = true;
    blank.done = true;
    blank.resultDesc = QStringLiteral("Result");
    blank.actionDesc = QStringLiteral("No action chosen.");
    showView(blank);
}

// Called when a roll edit finishes. An empty or whitespace-only entry is ignored and leaves the
// stored roll as it is.
void TformActionExecute::commitRoll(ActionSession::Side side)
{
    if (refreshing)
        return;
    Panel &panel = side == ActionSession::Side::Main ? mainPanel : oppPanel;
    const QString typed = panel.edRoll->text();
    if (typed.trimmed().isEmpty())
        return;
    // When the session refuses the text (for example "1d"), the user is warned and the edit shows
    // the stored roll again, or nothing when there is no action.
    if (!session.CommitRoll(side, typed)) {
        Dialogs::warning(QStringLiteral("\"%1\" is not a roll: type a whole number.").arg(typed));
        // refreshing is raised around the restoring setText, in line with every other write to
        // these widgets.
        refreshing = true;
        panel.edRoll->setText(session.View().present
                ? (side == ActionSession::Side::Main ? session.View().main.rollResult : session.View().opp.rollResult)
                : QString());
        refreshing = false;
        return;
    }
    showView(session.View());
}

// Reads the row's current adjustment and include check and hands both to the session.
void TformActionExecute::modifierEdited(ActionSession::Side side, int row)
{
    QTableWidget *mods = (side == ActionSession::Side::Main ? mainPanel : oppPanel).grdMods;
    const auto *num = qobject_cast<QSpinBox *>(mods->cellWidget(row, ModNum));
    const QTableWidgetItem *inc = mods->item(row, ModInc);
    // A row without its spin box or include item (one still being built) is skipped.
    if (!num || !inc)
        return;
    session.SetModifier(side, row, num->value(), inc->checkState() == Qt::Checked);
    showView(session.View());
}

void TformActionExecute::ShowGameTime(double time)
{
    // Only the fractional part of the day count is passed, so the button shows the time of day.
    // For example, 10.5 shows as 12:00:00.
    butTime->setText(DayCount::toDateTime(time - std::floor(time)).toString(QStringLiteral("HH:mm:ss")));
}

// Both roll buttons let the session roll for their side and then show the new view.
void TformActionExecute::butMainRollClick()
{
    session.Roll(ActionSession::Side::Main);
    showView(session.View());
}

void TformActionExecute::butOppRollClick()
{
    session.Roll(ActionSession::Side::Opponent);
    showView(session.View());
}

// Done is handed to the session. The view it returns is marked done, which disables this button.
void TformActionExecute::butDoneClick()
{
    session.Done();
    showView(session.View());
}

void TformActionExecute::butSelectActionClick()
{
    if (manager)
        manager->ExecuteCommand(QStringLiteral("SelectAction"));
}

void TformActionExecute::butRepeatClick()
{
    if (manager)
        manager->ExecuteCommand(QStringLiteral("RepeatAction"));
}

// Starts the creature's stored action on the Action page and shows it.
void TformActionExecute::butStartActionClick()
{
    page->setCurrentWidget(tabExecute);
    session.StartStored();
    showView(session.View());
}

// Syncs the session with the current creature without forcing it. When the session reports a
// change, the followed action is shown. The callback reloads the option grid.
void TformActionExecute::dsDataChange()
{
    if (session.Sync(false, [this] { butCancelClick(); }))
        showFollowedAction();
    // The name box follows the current creature.
    const int current = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    // A current creature missing from the list (index -1) leaves the combo as it is.
    const int index = cmbName->findData(current);
    if (index >= 0 && index != cmbName->currentIndex())
        cmbName->setCurrentIndex(index);
}

// Opens the window if needed and starts the current creature's action in it. ShownActionCreatureID
// is reset before opening, because a new window's constructor sets it while syncing.
void TformActionExecute::StartCreatureAction()
{
    ActionSession::ShownActionCreatureID = -1;
    auto *window = qobject_cast<TformActionExecute *>(
        ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), false, false));
    if (!window)
        return;
    // Started anew even when the window just opened on the action as it stood.
    ActionSession::ShownActionCreatureID = -1;
    // The second reset forces the sync below to start the action anew, even if the window's
    // constructor just adopted it.
    window->page->setCurrentWidget(window->tabExecute);
    // The forced sync runs only on a window that exists. Without one, the function returns
    // earlier.
    if (window->session.Sync(true, [window] { window->butCancelClick(); }))
        window->showFollowedAction();
    ScreenService::ShowScreen(QStringLiteral("TformActionExecute"), false, true);
    // Focus goes to Done/Next while the action is still open, and to Select Action otherwise.
    QPushButton *focus = window->butDone->isEnabled() ? window->butDone : window->butSelectAction;
    focus->setFocus();
}

// --- Opt/Stat ---

void TformActionExecute::butCancelClick()
{
    // Resets the option grid to the record. The record's option variables and its creature are
    // noted so that timerTimer can spot changes made elsewhere.
    optionVarsSeen = optionVarsOfRecord();
    optionsCreatureSeen = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    options = ActionOptions::Load();
    showOptions();
}

// Gives the record's option variables as trimmed, newline-joined lines. For example, "HP=3" and "
// V_Op_Rage=1" give "V_Op_Rage=1". Without an open, non-empty creature table or a Vars field, the
// result is empty.
QString TformActionExecute::optionVarsOfRecord()
{
    TTable *being = dmDb ? dmDb->tabBeing : nullptr;
    const TField *vars = being && being->Active() && !being->IsEmpty() ? being->FindField(QStringLiteral("Vars")) : nullptr;
    if (!vars)
        return {};
    QStringList chosen;
    for (const QString &line : vars->AsString().split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QLatin1String("V_Op_")))
            chosen.append(line.trimmed());
    return chosen.join(QLatin1Char('\n'));
}

// Reports whether any shown choice differs from the loaded one. Only rows present in both the
// options and the grid are compared.
bool TformActionExecute::optionsEdited() const
{
    for (int row = 0; row < options.size() && row < grid->rowCount(); ++row) {
        QString shown;
        if (const auto *box = qobject_cast<const QComboBox *>(grid->cellWidget(row, OptChoice)))
            shown = box->currentText();
        else if (const QTableWidgetItem *item = grid->item(row, OptChoice))
            shown = item->text();
        if (shown != options.at(row).choice)
            return true;
    }
    return false;
}

// Rebuilds every row from options. A row with a list of choices gets a combo box, and any other
// row gets a plain editable cell.
void TformActionExecute::showOptions()
{
    grid->setRowCount(options.size());
    for (int row = 0; row < options.size(); ++row) {
        const CreatureOption &option = options.at(row);
        grid->setItem(row, OptVariable, new QTableWidgetItem(option.variable));
        auto *caption = new QTableWidgetItem(option.option);
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, OptOption, caption);
        grid->setItem(row, OptVarType, new QTableWidgetItem(option.varType));
        grid->setItem(row, OptInitValue, new QTableWidgetItem(option.initValue));
        // The choices depend on the variable type and on the option's most value.
        const QStringList choices = CreatureOptionLines::Choices(option.varType, option.most);
        if (choices.isEmpty()) {
            // The combo box left from an earlier showing of this row is removed, so the plain cell
            // is the one read back.
            grid->removeCellWidget(row, OptChoice);
            grid->setItem(row, OptChoice, new QTableWidgetItem(option.choice));
        } else {
            auto *box = new QComboBox(grid);
            box->addItems(choices);
            // Only type "N" lets the user type a value not in the list.
            box->setEditable(option.varType == QLatin1String("N"));
            box->setCurrentText(option.choice);
            grid->setCellWidget(row, OptChoice, box);
        }
    }
}

// Copies the shown choices into options, preferring a combo box over a cell item, then stores them
// through ActionOptions::Update.
void TformActionExecute::butUpdateClick()
{
    for (int row = 0; row < options.size(); ++row) {
        if (auto *box = qobject_cast<QComboBox *>(grid->cellWidget(row, OptChoice)))
            options[row].choice = box->currentText();
        else if (const QTableWidgetItem *item = grid->item(row, OptChoice))
            options[row].choice = item->text();
    }
    // Update returns the options it refused. Those are listed to the user after the grid is shown
    // again.
    const QStringList refused = ActionOptions::Update(options);
    // The record now holds these choices, so the timer does not take them for changes made
    // elsewhere.
    optionVarsSeen = optionVarsOfRecord();
    showOptions();
    if (!refused.isEmpty())
        Dialogs::warning(QStringLiteral("These options take a number and were left as they were:\n%1")
                             .arg(refused.join(QStringLiteral("\n"))));
}

// --- Creatures and targets ---

void TformActionExecute::fillNames()
{
    // refreshing is set while the combo is refilled. reselecting is set while the grid is filled,
    // so targetsChosen does not store the grid's passing selection.
    refreshing = true;
    const auto release = qScopeGuard([this] { refreshing = false; });
    cmbName->clear();
    targetRows = ActionTargetList::Load();
    for (const ActionTargetList::Row &row : std::as_const(targetRows))
        cmbName->addItem(row.name, row.id);
    const int current = dmDb ? dmDb->Creatures().CurrentCreatureId() : 0;
    // A current creature not in the list gets index -1, so nothing is selected.
    cmbName->setCurrentIndex(cmbName->findData(current));

    reselecting = true;
    TargetGrid::Fill(grdAction, targetRows);
    reselecting = false;
    // The rows are new: their selection is made again from the stored targets.
    ActionTargetList::TargetsShownForCreatureID = -1;
}

// A user's pick of a name makes that creature current. An ID of 0 or less is not set. The window
// then syncs as it does for any data change.
void TformActionExecute::nameChosen(int index)
{
    if (refreshing || !manager)
        return;
    const int id = cmbName->itemData(index).toInt();
    if (id > 0)
        manager->SetCurrentCreature(id);
    dsDataChange();
}

// Any selection made by the user in the target grid is stored at once, and the count is shown.
void TformActionExecute::targetsChosen()
{
    if (reselecting || refreshing)
        return;
    const QList<ActionTargetList::Row> chosen = TargetGrid::Chosen(grdAction, targetRows);
    edNumTargets->setText(QString::number(chosen.size()));
    ActionTargetList::Store(chosen);
}

// Selects in the grid the targets stored for the current creature and shows how many were
// selected. reselecting keeps the selection changes from being stored back.
void TformActionExecute::reselectTargets()
{
    reselecting = true;
    const auto release = qScopeGuard([this] { reselecting = false; });
    edNumTargets->setText(
        QString::number(TargetGrid::Reselect(grdAction, targetRows, ActionTargetList::StoredTargets())));
}

void TformActionExecute::timerTimer()
{
    // Polling stops while AutoBeingUpdate is off or there is no database.
    if (!AutoBeingUpdate || !dmDb)
        return;
    // A different generation means the creature list changed, so the names and target rows are
    // rebuilt.
    const int generation = dmDb->Creatures().CreatureListGeneration;
    if (generation != listGenerationSeen) {
        listGenerationSeen = generation;
        fillNames();
    }
    // When the current creature changes, that creature's stored targets are selected in the grid.
    const int current = dmDb->Creatures().CurrentCreatureId();
    if (current != ActionTargetList::TargetsShownForCreatureID) {
        ActionTargetList::TargetsShownForCreatureID = current;
        reselectTargets();
    }
    // Option variables are reloaded only for the creature the grid was loaded for, while browsing,
    // when the record's variables changed and the grid holds no edits of its own.
    followTargets();
    // Choices of the same creature stored elsewhere ("Option Selection") are shown here too, unless the page
    // holds edits of its own; never while the record is being edited, which the rules would post.
    if (isVisible() && current == optionsCreatureSeen && dmDb->tabBeing->State() == TDataSetState::dsBrowse
        && optionVarsOfRecord() != optionVarsSeen && !optionsEdited())
        butCancelClick();
}

QString TformActionExecute::targetsOfRecord()
{
    TTable *being = dmDb ? dmDb->tabBeing : nullptr;
    if (!being || !being->Active() || being->IsEmpty())
        return {};
    // Joins the record's ID, Target_id, Target_desc and Vars, skipping any field the table lacks,
    // into one text whose change the timer watches.
    QStringList parts;
    for (const char *name : { "ID", "Target_id", "Target_desc", "Vars" })
        if (const TField *field = being->FindField(QLatin1String(name)))
            parts.append(field->AsString());
    // The unit separator 0x1f joins the parts, so a value containing ordinary punctuation cannot
    // run into the next part.
    return parts.join(QChar(0x1f));
}

void TformActionExecute::followTargets()
{
    // Targets chosen anywhere (this list, the targeting dialog, the map) while the action is under way
    // are shown at once with what the action makes of them; the page in front stays.
    const QString targets = targetsOfRecord();
    // Unchanged targets cost only the comparison on each tick.
    if (targets == targetsSeen)
        return;
    // The first part is the creature's ID. A changed ID means the current creature changed, and
    // the dsDataChange path deals with that.
    const bool sameCreature = targets.section(QChar(0x1f), 0, 0) == targetsSeen.section(QChar(0x1f), 0, 0);
    targetsSeen = targets;
    // The action is refreshed only while it is under way. Without an action, or once it is done,
    // the stored text is just updated.
    if (!sameCreature || !session.View().present || session.View().done)
        return;
    // false keeps the page the user is on.
    showView(session.Refresh(), false);
}

// --- Hosted windows ---

void TformActionExecute::dockGameLog(bool on)
{
    // Docks the game log in a tab of its own when on is true. When on is false, the log is
    // released only if this window's tabs hold it.
    if (on) {
        QWidget *log = ScreenService::ShowScreen(QStringLiteral("TformMsg"), false, false);
        // A log that already has a parent is docked somewhere, so it is left there.
        if (!log || log->parentWidget())
            return;
        // The floating geometry is kept so the log returns to the same place when released.
        logBounds = log->geometry();
        dockedLog = log;
        // A sheet of its own: the log brings that sheet forward when a line comes in, and showing the log
        // inside a sheet that is not current leaves the other pages clear.
        auto *sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("tabGameLog"));
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        sheetLayout->addWidget(log);
        page->addTab(sheet, log->windowTitle().isEmpty() ? QStringLiteral("Game Log") : log->windowTitle());
    } else if (dockedLog && dockedLog->parentWidget() && page->indexOf(dockedLog->parentWidget()) >= 0) {
        // The log's sheet is the tab to remove. The log gets its saved geometry back as a
        // top-level window.
        QWidget *sheet = dockedLog->parentWidget();
        page->removeTab(page->indexOf(sheet));
        dockedLog->setParent(nullptr);
        dockedLog->setGeometry(logBounds);
        dockedLog = nullptr;
        // deleteLater frees the sheet after the current event, once the log has left it.
        sheet->deleteLater();
    }
}

void TformActionExecute::chkGrabMapClick()
{
    // The choice is kept for later windows, and the map is docked or released to match.
    GrabBattleMap = chkGrabMap->isChecked();
    DockBattleMap(GrabBattleMap);
}

void TformActionExecute::DockBattleMap(bool on)
{
    // A program without a battle map screen has nothing to dock, and the call does nothing.
    if (!ScreenRegistry::isRegistered(QStringLiteral("TformMap")))
        return; // no battle map to hold
    TformMap *map = formMap;
    if (on) {
        if (!map)
            map = qobject_cast<TformMap *>(ScreenService::ShowScreen(QStringLiteral("TformMap"), false, false));
        if (!map)
            return;
        // A map opened here rather than by its command loads its marks, halo and zoom as well.
        if (!map->timer->isActive()) {
            // A map whose timer is idle was not opened by its own command, so it is reloaded and
            // its timer started here.
            map->RequestReload();
            map->StartTimer();
        }
        // A map docked as a page of the main window comes out of it first.
        if (map->parentWidget() && map->parentWidget() != panBattleMap && map->toolbar->Docked())
            map->toolbar->SetDocked(false);
        // The widths are noted only when the map is not yet in this window's panel. Calling this
        // twice keeps the first widths for the release.
        const int mapWidth = map->width();
        if (map->parentWidget() != panBattleMap) {
            // What both are without the other, given back when the map is let go.
            m_mapWidth = mapWidth;
            m_mainWidth = panMain->width() + 5;
        }
        // Only a map without a parent is put into the panel. A map docked elsewhere stays there,
        // and the next check returns.
        if (!map->parentWidget())
            panBattleMap->layout()->addWidget(map);
        if (map->parentWidget() != panBattleMap)
            return; // docked elsewhere (a page of the main window): it stays there
        // The action window's own turn bar serves both: the map's toolbar and its round commands go.
        for (QWidget *bar : { static_cast<QWidget *>(map->toolbar), static_cast<QWidget *>(map->toolbarRound) })
            if (bar)
                bar->hide();
        map->show();
        panBattleMap->show();
        // The window is resized only when floating. Docked, its size belongs to the host.
        if (isWindow()) {
            // Wider by the map, yet whole on the screen it stands on.
            resize(panMain->width() + mapWidth + 8, height());
            WindowKeeper::fitOnScreen(*this);
        }
        // The splitter gives the map its own width and the main panel the rest.
        splMap->setSizes({ mapWidth, panMain->width() });
    } else if (map && map->parentWidget() == panBattleMap) {
        // The map floats where it was seen, whole again, and the window is the main panel only, left where
        // that panel was seen (the map's right): else the window would lie under the map it let go.
        const QRect covered(map->mapToGlobal(QPoint(0, 0)), map->size());
        // The map's screen rectangle and the panel's left edge are taken before the map leaves,
        // while both are still laid out.
        const int panelLeft = panMain->mapToGlobal(QPoint(0, 0)).x();
        panBattleMap->layout()->removeWidget(map);
        map->setParent(nullptr);
        map->setGeometry(covered);
        // The map gets back the width it had before docking, when one was noted.
        if (m_mapWidth > 0)
            map->resize(m_mapWidth, map->height());
        for (QWidget *bar : { static_cast<QWidget *>(map->toolbar), static_cast<QWidget *>(map->toolbarRound) })
            if (bar)
                bar->show();
        map->show();
        panBattleMap->hide();
        // The map no longer holds the window wide: its least width is worked out again first.
        splMap->refresh();
        // The layout is worked out again before resizing, or the old least width would hold the
        // window wide.
        layout()->activate();
        if (isWindow()) {
            if (m_mainWidth > 0)
                resize(m_mainWidth, height());
            layout()->activate();
            // The window moves by the distance the panel shifted, so the panel stays where it was
            // seen. For example, a panel seen at 900 and now at 600 moves the window right by 300.
            move(x() + panelLeft - panMain->mapToGlobal(QPoint(0, 0)).x(), y());
            WindowKeeper::fitOnScreen(*this);
            raise();
            activateWindow();
        }
    }
}

// Stops the timer first, so no tick runs while the hosted windows are let go.
void TformActionExecute::closeEvent(QCloseEvent *event)
{
    timer->stop();
    // A grabbed map is closed with this window, not released.
    if (chkGrabMap->isChecked())
        if (QWidget *map = ScreenService::LiveScreen(QStringLiteral("TformMap")))
            map->close();
    // The docked log is released and hidden, so it is not left without a parent tab. closeEvent
    // then hands closing to ScreenService.
    if (chkGrabLog->isChecked() && dockedLog) {
        QWidget *log = dockedLog;
        dockGameLog(false);
        log->hide();
    }
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
