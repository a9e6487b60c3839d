/*
 * Builds and runs the "Action!" turn window, with two tabs. The first tab runs the round commands
 * and sets the game clock. The second tab shows the current creature's record and turns a row
 * picked from one of seven choice grids into an action choice. Widgets are bound to data sources
 * taken from dmAccessDb and dbCreature, so they are unbound when those are null. Round work is
 * handed to RoundSteps, which gets the check boxes' TurnOptions and callbacks that refresh the
 * main window and step to the next creature. The constructor stores itself in formAction, and the
 * destructor clears it.
 */
#include "qordesk/encounters/screens/TformAction.h"

#include "qordesk/creatures/screens/SheetControls.h"

#include "qordesk/encounters/screens/EncounterScreens.h"

#include "platform/db/DayCount.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/TformCreatureListOptions.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// Set once construction finishes and cleared by the destructor. Other code reaches the open window
// through it, and it is null while no window exists.
TformAction *formAction = nullptr;

namespace {

// Each check box made here reads and writes its field through one value list for checked and one
// for unchecked, using the same lists as the execute window's flag boxes.
TDBCheckBox *fieldBox(QWidget *parent, const char *caption, TDataSource *source, const char *field)
{
    auto *box = new TDBCheckBox(parent);
    box->setText(QLatin1String(caption));
    box->SetDataSource(source);
    box->SetDataField(QLatin1String(field));
    box->SetValueChecked(QStringLiteral("1;true"));
    box->SetValueUnchecked(QStringLiteral("0;false"));
    return box;
}

// A hand's item by name: the field holds the item instance's ID.
QPlainTextEdit *note(QWidget *parent, const char *name, const QString &text)
{
    // The memo is read-only and kept low, so each command's explanation sits beside its button as
    // a caption rather than an input.
    auto *memo = new QPlainTextEdit(text, parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setMaximumHeight(48);
    return memo;
}

// The first of the named fields the row has, as text.
QString textOf(TDataSet *row, std::initializer_list<const char *> names)
{
    // Fields that are missing or hold empty text are skipped. For example, with names {"A","B"},
    // where A is empty and B is "x", the result is "x". If none has text, the result is an empty
    // string.
    for (const char *name : names)
        if (const TField *field = row->FindField(QLatin1String(name)); field && !field->AsString().isEmpty())
            return field->AsString();
    return {};
}

int numberOf(TDataSet *row, std::initializer_list<const char *> names)
{
    // Unlike textOf, the first field that exists wins even when its value is 0. With
    // {"Ab_ID","ID"}, a row that has an Ab_ID field of 0 yields 0, and ID is read only when the
    // row has no Ab_ID field at all.
    for (const char *name : names)
        if (const TField *field = row->FindField(QLatin1String(name)))
            return field->AsInteger();
    return 0;
}

// A rule row's name by its ID, for the choice lists whose rows hold only the key.
QString nameById(const char *table, const char *nameField, int id)
{
    // A missing database or an ID of 0 or less gives an empty name without querying. The table and
    // field names come from this file's callers and are formatted into the SQL text, while the ID
    // is bound as the :id parameter. If no row matches, the result is empty.
    if (!dmDb || id <= 0)
        return {};
    TQuery query;
    query.SetDatabase(dmDb->db);
    TdmDb::SetQuery(&query, QStringLiteral("Select %1 From %2 Where ID = :id")
                                .arg(QLatin1String(nameField), QLatin1String(table)),
        { { QStringLiteral("id"), id } });
    query.Open();
    return query.Eof() ? QString() : query.Fields().at(0)->AsString();
}


} // namespace

// Widgets are built top to bottom: the toolbar, the sequencing tab, the actions tab, and then the
// signal connections. formAction is set only at the end, once every member pointer exists.
TformAction::TformAction(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formAction"));
    setWindowTitle(QStringLiteral("Action!"));
    resize(640, 680);
    // Without dmAccessDb both sources stay null, and every field editor below is created unbound.
    TDataSource *config = dmAccessDb ? dmAccessDb->dsConfig : nullptr;
    TDataSource *creature = dmAccessDb ? dmAccessDb->dsBeing : nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    toolbar->addButton(QStringLiteral("Help:tutorial/Action.html"));
    toolbar->addWidget(new QLabel(QStringLiteral("  Action!  "), toolbar));
    toolbar->addButton(QStringLiteral("Show:TformConditions"))->setToolTip(QStringLiteral("Creature Conditions"));
    toolbar->addWidget(new QLabel(QStringLiteral("Round "), toolbar));
    // The round number comes from the configuration record, so it follows the same row that
    // butSetClick and afterRound use for the game time.
    edRound = EncounterScreens::FieldEdit(toolbar, "edRound", config, "RoundNo", true);
    edRound->setMaximumWidth(50);
    toolbar->addWidget(edRound);
    QAction *set = toolbar->addAction(QStringLiteral("Set"));
    set->setToolTip(QStringLiteral("Implement the edited game date/time"));
    connect(set, &QAction::triggered, this, &TformAction::butSetClick);
    layout->addWidget(toolbar);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);

    // --- Initiative Sequencing ---
    auto *sequencing = new QWidget;
    auto *seq = new QGridLayout(sequencing);
    seq->addWidget(new QLabel(QStringLiteral("Current Time:"), sequencing), 0, 0);
    auto *clock = new QHBoxLayout;
    dtDate = new TDateTimePicker(sequencing);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->SetKind(TDateTimeKind::dtkDate);
    dtDate->setEnabled(false);
    dtTime = new TDateTimePicker(sequencing);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->SetKind(TDateTimeKind::dtkTime);
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtTime->setEnabled(false);
    clock->addWidget(dtDate);
    clock->addWidget(dtTime);
    clock->addStretch();
    seq->addLayout(clock, 0, 1);
    butFirstRound = new QPushButton(QStringLiteral("First Round"), sequencing);
    butFirstRound->setObjectName(QStringLiteral("butFirstRound"));
    memFirstRound = note(sequencing, "memFirstRound",
        QStringLiteral("Set surprised characters to \"Can Act\" = false. Set flatfooted characters to \"Is "
                       "FlatFooted\" = true."));
    butNextCreature = new QPushButton(QStringLiteral("Next Creature "), sequencing);
    butNextCreature->setObjectName(QStringLiteral("butNextCreature"));
    memNextCreature = note(sequencing, "memNextCreature",
        QStringLiteral("Selects the creature next in line, and show the action options."));
    butStartRound = new QPushButton(QStringLiteral("Start New Round"), sequencing);
    butStartRound->setObjectName(QStringLiteral("butStartRound"));
    memNewRound = note(sequencing, "memNewRound",
        QStringLiteral("Start the next round, by re-setting all creatures to  \"ToDo\" = true."));
    seq->addWidget(butFirstRound, 1, 0);
    seq->addWidget(memFirstRound, 1, 1);
    seq->addWidget(butNextCreature, 2, 0);
    seq->addWidget(memNextCreature, 2, 1);
    seq->addWidget(butStartRound, 3, 0);
    seq->addWidget(memNewRound, 3, 1);
    auto *options = new QGroupBox(sequencing);
    auto *optionRows = new QVBoxLayout(options);
    // Creates a plain (not data-bound) check box in the options group, named and preset, and
    // returns it so the caller can keep it as a member.
    auto box = [options, optionRows](const char *name, const char *caption, bool checked) {
        auto *made = new QCheckBox(QLatin1String(caption), options);
        made->setObjectName(QLatin1String(name));
        made->setChecked(checked);
        optionRows->addWidget(made);
        return made;
    };
    chkSurprise = box("chkSurprise", "Have Surprise", false);
    // Re-roll and rebuild start from the main window's flags, or unchecked when no main window
    // exists. The clicked handlers below write them back.
    chkReRoll = box("chkReRoll", "Re-roll Initiative", formMain && formMain->reRollInitiative);
    chkRebuild = box("chkRebuild", "Rebuild Creature List", formMain && formMain->rebuildRoundList);
    // One setting for every new-round command: the box shows it, so the menu's New Round does as it says.
    chkAddTime = box("chkAddTime", "Add 6 secs to time", GameClock::NewRoundAddsTime());
    chkReview = box("chkReview", "Review Conditions", false);
    seq->addWidget(options, 4, 0, 1, 2);
    butUpdateConditions = new QPushButton(QStringLiteral("Update All Creature Conditions"), sequencing);
    butUpdateConditions->setObjectName(QStringLiteral("butUpdateConditions"));
    seq->addWidget(butUpdateConditions, 5, 0, 1, 2);
    seq->setRowStretch(6, 1);
    pages->addTab(sequencing, QStringLiteral("Initiative Sequencing"));

    // The boxes keep the main window's choices for the run.
    connect(chkReRoll, &QCheckBox::clicked, this, [](bool on) {
        if (formMain)
            formMain->reRollInitiative = on;
    });
    connect(chkRebuild, &QCheckBox::clicked, this, [](bool on) {
        if (formMain)
            formMain->rebuildRoundList = on;
    });
    connect(chkAddTime, &QCheckBox::clicked, this, [](bool on) { GameClock::SetNewRoundAddsTime(on); });
    connect(chkReview, &QCheckBox::clicked, this, [](bool on) {
        if (formMain)
            formMain->reviewConditions = on;
    });

    // --- Creature Actions ---
    auto *actions = new QWidget;
    auto *act = new QVBoxLayout(actions);
    auto *current = new QGroupBox(QStringLiteral("Creature Action"), actions);
    auto *currentRow = new QHBoxLayout(current);
    // The name and race are read at a glance; the result takes two or three digits.
    TDBEdit *name = EncounterScreens::FieldEdit(current, "edName", creature, "Name", true);
    name->setMinimumWidth(150);
    TDBEdit *race = EncounterScreens::FieldEdit(current, "edRace", creature, "RaceDesc", true);
    race->setMinimumWidth(80);
    TDBEdit *init = EncounterScreens::FieldEdit(current, "edInit", creature, "Init_Result", true);
    init->setMaximumWidth(48);
    currentRow->addWidget(name, 2);
    currentRow->addWidget(race, 1);
    currentRow->addWidget(new QLabel(QStringLiteral("Init"), current));
    currentRow->addWidget(init);
    butSelectAction = new QPushButton(QStringLiteral("Select"), current);
    butSelectAction->setObjectName(QStringLiteral("butSelectAction"));
    butExecute = new QPushButton(QStringLiteral("Execute"), current);
    butExecute->setObjectName(QStringLiteral("butExecute"));
    butComplete = new QPushButton(QStringLiteral("Complete"), current);
    butComplete->setObjectName(QStringLiteral("butComplete"));
    butOther = new QPushButton(QStringLiteral("Other"), current);
    butOther->setObjectName(QStringLiteral("butOther"));
    popOther = new QMenu(butOther);
    popOther->setObjectName(QStringLiteral("popOther"));
    popOther->addAction(QStringLiteral("View Status"));
    connect(popOther->addAction(QStringLiteral("Update")), &QAction::triggered, this, &TformAction::menuUpdateClick);
    connect(popOther->addAction(QStringLiteral("Find On Map")), &QAction::triggered, this,
        &TformAction::menuFindOnMapClick);
    butOther->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(butOther, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { popOther->popup(butOther->mapToGlobal(at)); });
    for (QPushButton *button : { butSelectAction, butExecute, butComplete, butOther })
        currentRow->addWidget(button);
    act->addWidget(current);

    auto *optionsGroup = new QGroupBox(QStringLiteral("Action Options"), actions);
    auto *opt = new QGridLayout(optionsGroup);
    opt->addWidget(new QLabel(QStringLiteral("Desc"), optionsGroup), 0, 0);
    opt->addWidget(EncounterScreens::FieldEdit(optionsGroup, "edStatus", creature, "status", true), 0, 1, 1, 3);
    butTarget = new QPushButton(QStringLiteral("Target"), optionsGroup);
    butTarget->setObjectName(QStringLiteral("butTarget"));
    opt->addWidget(butTarget, 1, 0);
    opt->addWidget(EncounterScreens::FieldEdit(optionsGroup, "edTarget", creature, "Target_desc", true), 1, 1);
    opt->addWidget(new QLabel(QStringLiteral("Range"), optionsGroup), 1, 2);
    opt->addWidget(EncounterScreens::FieldEdit(optionsGroup, "edRange", creature, "Target_range", true), 1, 3);
    int choiceColumn = 0;
    // The three action-choice editors take columns 0 to 2 of row 2, leaving column 3 for the
    // Defending box. Each is also collected in roundChoiceEdits so that showRoundChoice can hide
    // or show them together.
    for (const auto &[editName, field] : { std::pair { "edActionTime", "Action_time" }, std::pair { "edActionSec", "Action_sec" },
             std::pair { "edActionPri", "Action_pri" } }) {
        TDBEdit *edit = EncounterScreens::FieldEdit(optionsGroup, editName, creature, field, true);
        // Keeping the size while hidden stops the grid row from collapsing and shifting the
        // Defending box when showRoundChoice hides the editors.
        QSizePolicy keepsPlace = edit->sizePolicy();
        keepsPlace.setRetainSizeWhenHidden(true);
        edit->setSizePolicy(keepsPlace);
        roundChoiceEdits.append(edit);
        opt->addWidget(edit, 2, choiceColumn++);
    }
    // Last round's action stays stored for Repeat; these show only the one chosen this round.
    roundChoice = new TDataSource(this);
    // This is a second data source on the same creature data set, used only for its change
    // callback: any change of row or field re-runs showRoundChoice. The explicit call afterwards
    // sets the first state.
    roundChoice->SetDataSet(creature ? creature->DataSet() : nullptr);
    roundChoice->SetOnDataChange([this](TDataSource *, TField *) { showRoundChoice(); });
    showRoundChoice();
    auto *defending = fieldBox(optionsGroup, "Defending", creature, "Defending");
    defending->setObjectName(QStringLiteral("chkDefending"));
    opt->addWidget(defending, 2, 3);
    // These two fields get editors that are never shown, so only their object names
    // ("edActionNumPri", "edActionNumSec") remain reachable.
    for (const char *hidden : { "ActionNumPri", "ActionNumSec" }) {
        TDBEdit *edit = EncounterScreens::FieldEdit(optionsGroup, hidden, creature, hidden, true);
        edit->setObjectName(QStringLiteral("ed") + QLatin1String(hidden));
        edit->hide();
    }
    opt->addWidget(new QLabel(QStringLiteral("Num AOO"), optionsGroup), 3, 0);
    opt->addWidget(EncounterScreens::FieldEdit(optionsGroup, "edAOOcount", creature, "AOOcount"), 3, 1);
    chkAutoExecute = new QCheckBox(QStringLiteral("Auto-Execute"), optionsGroup);
    chkAutoExecute->setObjectName(QStringLiteral("chkAutoExecute"));
    chkAutoExecute->setChecked(true);
    auto *autoGroup = new QGroupBox(QStringLiteral("Options"), optionsGroup);
    (new QVBoxLayout(autoGroup))->addWidget(chkAutoExecute);
    opt->addWidget(autoGroup, 3, 2, 1, 2);
    act->addWidget(optionsGroup);

    pagChoices = new QTabWidget(actions);
    pagChoices->setObjectName(QStringLiteral("pagChoices"));
    // The entries must stay in the order of ActionChoice::Source. choiceGrids and the tab index
    // are both read as a Source value, in chooseFrom and butSelectChoiceClick.
    const struct
    {
        const char *caption;
        TDataSource *source;
        const char *field;
    } lists[] = {
        { "Attacks", dmAccessDb ? dmAccessDb->dsCreat_Attacks : nullptr, "Desc" },
        { "Spells", dbCreature ? dbCreature->dsSpellsKnown : nullptr, "spellName" },
        { "Class Features", dbCreature ? dbCreature->dsCreatAbilities : nullptr, "Name" },
        { "Leaned Skills", dmAccessDb ? dmAccessDb->dsCreat_Skills : nullptr, "Skill" },
        { "Items", dmAccessDb ? dmAccessDb->dsItemInst : nullptr, "Name" },
        { "Feats", dmAccessDb ? dmAccessDb->dsCreat_Feats : nullptr, "FeatName" },
        { "Abilties", dmAccessDb ? dmAccessDb->dsRaceAb : nullptr, "Name" },
    };
    // Each grid shows one read-only column from its source. Insertion is off, so browsing a list
    // never adds a row.
    for (const auto &list : lists) {
        auto *grid = new QorDBgrid;
        grid->setObjectName(QStringLiteral("grd") + QString::fromLatin1(list.caption).remove(u' '));
        grid->SetAutoInsert(false);
        grid->SetCellSelectMode(false);
        TtsColumn *column = grid->InsertColumn(1, QLatin1String(list.field), QLatin1String(list.caption));
        column->SetWidth(260);
        column->SetReadOnly(true);
        grid->SetDataSource(list.source);
        // A choice list shows at least six rows.
        grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height()
            + 6 * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
        // The grid's index in choiceGrids equals its tab index and its Source value.
        choiceGrids.append(grid);
        pagChoices->addTab(grid, QLatin1String(list.caption));
    }
    act->addWidget(pagChoices, 1);
    auto *choiceButtons = new QHBoxLayout;
    butView = new QPushButton(QStringLiteral("View"), actions);
    butView->setObjectName(QStringLiteral("butView"));
    butSelectChoice = new QPushButton(QStringLiteral("Select"), actions);
    butSelectChoice->setObjectName(QStringLiteral("butSelectChoice"));
    choiceButtons->addWidget(butView);
    choiceButtons->addWidget(butSelectChoice);
    choiceButtons->addStretch();
    act->addLayout(choiceButtons);

    auto *status = new QGroupBox(QStringLiteral("Action Status"), actions);
    auto *statusRow = new QGridLayout(status);
    statusRow->addWidget(new QLabel(QStringLiteral("Main Hand"), status), 0, 0);
    statusRow->addWidget(SheetControls::handItemChoice(status, "cmbPriHand", creature, "PriHand_item"), 0, 1);
    statusRow->addWidget(new QLabel(QStringLiteral("Off Hand"), status), 0, 2);
    statusRow->addWidget(SheetControls::handItemChoice(status, "cmbOffHand", creature, "OffHand_item"), 0, 3);
    statusRow->addWidget(new QLabel(QStringLiteral("Dodge"), status), 0, 4);
    statusRow->addWidget(EncounterScreens::FieldEdit(status, "edDodge", creature, "Dodge"), 0, 5);
    const struct
    {
        const char *caption, *field;
    } flags[] = { { "Can Act Full", "Can_ActFull" }, { "Can Act Part.", "Can_ActPartial" },
        { "Can Defend", "Can_Defend" }, { "AOO vuln.", "AOOvulnerable" }, { "Can Dodge", "AOOvulnerable" } };
    // The flag boxes fill row 1 from column 0 rightwards, one column per entry.
    int column = 0;
    for (const auto &flag : flags)
        statusRow->addWidget(fieldBox(status, flag.caption, creature, flag.field), 1, column++);
    act->addWidget(status);
    pages->addTab(actions, QStringLiteral("Creature Actions"));

    connect(butFirstRound, &QPushButton::clicked, this, &TformAction::butFirstRoundClick);
    connect(butStartRound, &QPushButton::clicked, this, &TformAction::butStartRoundClick);
    connect(butNextCreature, &QPushButton::clicked, this, &TformAction::butNextCreatureClick);
    connect(butUpdateConditions, &QPushButton::clicked, this, &TformAction::butUpdateConditionsClick);
    connect(butTarget, &QPushButton::clicked, this, &TformAction::butTargetClick);
    connect(butExecute, &QPushButton::clicked, this, &TformAction::butExecuteClick);
    connect(butComplete, &QPushButton::clicked, this, &TformAction::butCompleteClick);
    connect(butSelectAction, &QPushButton::clicked, this, &TformAction::butSelectActionClick);
    // A click (mouse or keyboard) chooses the creature's attack; the right button offers the core actions.
    // Opening them on every press would take the release, and the click with it.
    butSelectAction->setToolTip(QStringLiteral("Click: the chosen attack. Right button: the core actions."));
    butSelectAction->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click (context-menu request) opens the core actions, while a left click or the
    // keyboard goes through clicked to the attack choice.
    connect(butSelectAction, &QWidget::customContextMenuRequested, this, &TformAction::butSelectActionMouseDown);
    connect(butSelectChoice, &QPushButton::clicked, this, &TformAction::butSelectChoiceClick);

    // ShowGameTime needs dtDate and dtTime, so it runs after they exist.
    formAction = this;
    ShowGameTime(GameClock::Time());
}

// Another window may have replaced the global pointer since this one was built, so the pointer is
// cleared only when it still points here.
TformAction::~TformAction()
{
    if (formAction == this)
        formAction = nullptr;
}

// Closing is passed to ScreenService along with this widget. The action and the widget pointer are
// passed as variables, and the event is accepted afterwards.
void TformAction::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

// The field order must match TurnOptions: re-roll, rebuild, add time, review. The surprise box is
// not part of it.
TurnOptions TformAction::Options() const
{
    return { chkReRoll->isChecked(), chkRebuild->isChecked(), chkAddTime->isChecked(), chkReview->isChecked() };
}

void TformAction::ShowGameTime(double time)
{
    EncounterScreens::ShowClock(dtDate, dtTime, time);
}

// Round commands and the Set button can move the clock. The pickers are refreshed only while the
// configuration table is open, because GameClock reads from it.
void TformAction::afterRound()
{
    if (dmDb && dmDb->tabConfig->Active())
        ShowGameTime(GameClock::Time());
}

// Every round command needs the database, so without it the click does nothing.
void TformAction::butFirstRoundClick()
{
    if (!dmDb)
        return;
    // Of the three callbacks, the first refreshes the main window's condition view, the second
    // reorders the creature list by initiative, and the third makes the first creature in order
    // current.
    RoundSteps::FirstRound(*dmDb, Options(),
        { [] {
             if (formMain)
                 formMain->ShowCreatureConditions();
         },
            [] {
                // The creature list shows the order just rolled, whether or not its options are open.
                if (auto *options = qobject_cast<TformCreatureListOptions *>(
                        ScreenService::ShowScreen(QStringLiteral("TformCreatureListOptions"), false, false))) {
                    options->chkInit->setChecked(true);
                    options->butApplyClick();
                }
            },
            // The first creature in the order has its turn: it is current, and every window shows it.
            [] { MainOperations::NextCreature(); } });
    // The first round may add time to the clock when chkAddTime is set, so the pickers are
    // refreshed.
    afterRound();
}

// This follows the same route as butFirstRoundClick, but passes an empty second callback, so the
// creature list is not re-sorted for a new round.
void TformAction::butStartRoundClick()
{
    if (!dmDb)
        return;
    // As with the first round and the menu's new round, the first creature in the order has its turn.
    RoundSteps::NewRound(*dmDb, Options(),
        { [] {
             if (formMain)
                 formMain->ShowCreatureConditions();
         },
            {}, [] { MainOperations::NextCreature(); } });
    afterRound();
}

// The current creature and its display are handled entirely by MainOperations.
void TformAction::butNextCreatureClick()
{
    MainOperations::NextCreature();
}

void TformAction::butSetClick()
{
    // The time is edited in the configuration's CurrTime field through the manager. Without a
    // manager, a database or an open configuration table, only the display is refreshed.
    if (manager && dmDb && dmDb->tabConfig->Active())
        manager->EditDateField(dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime")));
    afterRound();
}

void TformAction::butUpdateConditionsClick()
{
    if (formMain)
        formMain->Button16Click();
}

// The three choice editors are shown only when the creature table is open, has a current row, and
// that row's status text is non-empty.
void TformAction::showRoundChoice()
{
    TDataSet *being = roundChoice->DataSet();
    const bool chosen = being && being->Active() && !being->IsEmpty()
        && !being->FieldByName(QStringLiteral("status"))->AsString().isEmpty();
    for (TDBEdit *edit : std::as_const(roundChoiceEdits))
        edit->setVisible(chosen);
}

void TformAction::butTargetClick()
{
    ScreenService::ShowOrReport(QStringLiteral("TformTarget"), QStringLiteral("Target"));
}

void TformAction::butExecuteClick()
{
    MainOperations::StartCreatureAction();
}

void TformAction::butCompleteClick()
{
    // Acting on the current creature requires an open creature table with a current row. Otherwise
    // the click is ignored.
    if (!dmDb || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return;
    // The guard is held for the whole scope, so both field writes happen under it. Writing 0 to
    // Init_ToDo marks the creature as done for the round, and writing 0 to FlatFooted clears that
    // flag along with it.
    DbEnsureEditable editable(dmDb->tabBeing);
    dmDb->tabBeing->FieldByName(QStringLiteral("Init_ToDo"))->SetAsInteger(0);
    dmDb->tabBeing->FieldByName(QStringLiteral("FlatFooted"))->SetAsInteger(0);
}

void TformAction::butSelectActionClick()
{
    chooseFrom(ActionChoice::Source::Attack);
}

void TformAction::butSelectActionMouseDown()
{
    if (manager)
        manager->ExecuteCommand(QStringLiteral("SelectAction"));
}

// The open tab's index is clamped to 0..6, the seven Source values. If no tab is current, the
// index is -1 and becomes 0, the attacks.
void TformAction::butSelectChoiceClick()
{
    chooseFrom(static_cast<ActionChoice::Source>(qBound(0, pagChoices->currentIndex(), 6)));
}

void TformAction::chooseFrom(ActionChoice::Source source)
{
    using Source = ActionChoice::Source;
    // QList::value gives null for an index outside choiceGrids instead of failing, and the check
    // below then returns early.
    QorDBgrid *grid = choiceGrids.value(static_cast<int>(source));
    TDataSet *row = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    // Nothing is chosen from a grid that has no data set, is closed or is empty.
    if (!dmDb || !row || !row->Active() || row->IsEmpty())
        return;
    // The choice starts with ID 0 and an empty name. A source whose row lacks the expected fields
    // keeps these values.
    ActionChoice::Choice choice { source, 0, {} };
    switch (source) {
    case Source::Attack:
        choice.id = numberOf(row, { "ID" });
        choice.name = textOf(row, { "Desc" });
        break;
    case Source::Spell:
        choice.id = numberOf(row, { "Spell_id" });
        choice.name = textOf(row, { "spellName" });
        break;
    case Source::ClassFeature:
        choice.id = numberOf(row, { "Ab_ID" });
        choice.name = textOf(row, { "Name" });
        break;
    case Source::Skill:
        choice.id = numberOf(row, { "skill_id" });
        // Skill rows hold only skill_id, so the name is read from the skills table. An ID of 0 or
        // less leaves the name empty.
        choice.name = nameById("skills", "name", choice.id);
        break;
    case Source::Item:
        choice.id = numberOf(row, { "ID" });
        choice.name = textOf(row, { "Name" });
        break;
    case Source::Feat:
        choice.id = numberOf(row, { "feat_id" });
        choice.name = nameById("feats", "Name", choice.id);
        break;
    case Source::RaceAbility:
        // Race abilities carry Ab_ID in some rows and ID in others. Per numberOf, Ab_ID is
        // preferred whenever the field exists.
        choice.id = numberOf(row, { "Ab_ID", "ID" });
        choice.name = textOf(row, { "Name" });
        break;
    }
    // Apply writes the choice into the current creature's action. When Auto-Execute is checked,
    // the action is started straight away, as the Execute button would do.
    ActionChoice::Apply(*dmDb, choice);
    if (chkAutoExecute->isChecked())
        MainOperations::StartCreatureAction();
}

void TformAction::menuUpdateClick()
{
    if (!dmDb)
        return;
    // Without a current creature (ID 0 or less), there is nothing to recalculate.
    const int creature = dmDb->Creatures().CurrentCreatureId();
    if (creature <= 0)
        return;
    // The steps the creature has pending, not a full recalculation.
    RecalcQueue::Program().Recalculate(creature);
}

void TformAction::menuFindOnMapClick()
{
    if (formMain)
        formMain->Button2Click();
}
