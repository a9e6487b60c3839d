/*
 * Lists the creatures from ActionTargetList::Load in a grid, where the user marks the current
 * creature's targets. A 20 ms timer reloads the list when the creature list generation changes,
 * and it marks the stored targets again when another creature becomes current. A user selection
 * stores the marked rows back. m_reselecting is held while the code itself changes the selection,
 * so fills and re-marks are never stored as a choice. Closing stops the timer and hands the window
 * to ScreenService.
 */
#include "qordesk/encounters/screens/TformTargetSelection.h"

#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBNavigator.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/ScriptFlags.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/screens/TformCreatureList.h"
#include "qordesk/encounters/screens/EncounterScreens.h"
#include "qordesk/encounters/screens/TargetGrid.h"
#include "qordesk/shell/MainActionButton.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

// Set at the end of construction and cleared by the destructor only while it still names this
// window.
TformTargetSelection *formTargetSelection = nullptr;

namespace {

// Does nothing before a manager exists.
void runCommand(const QString &command)
{
    if (manager)
        manager->ExecuteCommand(command);
}

} // namespace

TformTargetSelection::TformTargetSelection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formTargetSelection"));
    setWindowTitle(QStringLiteral("Target/Action Selection"));
    resize(640, 560);
    // Null without the data module; the field edits below are then built with a null source.
    TDataSource *creature = dmAccessDb ? dmAccessDb->dsBeing : nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/UnDock"));
    toolbar->addButton(QStringLiteral("Help:tutorial/BasicNav.html#CreatureList"));
    navList = new TDBNavigator(toolbar);
    navList->setObjectName(QStringLiteral("navList"));
    // Only the four moving buttons are shown; the navigator walks dsBeingsView, not the grid.
    navList->SetVisibleButtons(
        { TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast });
    navList->SetDataSource(dmAccessDb ? dmAccessDb->dsBeingsView : nullptr);
    toolbar->addWidget(navList);
    // The main window's own actions: a creature made on the web generator, the creature screen and the
    // encounter management.
    const struct
    {
        const char *name, *caption;
    } mainActions[] = { { "actCreatureAddVanto", "PC/NPC/Monster" }, { "actCreatureShow", "Creature" },
        { "actActionManage", "Actions" } };
    // Each entry offers the named main-window action on this toolbar under its shorter caption.
    for (const auto &each : mainActions)
        MainActionButton::Offer(toolbar, QLatin1String(each.name), QLatin1String(each.caption));
    QAction *attacks = toolbar->addButton(QStringLiteral("Show:TformCreatureAttacks"));
    attacks->setIconText(QStringLiteral("Attacks"));
    attacks->setToolTip(QStringLiteral("Show creature attacks"));
    QAction *refresh = toolbar->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("butRefreshList"));
    refresh->setToolTip(QStringLiteral("Refresh List"));
    connect(refresh, &QAction::triggered, this, &TformTargetSelection::butRefreshListClick);
    layout->addWidget(toolbar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 6);
    auto *fields = new QGridLayout;
    edName = EncounterScreens::FieldEdit(this, "edName", creature, "name", true);
    edLevels = EncounterScreens::FieldEdit(this, "edLevels", creature, "ClassDesc", true);
    edRace = EncounterScreens::FieldEdit(this, "edRace", creature, "raceDesc", true);
    // Shown as the window lays it out; nothing here fills it (the action window counts its targets).
    edNumTargets = new QLineEdit(this);
    edNumTargets->setObjectName(QStringLiteral("edNumTargets"));
    edNumTargets->setReadOnly(true);
    edNumTargets->setMaximumWidth(50);
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    fields->addWidget(edName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Levels"), this), 0, 2);
    fields->addWidget(edLevels, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Race"), this), 1, 0);
    fields->addWidget(edRace, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Num Targets"), this), 1, 2);
    fields->addWidget(edNumTargets, 1, 3);
    body->addLayout(fields);
    body->addWidget(new QLabel(QStringLiteral("Select target (multiples if necessary)"), this));

    grdAction = new QTableWidget(0, TargetGrid::ColumnCount, this);
    grdAction->setObjectName(QStringLiteral("grdAction"));
    TargetGrid::Build(grdAction);
    // Each text on one line; the conditions column is wide enough for the longest summary.
    const int widths[] = { 77, 25, 24, 118, 3006 };
    // Lets the narrow 24 and 25 pixel columns keep their width, which a larger default minimum
    // could raise.
    grdAction->horizontalHeader()->setMinimumSectionSize(20);
    // widths[i] sizes column Name + i, so the array follows the grid's column order starting at
    // Name.
    for (int column = 0; column < int(std::size(widths)); ++column)
        grdAction->setColumnWidth(TargetGrid::Name + column, widths[column]);
    // Its heading at its start, where it can be seen, not in the middle of its width.
    grdAction->horizontalHeaderItem(TargetGrid::Conditions)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdAction->setWordWrap(false);
    // Each row is one text line plus 6 pixels, matching the no-wrap setting above.
    grdAction->verticalHeader()->setDefaultSectionSize(grdAction->fontMetrics().height() + 6);
    body->addWidget(grdAction, 1);

    auto *bottom = new QHBoxLayout;
    butAction = new QPushButton(QStringLiteral("Action"), this);
    butAction->setObjectName(QStringLiteral("butAction"));
    bottom->addWidget(butAction);
    edStatus = EncounterScreens::FieldEdit(this, "edStatus", creature, "Status", true);
    bottom->addWidget(edStatus, 1);
    // Kept as the window shows them, without effect yet: they do nothing when ticked or pressed.
    chkExecute = new QCheckBox(QStringLiteral("Execute when select"), this);
    chkExecute->setObjectName(QStringLiteral("chkExecute"));
    chkShowAction = new QCheckBox(QStringLiteral("Show Action window"), this);
    chkShowAction->setObjectName(QStringLiteral("chkShowAction"));
    butDoIt = new QPushButton(QStringLiteral("Do It!"), this);
    butDoIt->setObjectName(QStringLiteral("butDoIt"));
    for (QWidget *inert : { static_cast<QWidget *>(chkExecute), static_cast<QWidget *>(chkShowAction),
             static_cast<QWidget *>(butDoIt) }) {
        inert->setEnabled(false);
        bottom->addWidget(inert);
    }
    body->addLayout(bottom);
    layout->addLayout(body, 1);

    connect(grdAction, &QTableWidget::itemSelectionChanged, this,
        &TformTargetSelection::grdActionSelectionChanged);
    connect(butAction, &QPushButton::clicked, this, &TformTargetSelection::butActionClick);

    // Started here and stopped only in closeEvent; every tick runs timerTimer.
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, this, &TformTargetSelection::timerTimer);
    timer->start();

    formTargetSelection = this;
    RefreshList();
}

TformTargetSelection::~TformTargetSelection()
{
    if (formTargetSelection == this)
        formTargetSelection = nullptr;
}

// The scope guard holds m_reselecting through the fill, so the selection changes made by
// TargetGrid::Fill return early in grdActionSelectionChanged instead of being stored. The
// generation is recorded only when dmDb is present. Setting m_shownCreatureId to -1 makes the next
// tick mark the stored targets again.
void TformTargetSelection::RefreshList()
{
    m_reselecting = true;
    const auto release = qScopeGuard([this] { m_reselecting = false; });
    m_rows = ActionTargetList::Load();
    TargetGrid::Fill(grdAction, m_rows);
    if (dmDb)
        m_listGenerationSeen = dmDb->Creatures().CreatureListGeneration;
    m_shownCreatureId = -1;
}

// After a reload in the same tick, m_shownCreatureId is -1, so the stored targets are marked right
// away unless CurrentCreatureId itself returns -1. Example: generation 4 seen and 5 now means the
// list reloads, and then the current creature's targets are marked.
void TformTargetSelection::timerTimer()
{
    // A script that holds a modal window keeps the creatures until it ends: no nested script run.
    if (!AutoBeingUpdate || !dmDb)
        return;
    if (dmDb->Creatures().CreatureListGeneration != m_listGenerationSeen)
        RefreshList();
    const int current = dmDb->Creatures().CurrentCreatureId();
    // When the creature is the same as last time, the marks are left alone, so the user's own
    // selection stays.
    if (current == m_shownCreatureId)
        return;
    m_shownCreatureId = current;
    // Held for the reselect so that its selection changes are not stored back as a new choice.
    m_reselecting = true;
    const auto release = qScopeGuard([this] { m_reselecting = false; });
    TargetGrid::Reselect(grdAction, m_rows, ActionTargetList::StoredTargets());
}

// Ignores the changes the code makes itself, and every change while no manager exists.
void TformTargetSelection::grdActionSelectionChanged()
{
    if (m_reselecting || !manager)
        return;
    // Stored with their description: the action window's "Targets" and the battle map show these.
    ActionTargetList::Store(TargetGrid::Chosen(grdAction, m_rows), ActionTargetList::IdForm::Wrapped);
    // The action window marks them at its next tick, as it does for another creature's.
    ActionTargetList::TargetsShownForCreatureID = -1;
}

// When the list window still does not exist after ShowScreen, or has no grdPopup, nothing pops up.
void TformTargetSelection::butRefreshListClick()
{
    // The creature list's own menu, for the creatures as that list shows them.
    if (!formCreatureList)
        ScreenService::ShowScreen(QStringLiteral("TformCreatureList"), false, false);
    if (formCreatureList && formCreatureList->grdPopup)
        formCreatureList->grdPopup->popup(QCursor::pos());
}

// Hands the choice of action to the manager's SelectAction command; nothing happens without a
// manager.
void TformTargetSelection::butActionClick()
{
    runCommand(QStringLiteral("SelectAction"));
}

// The base handler runs first; only gaining activation refreshes the list, and losing it does
// nothing.
void TformTargetSelection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Coming back to the window shows the creatures as they are now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshList();
}

// The timer stops first so that no tick runs while the window closes; the close is accepted
// whatever action CloseScreen leaves.
void TformTargetSelection::closeEvent(QCloseEvent *event)
{
    timer->stop();
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
