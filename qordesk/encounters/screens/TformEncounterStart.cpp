/*
 * Builds the encounter window: a source list of creatures picked by radio buttons, two party grids
 * (players and opponents) with their own queries, turn controls that relay the main window's
 * actions, and an experience-award page. Rows chosen in a grid pass through chosenIds into
 * EncounterParties calls on dmDb, and the manager is then asked to refresh its "EncounterList"
 * views. Both party grids share one pop-up menu; lastPartyGrid and popupCreature tell it which
 * creature to act on. A party re-read or status write that would close an open status drop-down is
 * put off with zero-delay timers. The constructor publishes the instance in formEncounterStart and
 * the destructor withdraws it.
 */
#include "qordesk/encounters/screens/TformEncounterStart.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDateTimePicker.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsComboGrid.h"
#include "platform/ui/TtsGrid.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/creatures/screens/ChallengeRatingColumn.h"
#include "qordesk/encounters/ExperienceAward.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/MainActionButton.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>


// Set as the last step of the constructor. It is cleared only while it still points at the dying
// instance, so a newer window that took it over keeps it.
TformEncounterStart *formEncounterStart = nullptr;

namespace {

// Grid column of the party grids that holds the encounter status picture. The columns are 1 Name,
// 2 Activ, 3 FlatFooted, 4 CR and 5 this one.
constexpr int statusColumn = 5;

// The main window's turn and creature actions this window offers, with the captions its menus show.
const struct
{
    const char *name, *caption;
} offeredActions[] = { { "actCreatureAddVanto", "PC/NPC/Monster" }, { "actActionScreen", "Creature Actions" },
    { "actFuncsCreature", "Functions" }, { "actActionNextCreature", "Goto Current Creature" },
    { "actActionCreatureDone", "Current Creature Done" }, { "actActionNewRound", "New Round" },
    { "actActionFirstRound", "First Round" } };

// Linear search of offeredActions by action name. A name not in the table gives an empty caption
// rather than failing.
QString captionOf(const char *name)
{
    // qstrcmp compares the C strings' contents, so a name built elsewhere still matches.
    for (const auto &offered : offeredActions)
        if (qstrcmp(offered.name, name) == 0)
            return QLatin1String(offered.caption);
    return QString();
}

// A button of this window that runs the main window's action, under its caption.
QAction *offer(QWidget *bar, const char *name)
{
    // Pairs the action name with its caption from offeredActions, so the toolbar buttons and the
    // Actions page show the same wording.
    return MainActionButton::Offer(bar, QLatin1String(name), captionOf(name));
}

// A column of encounter statuses shows the creature list's picture of each status, its caption as the tooltip.
void setStatusPictures(TtsColumn *column)
{
    // Status values 0 to 3 are stored as their decimal text, the value the picture column matches
    // against. The drop-down list in partyGrid uses the same four values.
    for (int value = 0; value < 4; ++value)
        column->SetPicture(
            QString::number(value), EncounterPictures::Of(value), EncounterParties::StatusText(value));
}

QString generalNumber(double value)
{
    // The 'g' format with 15 significant digits drops trailing zeros: 1500.0 shows as "1500" and
    // 1234.5 as "1234.5".
    return QString::number(value, 'g', 15);
}

} // namespace

TformEncounterStart::TformEncounterStart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formEncounterStart"));
    setWindowTitle(QStringLiteral("Manage Encounter"));
    setMinimumWidth(570);
    resize(900, 520);
    // All three queries exist even without a database, so later code can dereference them. They
    // are bound to dmDb's connection only when it is present.
    for (auto *query : { &qryDestPlayer, &qryDestAntag, &qrySrc }) {
        *query = std::make_unique<TQuery>();
        if (dmDb)
            (*query)->SetDatabase(dmDb->db);
    }
    qryDestPlayer->setObjectName(QStringLiteral("qryDestPlayer"));
    qryDestAntag->setObjectName(QStringLiteral("qryDestAntag"));
    qrySrc->setObjectName(QStringLiteral("qrySrc"));
    // The party queries get their SQL once here. The source query gets its SQL later, through
    // reopen, from the chosen source mode.
    qryDestPlayer->SetSQL(EncounterParties::PartyQuery(true));
    qryDestAntag->SetSQL(EncounterParties::PartyQuery(false));
    // Each data source is a child widget of this window, while its query is owned by a unique_ptr
    // member. The destructor relies on that split.
    auto source = [this](TQuery *query, const char *name) {
        auto *ds = new TDataSource(this);
        ds->setObjectName(QLatin1String(name));
        ds->SetDataSet(query);
        return ds;
    };
    dsDestPlayer = source(qryDestPlayer.get(), "dsDestPlayer");
    dsDestAntag = source(qryDestAntag.get(), "dsDestAntag");
    dsSrc = source(qrySrc.get(), "dsSrc");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    toolbar->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    auto *title = new QLabel(QStringLiteral(" Manage Encounter "), toolbar);
    title->setObjectName(QStringLiteral("lblTitle"));
    toolbar->addWidget(title);
    // Only the creature-related actions go on the top toolbar; the turn actions go on toolbarTurn
    // below.
    for (const char *name : { "actCreatureAddVanto", "actActionScreen", "actFuncsCreature" })
        offer(toolbar, name);
    chkShowStatus = new QCheckBox(QStringLiteral("Show Status in Grid"), toolbar);
    chkShowStatus->setObjectName(QStringLiteral("chkShowStatus"));
    connect(chkShowStatus, &QCheckBox::clicked, this, &TformEncounterStart::chkShowStatusClick);
    toolbar->addWidget(chkShowStatus);
    layout->addWidget(toolbar);

    toolbarTurn = new QORtoolbar(this);
    toolbarTurn->setObjectName(QStringLiteral("toolbarTurn"));
    for (const char *name : { "actActionNextCreature", "actActionCreatureDone", "actActionNewRound",
             "actActionFirstRound" })
        offer(toolbarTurn, name);
    toolbarTurn->addWidget(new QLabel(QStringLiteral(" Round "), toolbarTurn));
    // The round field is bound to the RoundNo field of dmAccessDb's configuration data source, or
    // to no source when there is no dmAccessDb.
    edRound = EncounterScreens::FieldEdit(
        toolbarTurn, "edRound", dmAccessDb ? dmAccessDb->dsConfig : nullptr, "RoundNo", true);
    edRound->setMaximumWidth(50);
    toolbarTurn->addWidget(edRound);
    dtTime = new TDateTimePicker(toolbarTurn);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->SetKind(TDateTimeKind::dtkTime);
    // The date and time pickers are display-only. The game time changes through the "Set" action,
    // which hands the CurrTime field to the manager's editor.
    dtTime->setEnabled(false);
    toolbarTurn->addWidget(dtTime);
    dtDate = new TDateTimePicker(toolbarTurn);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->SetKind(TDateTimeKind::dtkDate);
    dtDate->setEnabled(false);
    toolbarTurn->addWidget(dtDate);
    QAction *setTime = toolbarTurn->addAction(QStringLiteral("Set"));
    setTime->setObjectName(QStringLiteral("butSetTime"));
    setTime->setToolTip(QStringLiteral("Set game date/time"));
    connect(setTime, &QAction::triggered, this, &TformEncounterStart::butSetTimeClick);
    layout->addWidget(toolbarTurn);

    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);

    // --- left: the pages ---
    pagOpt = new QTabWidget(splitter);
    pagOpt->setObjectName(QStringLiteral("pagOpt"));
    tabSelect = new QWidget;
    tabSelect->setObjectName(QStringLiteral("tabSelect"));
    auto *setup = new QVBoxLayout(tabSelect);
    auto *sources = new QGroupBox(QStringLiteral("Source"), tabSelect);
    auto *sourceGrid = new QGridLayout(sources);
    // Every source radio is wired to radClick, which reads the whole group through SourceMode, so
    // no button needs its own handler.
    auto radio = [this, sources](QRadioButton *&button, const char *name, const char *caption) {
        button = new QRadioButton(QLatin1String(caption), sources);
        button->setObjectName(QLatin1String(name));
        connect(button, &QRadioButton::clicked, this, &TformEncounterStart::radClick);
        return button;
    };
    sourceGrid->addWidget(radio(radAdvGrp, "radAdvGrp", "Adventure groups"), 0, 0);
    sourceGrid->addWidget(radio(radMap, "radMap", "Current Map"), 0, 1);
    sourceGrid->addWidget(radio(radAdv, "radAdv", "Adventure"), 1, 0);
    sourceGrid->addWidget(radio(radGroupAll, "radGroupAll", "All Groups"), 1, 1);
    sourceGrid->addWidget(radio(radAll, "radAll", "Everyone"), 2, 0);
    sourceGrid->addWidget(radio(radSelectGroup, "radSelectGroup", "A Group"), 2, 1);
    // Adventure groups is the starting mode. SourceMode also falls back to it when no other radio
    // is checked.
    radAdvGrp->setChecked(true);
    setup->addWidget(sources);

    grpSelectGroup = new QGroupBox(QStringLiteral("Group Selection"), tabSelect);
    grpSelectGroup->setObjectName(QStringLiteral("grpSelectGroup"));
    auto *groupRow = new QHBoxLayout(grpSelectGroup);
    radAny = new QRadioButton(QStringLiteral("Any"), grpSelectGroup);
    radAny->setObjectName(QStringLiteral("radAny"));
    radAdvent = new QRadioButton(QStringLiteral("Advent."), grpSelectGroup);
    radAdvent->setObjectName(QStringLiteral("radAdvent"));
    // Both group-scope radios share radAnyClick, which reads radAny's state to choose between any
    // group and the adventure's groups.
    radAdvent->setChecked(true);
    connect(radAny, &QRadioButton::clicked, this, &TformEncounterStart::radAnyClick);
    connect(radAdvent, &QRadioButton::clicked, this, &TformEncounterStart::radAnyClick);
    cmbSelectGroup = new QComboBox(grpSelectGroup);
    cmbSelectGroup->setObjectName(QStringLiteral("cmbSelectGroup"));
    connect(cmbSelectGroup, &QComboBox::currentIndexChanged, this, &TformEncounterStart::cmbSelectGroupChange);
    groupRow->addWidget(radAny);
    groupRow->addWidget(radAdvent);
    groupRow->addWidget(cmbSelectGroup, 1);
    setup->addWidget(grpSelectGroup);

    grdSrc = new QorDBgrid(tabSelect);
    grdSrc->setObjectName(QStringLiteral("grdSrc"));
    // Multi-row selection lets chosenIds add several creatures with one press. With nothing
    // selected, the current row is used.
    grdSrc->SetRowSelectMode(TtsRowSelectMode::rsMulti);
    grdSrc->SetAutoInsert(false);
    grdSrc->SetDataSource(dsSrc);
    setup->addWidget(grdSrc, 1);
    auto *addRow = new QHBoxLayout;
    auto button = [this](QWidget *owner, QPushButton *&target, const char *name, const char *caption) {
        target = new QPushButton(QLatin1String(caption), owner);
        target->setObjectName(QLatin1String(name));
        return target;
    };
    addRow->addWidget(button(tabSelect, butRefresh, "butRefresh", "Refresh"));
    addRow->addStretch(1);
    addRow->addWidget(button(tabSelect, butAddPlayer, "butAddPlayer", "Add to Players"));
    addRow->addWidget(button(tabSelect, butAddAntag, "butAddAntag", "Add to Oppsn."));
    setup->addLayout(addRow);
    connect(butRefresh, &QPushButton::clicked, this, &TformEncounterStart::butRefreshClick);
    // One handler serves both add buttons and tells the party apart by the button that was passed
    // in.
    connect(butAddPlayer, &QPushButton::clicked, this, [this] { butAddClick(butAddPlayer); });
    connect(butAddAntag, &QPushButton::clicked, this, [this] { butAddClick(butAddAntag); });
    pagOpt->addTab(tabSelect, QStringLiteral("Setup"));

    // The turn, from this one screen.
    tabActions = new QWidget;
    tabActions->setObjectName(QStringLiteral("tabActions"));
    auto *turn = new QVBoxLayout(tabActions);
    // Actions the main window does not provide are skipped, so the Actions page may hold fewer
    // than five buttons. Each button just triggers the main window's action.
    for (const char *name : { "actActionFirstRound", "actActionNewRound", "actActionNextCreature",
             "actActionCreatureDone", "actActionScreen" })
        if (QAction *action = EncounterScreens::MainAction(name)) {
            auto *press = new QPushButton(captionOf(name), tabActions);
            press->setToolTip(action->toolTip());
            connect(press, &QPushButton::clicked, action, &QAction::trigger);
            turn->addWidget(press);
        }
    turn->addStretch(1);
    pagOpt->addTab(tabActions, QStringLiteral("Actions"));

    tabEncounterDone = new QWidget;
    tabEncounterDone->setObjectName(QStringLiteral("tabEncounterDone"));
    auto *xp = new QFormLayout(tabEncounterDone);
    auto edit = [this](QLineEdit *&target, const char *name, const char *text, bool readOnly) {
        target = new QLineEdit(QLatin1String(text), tabEncounterDone);
        target->setObjectName(QLatin1String(name));
        target->setReadOnly(readOnly);
        return target;
    };
    xp->addRow(QStringLiteral("DM Bonus"), edit(edDMBonus, "edDMBonus", "0", false));
    // The DM bonus and multiplier start at 0 and 1.0, the values that leave the calculated award
    // unchanged in itself.
    xp->addRow(QStringLiteral("Multiplier Bonus"), edit(edBonusMult, "edBonusMult", "1.0", false));
    xp->addRow(QStringLiteral("Party Level"), edit(edPartyLev, "edPartyLev", "", true));
    xp->addRow(QStringLiteral("Encounter Level"), edit(edEncLev, "edEncLev", "", false));
    xp->addRow(QStringLiteral("XP of defeated"), edit(edXPtotal, "edXPtotal", "", true));
    xp->addRow(QStringLiteral("XP / Member"), edit(edMemberXP, "edMemberXP", "", false));
    auto *xpButtons = new QHBoxLayout;
    xpButtons->addWidget(button(tabEncounterDone, butRecalc, "butRecalc", "Calculate"));
    xpButtons->addWidget(button(tabEncounterDone, butApply, "butApply", "Apply XP"));
    butRecalc->setToolTip(QStringLiteral("Calculate XP shared amongst party"));
    butApply->setToolTip(QStringLiteral("Apply the currently displayed XP awards"));
    xp->addRow(xpButtons);
    connect(butRecalc, &QPushButton::clicked, this, &TformEncounterStart::butRecalcClick);
    connect(butApply, &QPushButton::clicked, this, &TformEncounterStart::butApplyClick);
    // textEdited fires only on typing, not on setText, so a hand-typed award can be applied again.
    // A recalculated award is re-armed in butRecalcClick instead.
    connect(edMemberXP, &QLineEdit::textEdited, this, [this] { awardPaid = false; });
    pagOpt->addTab(tabEncounterDone, QStringLiteral("XP Calc"));

    // --- right: the two parties ---
    gridPopup = new QMenu(this);
    gridPopup->setObjectName(QStringLiteral("gridPopup"));
    auto item = [this](const char *name, const char *caption) {
        QAction *action = gridPopup->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    menuView = item("menuView", "View Creature");
    menuSelectAction = item("menuSelectAction", "Select Action");
    menuViewActionStatus = item("menuViewActionStatus", "View Action Status");
    menuEnterDamage = item("menuEnterDamage", "Enter Damage");
    // The creature is fixed when the menu opens, from the current row of the party grid used last.
    // Zero means an empty or closed list, and menuClick ignores zero.
    connect(gridPopup, &QMenu::aboutToShow, this, [this] {
        TDataSet *set = lastPartyGrid && lastPartyGrid->DataSource() ? lastPartyGrid->DataSource()->DataSet() : nullptr;
        popupCreature = set && set->Active() && !set->IsEmpty() ? set->FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
    });
    connect(gridPopup, &QMenu::triggered, this, &TformEncounterStart::menuClick);

    splitter->addWidget(pagOpt);
    auto *parties = new QSplitter(splitter);
    splitter->addWidget(parties);
    // The button lambda is captured by reference; it is a local that outlives every call of this
    // lambda within the constructor.
    auto party = [this, parties, &button](QWidget *&panel, const char *panelName, const char *label,
                     const char *gridName, TDataSource *ds, QPushButton *&remove, const char *removeName,
                     QPushButton *&all, const char *allName) {
        panel = new QWidget(parties);
        panel->setObjectName(QLatin1String(panelName));
        // The window filters each panel's events so that a panel resize re-fits that grid's Name
        // column.
        panel->installEventFilter(this);
        auto *column = new QVBoxLayout(panel);
        // The grid takes the panel's width less 10.
        column->setContentsMargins(5, 5, 5, 5);
        column->addWidget(new QLabel(QLatin1String(label), panel));
        QorDBgrid *grid = partyGrid(gridName, ds);
        grid->setParent(panel);
        column->addWidget(grid, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(button(panel, remove, removeName, "Remove"));
        buttons->addWidget(button(panel, all, allName, "All"));
        column->addLayout(buttons);
        parties->addWidget(panel);
        return grid;
    };
    grdStatPlayers = party(panPlayers, "panPlayers", "Player Group", "grdStatPlayers", dsDestPlayer,
        butRemovePlayer, "butRemovePlayer", butRemoveAllPlayer, "butRemoveAllPlayer");
    grdStatOpp = party(panOpp, "panOpp", "Opponent Group", "grdStatOpp", dsDestAntag, butRemoveAnt, "butRemoveAnt",
        butRemoveAllAnt, "butRemoveAllAnt");
    for (QPushButton *remove : { butRemovePlayer, butRemoveAnt })
        connect(remove, &QPushButton::clicked, this, [this, remove] { butRemoveClick(remove); });
    for (QPushButton *all : { butRemoveAllPlayer, butRemoveAllAnt })
        connect(all, &QPushButton::clicked, this, [this, all] { butRemoveAllClick(all); });
    // The pages take two parts of the width and the party pair three parts.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    if (dmDb) {
        qryDestPlayer->Open();
        qryDestAntag->Open();
    }
    // The pop-up needs a grid before the user has entered either one, so the players grid is the
    // default.
    lastPartyGrid = grdStatPlayers;
    // Loads the source list for the default mode and hides the group box, which is meant only for
    // "A Group".
    radClick();
    // "Active" and "FlatFt" show only with "Show Status in Grid".
    for (QorDBgrid *grid : { grdStatPlayers, grdStatOpp })
        for (int col : { 2, 3 })
            grid->Col(col)->SetVisible(false);
    // The game clock is shown only when the configuration table is open.
    if (dmDb && dmDb->tabConfig && dmDb->tabConfig->Active())
        ShowGameTime(GameClock::Time());
    formEncounterStart = this;
    toolbar->SetDocked(true);
}

TformEncounterStart::~TformEncounterStart()
{
    if (formEncounterStart == this)
        formEncounterStart = nullptr;
    // Members are destroyed before QWidget's destructor deletes child objects. The unique_ptr
    // queries are therefore gone while the child data sources still exist, so each source is
    // detached from its query first.
    for (TDataSource *ds : { dsDestPlayer, dsDestAntag, dsSrc })
        ds->SetDataSet(nullptr);
}

QorDBgrid *TformEncounterStart::partyGrid(const char *name, TDataSource *source)
{
    // Each party grid is built on the "being" table with five read-only data columns. Only the
    // status column can be edited, through its combo.
    auto *grid = new QorDBgrid(this);
    grid->setObjectName(QLatin1String(name));
    grid->tableName = QStringLiteral("being");
    grid->SetAutoInsert(false);
    grid->SetRowSelectMode(TtsRowSelectMode::rsMulti);
    grid->SetFixedColCount(1);
    grid->InsertColumn(1, QStringLiteral("Name"), QStringLiteral("Name"))->SetReadOnly(true);
    grid->Col(1)->SetMaxLength(50);
    grid->Col(1)->SetWidth(140);
    TtsColumn *active = grid->InsertColumn(2, QStringLiteral("Activ"), QStringLiteral("Active"));
    active->SetControlType(TtsControlType::ctCheck);
    // "1|0" gives the stored values for checked and unchecked. Activ also allows a grayed third
    // state; FlatFooted does not.
    active->SetCheckBoxValues(QStringLiteral("1|0"));
    active->SetAllowGrayed(true);
    active->SetReadOnly(true);
    active->SetWidth(46);
    TtsColumn *flat = grid->InsertColumn(3, QStringLiteral("FlatFooted"), QStringLiteral("FlatFt"));
    flat->SetControlType(TtsControlType::ctCheck);
    flat->SetCheckBoxValues(QStringLiteral("1|0"));
    flat->SetReadOnly(true);
    flat->SetWidth(46);
    grid->InsertColumn(4, QStringLiteral("CR"), QStringLiteral("CR"))->SetReadOnly(true);
    grid->Col(4)->SetWidth(40);
    ChallengeRatingColumn::Install(*grid, QStringLiteral("CR"));
    TtsColumn *status = grid->InsertColumn(statusColumn, QStringLiteral("InEncounter"), QStringLiteral("Status"));
    status->SetControlType(TtsControlType::ctPicture);
    status->SetButtonType(TtsButtonType::btCombo);
    status->SetWidth(60);
    // The creature list's encounter pictures, with their captions beside them in the drop-down.
    setStatusPictures(status);
    grid->SetDataSource(source);
    grid->SetPopupMenu(gridPopup);
    // When a cell editor closes, a requery that RequeryDestinations put off runs. The zero-delay
    // timer lets the grid finish leaving edit mode first, so Editing() no longer blocks it.
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (requeryWaiting)
                RequeryDestinations();
        });
    });
    // A click on either check column is mapped to its data column (2 or 3) by field name, which
    // still holds if the columns move. Clicks on other columns do nothing here.
    grid->SetOnClickCell([this, grid](TtsCustomGrid *, int col, int) {
        if (TtsColumn *column = grid->Col(col)) {
            if (column->FieldName() == QLatin1String("Activ"))
                clickCell(grid, 2);
            else if (column->FieldName() == QLatin1String("FlatFooted"))
                clickCell(grid, 3);
        }
    });
    // Entering a grid makes it the pop-up's grid and records its current creature. At end-of-file
    // the creature is 0.
    grid->SetOnEnter([this, grid](TtsCustomGrid *) {
        rememberGrid(grid);
        TDataSet *set = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        popupCreature = set && set->Active() && !set->Eof() ? set->FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
    });
    grid->SetOnSelectChanged([this, grid](TtsCustomGrid *) { rememberGrid(grid); });
    // The drop-down list has four rows, one for each status 0 to 3. Column 1 holds the value and
    // picture, and column 2 the caption.
    grid->SetOnComboInit([grid](TtsCustomGrid *, TtsComboGrid &combo, int, int) {
        TtsGrid *list = combo.Grid();
        list->SetCols(2);
        list->SetRows(4);
        list->Col(1)->SetControlType(TtsControlType::ctPicture);
        list->Col(1)->SetWidth(EncounterPictures::Size + 8);
        setStatusPictures(list->Col(1));
        // Each status on one line, however large the font.
        int textWidth = 130;
        for (int row = 1; row <= 4; ++row) {
            const QString text = EncounterParties::StatusText(row - 1);
            list->SetCell(1, row, QString::number(row - 1));
            list->SetCell(2, row, text);
            // The caption column is at least 130 pixels, or the widest caption plus 16. For
            // example, a caption measuring 150 pixels gives a 166-pixel column.
            textWidth = std::max(textWidth, grid->fontMetrics().horizontalAdvance(text) + 16);
        }
        list->Col(2)->SetWidth(textWidth);
        combo.SetValueCol(1);
    });
    // A non-numeric value, or no current row, is ignored. The creature's id is read now, while the
    // cursor is still on the edited row.
    grid->SetOnComboGetValue([this, grid](TtsCustomGrid *, TtsComboGrid &, int, int, QVariant &value) {
        bool number = false;
        const int chosen = value.toInt(&number);
        TDataSet *set = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        if (!number || !set || !set->Active() || set->Eof())
            return;
        // Written once the drop-down has let go of the list, which the write reopens.
        const int id = set->FieldByName(QStringLiteral("ID"))->AsInteger();
        QTimer::singleShot(0, this, [this, id, chosen] { applyStatus(id, chosen); });
    });
    return grid;
}

bool TformEncounterStart::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two party panels matter; every event still goes on to the base filter.
    if (event->type() == QEvent::Resize) {
        if (watched == panPlayers)
            panPlayersResize();
        else if (watched == panOpp)
            panOppResize();
    }
    return QWidget::eventFilter(watched, event);
}

void TformEncounterStart::panPlayersResize()
{
    sizeNameColumn(grdStatPlayers, panPlayers);
}

void TformEncounterStart::panOppResize()
{
    sizeNameColumn(grdStatOpp, panOpp);
}

void TformEncounterStart::sizeNameColumn(QorDBgrid *grid, QWidget *panel)
{
    // Called from eventFilter, possibly before both grids and panels exist, so either being null
    // is a no-op.
    if (!grid || !panel)
        return;
    // The name takes what the other visible columns leave of the grid.
    int width = panel->width() - 10 - 30;
    for (int col = 2; col <= grid->Cols(); ++col)
        if (TtsColumn *column = grid->Col(col); column && column->Visible())
            width -= column->Width();
    // The Name column never drops below 40 pixels, however narrow the panel.
    grid->Col(1)->SetWidth(std::max(width, 40));
}

void TformEncounterStart::rememberGrid(QorDBgrid *grid)
{
    lastPartyGrid = grid;
}

void TformEncounterStart::closeEvent(QCloseEvent *event)
{
    // The window does not choose its own close behaviour. ScreenService::CloseScreen receives it
    // with CloseAction::None, and the close event is always accepted.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

void TformEncounterStart::reopen(TQuery &query, const EncounterParties::Statement &statement)
{
    // The query is closed before its SQL changes, then each named parameter is bound, then it is
    // reopened. The parameters are bound by name, so their order does not matter.
    query.Close();
    query.SetSQL(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.ParamByName(it.key()).SetValue(it.value());
    query.Open();
}

void TformEncounterStart::RequeryDestinations()
{
    if (!dmDb)
        return;
    // Reading the lists again would shut a status drop-down the game master has open; they are read
    // once the choice is made.
    requeryWaiting = (grdStatPlayers && grdStatPlayers->Editing()) || (grdStatOpp && grdStatOpp->Editing());
    if (requeryWaiting)
        return;
    // A plain close and reopen keeps each query's fixed SQL from the constructor.
    for (TQuery *query : { qryDestPlayer.get(), qryDestAntag.get() }) {
        query->Close();
        query->Open();
    }
}

void TformEncounterStart::RequeryGrid(QorDBgrid *grid)
{
    if (!dmDb)
        return;
    // Any grid other than the three known ones is ignored.
    if (grid == grdSrc) {
        qrySrc->Close();
        qrySrc->Open();
    } else if (grid == grdStatPlayers || grid == grdStatOpp) {
        RequeryDestinations();
    }
}

EncounterParties::SourceMode TformEncounterStart::SourceMode() const
{
    using Mode = EncounterParties::SourceMode;
    // The radios are tested in a fixed order, and the first checked one wins. Adventure groups is
    // the default when none of the others is checked.
    if (radMap->isChecked())
        return Mode::CurrentMap;
    if (radAdv->isChecked())
        return Mode::Adventure;
    if (radGroupAll->isChecked())
        return Mode::AllGroups;
    if (radAll->isChecked())
        return Mode::Everyone;
    if (radSelectGroup->isChecked())
        return Mode::OneGroup;
    return Mode::AdventureGroups;
}

void TformEncounterStart::radClick()
{
    const auto mode = SourceMode();
    // The group box is shown or hidden even without a database, so the layout matches the mode.
    grpSelectGroup->setVisible(mode == EncounterParties::SourceMode::OneGroup);
    if (!dmDb)
        return;
    if (mode == EncounterParties::SourceMode::OneGroup) {
        // In "A Group" mode the source depends on the combo, so the combo is refilled first and
        // that fills the source.
        radAnyClick();
        return;
    }
    reopen(*qrySrc, EncounterParties::Source(*dmDb, mode));
}

void TformEncounterStart::radAnyClick()
{
    if (!dmDb)
        return;
    // A temporary query lists the choices. It goes away once the combo has been filled from it.
    TQuery groups;
    groups.SetDatabase(dmDb->db);
    reopen(groups, EncounterParties::GroupChoices(*dmDb, radAny->isChecked()));
    {
        // Signals are blocked while the combo is refilled, so its index changes do not reopen the
        // source for every item. The source is reopened once, after the block ends.
        const QSignalBlocker quiet(cmbSelectGroup);
        cmbSelectGroup->clear();
        for (groups.First(); !groups.Eof(); groups.Next())
            cmbSelectGroup->addItem(groups.FieldByName(QStringLiteral("Name"))->AsString(),
                groups.FieldByName(QStringLiteral("id"))->AsInteger());
        if (cmbSelectGroup->count() > 0)
            cmbSelectGroup->setCurrentIndex(0);
    }
    cmbSelectGroupChange();
}

void TformEncounterStart::cmbSelectGroupChange()
{
    if (!dmDb || SourceMode() != EncounterParties::SourceMode::OneGroup)
        return;
    // An empty combo (index -1) passes group 0 to the source statement.
    const int group = cmbSelectGroup->currentIndex() >= 0 ? cmbSelectGroup->currentData().toInt() : 0;
    reopen(*qrySrc, EncounterParties::Source(*dmDb, EncounterParties::SourceMode::OneGroup, group));
}

void TformEncounterStart::butRefreshClick()
{
    // Reloads the group combo as well in "A Group" mode, then reads the source list again.
    radClick();
    RequeryGrid(grdSrc);
}

// Returns the chosen rows' ids read from idField. With no row selected, it returns the current
// row, or nothing on an empty or finished set.
QList<int> TformEncounterStart::chosenIds(QorDBgrid *grid, const char *idField)
{
    QList<int> ids;
    TDataSet *set = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!set || !set->Active())
        return ids;
    const QList<TBookmark> selected = grid->SelectedBookmarks();
    if (selected.isEmpty()) {
        if (!set->Eof() && !set->IsEmpty())
            ids.append(set->FieldByName(QLatin1String(idField))->AsInteger());
        return ids;
    }
    for (const TBookmark &row : selected) {
        // Visiting each bookmark moves the data set's cursor, which is left on the last selected
        // row.
        set->GotoBookmark(row);
        ids.append(set->FieldByName(QLatin1String(idField))->AsInteger());
    }
    // The selection is cleared so a second press does not act on the same rows again.
    for (const TBookmark &row : selected)
        grid->SetBookmarkSelected(row, false);
    return ids;
}

void TformEncounterStart::butAddClick(QAbstractButton *sender)
{
    if (!dmDb)
        return;
    // Any sender other than butAddPlayer adds to the opponents.
    const int party = sender == butAddPlayer ? EncounterParty::Players : EncounterParty::Opponents;
    const QList<int> ids = chosenIds(grdSrc, "id");
    // The source ids use the lower-case "id" field of the source query, while the party grids use
    // "ID".
    EncounterParties::Add(*dmDb, ids, party, EncounterParties::ListsGroups(SourceMode()));
    // The lists follow at once: the game master sees whom he added.
    if (manager)
        manager->RefreshViews(QStringLiteral("EncounterList"));
}

void TformEncounterStart::butRemoveClick(QAbstractButton *sender)
{
    if (!dmDb)
        return;
    // The same rule as adding: anything but butRemovePlayer works on the opponents grid.
    QorDBgrid *grid = sender == butRemovePlayer ? grdStatPlayers : grdStatOpp;
    EncounterParties::Remove(*dmDb, chosenIds(grid, "ID"));
    // Clears the selection again; chosenIds only clears it when rows were selected.
    grid->ResetRowSelection();
    if (manager)
        manager->RefreshViews(QStringLiteral("EncounterList"));
}

void TformEncounterStart::butRemoveAllClick(QAbstractButton *sender)
{
    if (!dmDb)
        return;
    const bool players = sender == butRemoveAllPlayer;
    EncounterParties::Clear(*dmDb, players);
    (players ? grdStatPlayers : grdStatOpp)->ResetRowSelection();
    if (manager)
        manager->RefreshViews(QStringLiteral("EncounterList"));
}

void TformEncounterStart::setStatus(QorDBgrid *grid, int status)
{
    TDataSet *set = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    // With no current row, or a closed set, nothing is written.
    if (set && set->Active() && !set->Eof())
        applyStatus(set->FieldByName(QStringLiteral("ID"))->AsInteger(), status);
}

void TformEncounterStart::applyStatus(int id, int status)
{
    if (!dmDb)
        return;
    // Every status write, from the drop-down or from setStatus, asks the manager's views to
    // refresh afterwards.
    EncounterParties::SetStatus(*dmDb, id, status);
    if (manager)
        manager->RefreshViews(QStringLiteral("EncounterList"));
}

void TformEncounterStart::clickCell(QorDBgrid *grid, int dataCol)
{
    TDataSet *set = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    // Only columns 2 and 3 are toggled; any other column, or no current row, is ignored.
    if (!dmDb || !set || !set->Active() || set->Eof() || (dataCol != 2 && dataCol != 3))
        return;
    const int id = set->FieldByName(QStringLiteral("ID"))->AsInteger();
    if (dataCol == 2)
        EncounterParties::ToggleActive(*dmDb, id);
    else
        EncounterParties::ToggleFlatFooted(*dmDb, id);
    // The set is reopened so the toggled value shows. Locate then returns the cursor to the same
    // creature, which reopening would otherwise move.
    set->Close();
    set->Open();
    set->Locate(QStringLiteral("ID"), id);
}

void TformEncounterStart::chkShowStatusClick()
{
    const bool show = chkShowStatus->isChecked();
    // Only the columns whose visibility really changes are counted. With both grids' 46-pixel
    // check columns shown from hidden, the sum is 4 × 46 = 184.
    int widths = 0;
    for (QorDBgrid *grid : { grdStatPlayers, grdStatOpp })
        for (int col : { 2, 3 }) {
            TtsColumn *column = grid->Col(col);
            if (column->Visible() != show)
                widths += column->Width();
            column->SetVisible(show);
        }
    // Both Name columns are re-fitted to the new set of visible columns.
    panPlayersResize();
    panOppResize();
    // The window's width changes only when it is a top-level window; docked, the host decides its
    // size. It grows by the shown width or shrinks by the hidden width.
    if (!isWindow() || widths == 0)
        return;
    resize(width() + (show ? widths : -widths), height());
}

void TformEncounterStart::butSetTimeClick()
{
    // The manager edits the configuration's CurrTime field. The pickers show the new time only
    // when ShowGameTime is called again.
    if (manager && dmDb && dmDb->tabConfig->Active())
        manager->EditDateField(dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime")));
}

void TformEncounterStart::ShowGameTime(double time)
{
    EncounterScreens::ShowClock(dtDate, dtTime, time);
}

void TformEncounterStart::butRecalcClick()
{
    if (!dmDb)
        return;
    // The bonus and multiplier are passed as typed text; ExperienceAward::Calculate reads them.
    const ExperienceShare share = ExperienceAward::Calculate(*dmDb, edDMBonus->text(), edBonusMult->text());
    edPartyLev->setText(QString::number(share.partyLevel));
    // The total uses the 15-digit general format. Party level and the per-member share use
    // QString::number's default format.
    edXPtotal->setText(generalNumber(share.total));
    edMemberXP->setText(QString::number(share.perMember));
    // A new calculation re-arms "Apply XP" even if the last award was paid.
    awardPaid = false;
    // Without players there is nobody to award.
    butApply->setEnabled(share.players > 0);
}

void TformEncounterStart::butApplyClick()
{
    if (!dmDb)
        return;
    // Stops the same displayed award from being paid twice; only Calculate or typing an award
    // clears the flag.
    if (awardPaid) {
        HostDialogs::Message(QStringLiteral("This award has been applied already; \"Calculate\" works out the next "
                                            "one."));
        return;
    }
    const ExperienceAward::Outcome outcome = ExperienceAward::Apply(*dmDb, edMemberXP->text());
    // A non-empty refusal means the award was turned down. The message is shown and awardPaid
    // stays false, so the award can be applied again.
    if (!outcome.refusal.isEmpty()) {
        HostDialogs::Message(outcome.refusal);
        return;
    }
    awardPaid = true;
    if (manager)
        manager->RefreshViews(QStringLiteral("EncounterList"));
}

void TformEncounterStart::menuClick(QAction *item)
{
    // The creature was fixed when the menu opened, so a row change after that does not redirect
    // the command.
    const int id = popupCreature;
    if (id <= 0 || !manager)
        return;
    // Selecting the creature in the manager's view is what points the later commands at it.
    const bool found = manager->SelectCreatureInView(id);
    if (item == menuEnterDamage) {
        // The damage goes to this creature, whether or not the creature list shows it.
        if (!found)
            manager->SetCurrentCreature(id);
        manager->ExecuteCommand(QStringLiteral("EnterDamage"));
        return;
    }
    // Viewing, selecting an action and viewing action status need the creature selected in the
    // view, so they do nothing when it is not found.
    if (!found)
        return;
    if (item == menuView)
        manager->ExecuteCommand(QStringLiteral("CreatureShow"));
    else if (item == menuSelectAction)
        manager->ExecuteCommand(QStringLiteral("SelectAction"));
    else if (item == menuViewActionStatus)
        manager->ExecuteCommand(QStringLiteral("CreatureAction"));
}
