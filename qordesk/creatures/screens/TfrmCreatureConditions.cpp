/*
 * Builds the window for reviewing the current creature's conditions. It holds a toolbar with a
 * creature chooser and a navigator, a grid, a detail form with a lookup, fields and memo tabs, and
 * a hidden summary list, and every condition control binds to the one shared source from
 * conditionSource. New conditions come from TformAddCondition, reached both from the navigator's
 * insert button and from Add Condition, while a pick in the Select combo appends a copy of a
 * catalogue condition. butUpdateClick rebuilds and stores the condition summary, and
 * butSetExpiryClick writes a parsed expiry time; each data change runs inside DataSetAction::run.
 * The global frmCreatureConditions points at the live window, and the destructor clears it only
 * while it still points here.
 */
#include "qordesk/creatures/screens/TfrmCreatureConditions.h"

#include "qordesk/creatures/ConditionExpiry.h"
#include "qordesk/creatures/CreatureConditionSummary.h"
#include "qordesk/creatures/screens/CreatureScreenControls.h"
#include "qordesk/creatures/screens/CreatureScreenLinks.h"
#include "qordesk/creatures/screens/TformAddCondition.h"
#include "qordesk/creatures/screens/TformCreatureList.h"

#include "platform/db/EAbort.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsColumn.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/KeepPosition.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCreatureConditions *frmCreatureConditions = nullptr;

namespace {

using Controls = CreatureScreenControls;

} // namespace

TfrmCreatureConditions::TfrmCreatureConditions(QWidget *parent)
    : QWidget(parent)
{
    frmCreatureConditions = this;
    setObjectName(QStringLiteral("frmCreatureConditions"));
    setWindowTitle(QStringLiteral("Review Creature Conditions"));
    resize(760, 520);
    // One source is fetched here and shared by the navigator, the toolbar, the grid and every
    // bound field below, so they all stand on the same condition row.
    TDataSource *conditions = conditionSource();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbConditions = new QORtoolbar(this);
    tbConditions->setObjectName(QStringLiteral("tbConditions"));
    for (const char *caption :
        { "Close", "Help:tutorial/MntCreatureConditions.html", "Modifiers:Creature Conditions" })
        tbConditions->addButton(QLatin1String(caption));
    tbConditions->addWidget(new QLabel(QStringLiteral(" Creature "), tbConditions));
    cmbCreature = Controls::creatureChoice(tbConditions);
    // A creature made current as it is added (an import) is looked up in the list read again.
    CreatureScreenLinks::bindCreatureChoice(cmbCreature);
    tbConditions->addWidget(cmbCreature);
    navConditions = new TDBNavigator(tbConditions);
    navConditions->setObjectName(QStringLiteral("navConditions"));
    navConditions->SetDataSource(conditions);
    // Deleting a condition with the navigator asks for confirmation first.
    navConditions->SetConfirmDelete(true);
    // A new condition is made in the add-condition dialog, not in the grid.
    navConditions->SetBeforeAction([this](TDBNavigator *, TNavigateBtn button) {
        // Only the insert button is intercepted; every other navigator action goes ahead as usual.
        if (button != TNavigateBtn::nbInsert)
            return;
        butAddConditionClick();
        // Throwing EAbort after the dialog has run cancels the navigator's own insert, so no empty
        // row appears in the grid.
        throw EAbort();
    });
    tbConditions->addWidget(navConditions);
    tbConditions->SetDataSource(conditions);
    layout->addWidget(tbConditions);

    grdConditions = Controls::grid(this, "grdConditions", conditions,
        { { "Name", "Name", 150 }, { "Src", "Src", 80, true }, { "Active", "Active", 50 },
            { "Duration", "Initial Duration", 100, true }, { "Durn", "Durn", 60, true },
            { "ExpireTime", "ExpireTime", 130 } });
    grdConditions->Col(3)->SetControlType(TtsControlType::ctCheck);
    // The toolbar is given both the source and the grid.
    tbConditions->SetDataGrid(grdConditions);
    layout->addWidget(grdConditions, 1);

    auto *detail = new QHBoxLayout;
    auto *fields = new QFormLayout;
    cmbSelect = Controls::bound<TDBLookupComboBox>(
        this, QStringLiteral("cmbSelect"), conditions, QStringLiteral("SrcID"));
    cmbSelect->SetListSource(
        Controls::shared(&TdmAccessDb::dsConditions, dmDb ? dmDb->dsConditions : nullptr));
    cmbSelect->SetKeyField(QStringLiteral("ID"));
    cmbSelect->SetListField(QStringLiteral("Name"));
    // activated fires only when the user picks an entry, not when moving the bound record changes
    // the shown value, so browsing rows never appends a condition.
    connect(cmbSelect, &QComboBox::activated, this, [this] { cmbSelectChoose(); });
    fields->addRow(QStringLiteral("Select"), cmbSelect);
    fields->addRow(QStringLiteral("Name"),
        Controls::bound<TDBEdit>(this, QStringLiteral("edName"), conditions, QStringLiteral("Name")));
    fields->addRow(QStringLiteral("Src"),
        Controls::bound<TDBText>(this, QStringLiteral("txtSrc"), conditions, QStringLiteral("Src")));
    auto *active = Controls::bound<TDBCheckBox>(
        this, QStringLiteral("chkActive"), conditions, QStringLiteral("Active"));
    active->setText(QStringLiteral("Active"));
    fields->addRow(QString(), active);
    fields->addRow(QStringLiteral("Initial Duration"),
        Controls::bound<TDBText>(
            this, QStringLiteral("txtDuration"), conditions, QStringLiteral("Duration")));
    auto *expiry = new QHBoxLayout;
    expiry->addWidget(
        Controls::bound<TDBText>(this, QStringLiteral("txtDurn"), conditions, QStringLiteral("Durn")));
    expiry->addWidget(Controls::bound<TDBEdit>(
        this, QStringLiteral("edExpireTime"), conditions, QStringLiteral("ExpireTime")));
    // Set opens a prompt for the expiry time of the current condition instead of letting the game
    // master type a raw number.
    butSetExpiry = Controls::button(QStringLiteral("Set"), "butSetExpiry", this);
    expiry->addWidget(butSetExpiry);
    fields->addRow(QStringLiteral("Expires"), expiry);
    auto *buttons = new QHBoxLayout;
    butAddCondition = Controls::button(QStringLiteral("Add Condition"), "butAddCondition", this);
    butUpdate = Controls::button(QStringLiteral("Update"), "butUpdate", this);
    buttons->addWidget(butAddCondition);
    buttons->addWidget(butUpdate);
    fields->addRow(buttons);
    detail->addLayout(fields, 1);

    auto *texts = new QTabWidget(this);
    texts->setObjectName(QStringLiteral("pgTexts"));
    texts->addTab(
        Controls::bound<TDBMemo>(texts, QStringLiteral("memDesc"), conditions, QStringLiteral("Desc")),
        QStringLiteral("Desc"));
    texts->addTab(Controls::bound<TDBMemo>(
                      texts, QStringLiteral("memExpression"), conditions, QStringLiteral("Expression")),
        QStringLiteral("Expression"));
    texts->addTab(Controls::bound<TDBMemo>(
                      texts, QStringLiteral("memModifiers"), conditions, QStringLiteral("Modifiers")),
        QStringLiteral("Modifiers"));
    detail->addWidget(texts, 1);
    layout->addLayout(detail);

    lstSummary = new QListWidget(this);
    lstSummary->setObjectName(QStringLiteral("lstSummary"));
    // The summary list is sorted and never shown, but butUpdateClick still fills it with the
    // summary statements.
    lstSummary->setSortingEnabled(true);
    lstSummary->hide();

    connect(butSetExpiry, &QPushButton::clicked, this, &TfrmCreatureConditions::butSetExpiryClick);
    connect(butAddCondition, &QPushButton::clicked, this, &TfrmCreatureConditions::butAddConditionClick);
    connect(butUpdate, &QPushButton::clicked, this, &TfrmCreatureConditions::butUpdateClick);
}

TfrmCreatureConditions::~TfrmCreatureConditions()
{
    if (frmCreatureConditions == this)
        frmCreatureConditions = nullptr;
}

TDataSource *TfrmCreatureConditions::conditionSource() const
{
    return Controls::shared(&TdmAccessDb::dsBeingCond, dmDb ? dmDb->dsBeingCond : nullptr);
}

void TfrmCreatureConditions::butUpdateClick()
{
    // tabConfig must be open; whether it is at Eof, and the state of the creature table, are
    // checked inside the run.
    if (!dmDb || !dmDb->tabConfig->Active())
        return;
    // The busy cursor is popped after the run returns, including after the early return inside the
    // lambda.
    if (manager)
        manager->PushBusyCursor();
    DataSetAction::run([this] {
        if (dmDb->tabConfig->Eof() || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
            return;
        // The creature record is held editable for the whole body, across both Read and Store.
        DbEnsureEditable editing(dmDb->tabBeing);
        CreatureConditionSummary summary;
        {
            // These guards end at the closing brace below, so all three tables are back on their
            // rows before Store runs.
            KeepPosition skills(*dmDb->tabCreat_Skills);
            KeepPosition feats(*dmDb->tabCreat_Feats);
            KeepPosition conditions(*dmDb->tabBeingCond);
            summary = CreatureConditionSummary::Read(
                *dmDb->tabCreat_Skills, *dmDb->tabCreat_Feats, *dmDb->tabBeingCond);
        }
        summary.Store();
        lstSummary->clear();
        lstSummary->addItems(summary.statements);
    });
    if (manager)
        manager->PopBusyCursor();
}

void TfrmCreatureConditions::butSetExpiryClick()
{
    // The conditions table must be open and not empty; the expiry of its current row is what
    // changes.
    if (!dmDb || !dmDb->tabBeingCond->Active() || dmDb->tabBeingCond->IsEmpty())
        return;
    TTable *conditions = dmDb->tabBeingCond;
    // now is the current game time from the config table, and it is given both to the list of
    // accepted forms and to the parser.
    const double now = dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->AsFloat();
    // The prompt is pre-filled with the row's Durn text in lower case; cancelling the prompt
    // changes nothing.
    const std::optional<QString> answer = Dialogs::inputText(QStringLiteral("Set Expiry Time"),
        QStringLiteral("Enter the new expiry time.\n") + ConditionExpiry::Forms(now),
        conditions->FieldByName(QStringLiteral("Durn"))->AsString().toLower());
    if (!answer)
        return;
    // An unreadable answer brings a warning that quotes at most its first 40 characters, lists the
    // accepted forms and changes nothing.
    const std::optional<double> expiry = ConditionExpiry::Read(*answer, now);
    if (!expiry) {
        Dialogs::warning(QStringLiteral("\"%1\" is no expiry time. ").arg(answer->left(40))
            + ConditionExpiry::Forms(now));
        return;
    }
    DataSetAction::run([&] {
        // The row is made editable before ExpireTime is written, and the write runs inside
        // DataSetAction::run.
        DbEnsureEditable editing(conditions);
        conditions->FieldByName(QStringLiteral("ExpireTime"))->SetAsFloat(*expiry);
    });
}

void TfrmCreatureConditions::butAddConditionClick()
{
    // Both the navigator's insert button and the Add Condition button end up here.
    TformAddCondition::Execute();
}

void TfrmCreatureConditions::cmbSelectChoose()
{
    // A condition always belongs to a creature.
    if (!dmDb || !dmDb->tabBeingCond->Active() || !dmDb->tabBeing->Active() || dmDb->tabBeing->IsEmpty())
        return;
    TTable *conditions = dmDb->tabBeingCond;
    // A null key means nothing was chosen, and nothing happens.
    const QVariant chosen = cmbSelect->KeyValue();
    if (chosen.isNull())
        return;
    // The chosen condition is added to the creature (or fills the row being added): the condition the grid
    // stood on is never written over.
    const bool adding = conditions->State() != TDataSetState::dsInsert;
    const bool done = DataSetAction::run([&] {
        // The box is bound to the row it stood on and wrote the choice there first: that row keeps its own.
        TField *source = conditions->FieldByName(QStringLiteral("SrcID"));
        // Example: the grid stands on condition A and condition B is chosen. The combo has already
        // written B's ID into A's row, so A's SrcID is put back to its old value before a new row
        // is appended for B.
        if (adding && conditions->State() == TDataSetState::dsEdit)
            source->SetValue(source->OldValue());
        if (adding)
            conditions->Append();
        source->SetValue(chosen);
        // Name, Desc, Expression and Modifiers are copied from the catalogue condition whose ID is
        // the chosen key.
        for (const char *field : { "Name", "Desc", "Expression", "Modifiers" })
            conditions->FieldByName(QLatin1String(field))
                ->SetValue(dmDb->tabConditions->Lookup(QStringLiteral("ID"), chosen, QLatin1String(field)));
        if (adding)
            conditions->Post();
    });
    // When the run fails, a row appended here is cancelled, while an insert that was already in
    // progress is left for the user to finish.
    if (!done && adding && conditions->State() != TDataSetState::dsBrowse)
        conditions->Cancel();
}

void TfrmCreatureConditions::changeEvent(QEvent *event)
{
    // Leaving the window gives the creature list back its own place.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        if (formCreatureList)
            formCreatureList->SetHostPanel(nullptr);
    QWidget::changeEvent(event);
}

// Returns true when the window is visible, or when it is a docked page whose tab is still shown in
// the primary dock site, even with another page in front of it.
bool TfrmCreatureConditions::Open() const
{
    if (isVisible())
        return true;
    // A docked page behind another is hidden by its page control but still open.
    QTabWidget *site = QORtoolbar::PrimaryDockSite();
    // indexOf takes a non-const pointer, hence the const_cast in this const method; with no dock
    // site the page is -1 and the result is false.
    const int page = site ? site->indexOf(const_cast<TfrmCreatureConditions *>(this)) : -1;
    return page >= 0 && site->isTabVisible(page);
}

void TfrmCreatureConditions::HideWindow()
{
    // The window to return to is taken before hiding, and only when this window is the active one,
    // so hiding an inactive window never moves the focus.
    QWidget *before = isActiveWindow() ? WindowKeeper::caller(*this) : nullptr;
    hide();
    if (before)
        before->activateWindow();
}

void TfrmCreatureConditions::closeEvent(QCloseEvent *event)
{
    // Closing goes through ScreenService with a None action, like the other screens, and the event
    // is accepted afterwards.
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
