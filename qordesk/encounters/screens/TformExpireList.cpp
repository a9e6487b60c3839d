/*
 * Builds an editable list of the rows of the conditions table "beingConditions.DB" above tab pages
 * showing the current row's details and description. Each row shows its creature's name, looked up
 * by ID, and its time left. The form owns the table, and one data source feeds the grid, the
 * navigator, the texts, the check box and the memo, so they all follow the same current row. The
 * table's new-record, calc-fields and before-post events call back into this form to fill
 * defaults, work out "Durn" from the game clock and store the rounds on posting. ShowCurrentRows
 * re-reads the rows on request.
 */
#include "qordesk/encounters/screens/TformExpireList.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/ConditionTime.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/encounters/ExpiredConditions.h"
#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/ScreenService.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

// Set at the end of the constructor and cleared by the destructor only while it still points at
// that form, so a newer form's pointer is not wiped when an older one goes.
TformExpireList *formExpireList = nullptr;

TformExpireList::TformExpireList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formExpireList"));
    setWindowTitle(QStringLiteral("Expiry List"));
    resize(720, 420);
    tabExpires = std::make_unique<TTable>();
    tabExpires->setObjectName(QStringLiteral("tabExpires"));
    dsExpires = new TDataSource(this);
    dsExpires->setObjectName(QStringLiteral("dsExpires"));
    dsExpires->SetDataSet(tabExpires.get());
    // Without the database module the table stays closed with no extra fields or event hooks, so
    // the grid and details show no rows and ShowCurrentRows does nothing.
    if (dmDb) {
        tabExpires->SetDatabase(dmDb->db);
        tabExpires->SetTableName(QStringLiteral("beingConditions.DB"));
        tabExpires->SetIndexFieldNames(QStringLiteral("BeingID;Src;SrcID;Expiry"));
        // LkName takes each row's BeingID, finds the creature lookup row whose ID matches and
        // shows its Name, up to 40 characters; without the creature module the field is not added.
        if (dbCreature)
            tabExpires->AddLookupField(QStringLiteral("LkName"), TFieldType::ftString, 40,
                dbCreature->tabBeingLookup, QStringLiteral("BeingID"), QStringLiteral("ID"), QStringLiteral("Name"));
        // Durn is not stored: it holds up to 12 characters that tabExpiresCalcFields writes
        // whenever the row's calculated fields are worked out.
        tabExpires->AddCalculatedField(QStringLiteral("Durn"), TFieldType::ftString, 12);
        tabExpires->SetOnCalcFields([this](TDataSet *) { tabExpiresCalcFields(); });
        tabExpires->SetBeforePost([this](TDataSet *) { tabExpiresBeforePost(); });
        tabExpires->SetOnNewRecord([this](TDataSet *) { tabExpiresNewRecord(); });
        // Opened only after the fields and hooks are in place, so the first rows read already
        // carry LkName and Durn.
        tabExpires->Open();
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    toolbar->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    toolbar->addWidget(new QLabel(QStringLiteral(" Effects/Expiry "), toolbar));
    // The extra button appears only when the main window and its action list exist and know that
    // action; pressing it triggers that action.
    if (formMain && formMain->actList)
        if (QAction *add = formMain->actList->Action(QStringLiteral("actCreatureAddVanto"))) {
            // The action's own caption is its name; the button says what it does.
            QAction *button = toolbar->addAction(QStringLiteral("New Creature"));
            button->setObjectName(QStringLiteral("tbAddCreature"));
            connect(button, &QAction::triggered, add, &QAction::trigger);
        }
    navExpires = new TDBNavigator(toolbar);
    navExpires->setObjectName(QStringLiteral("navExpires"));
    navExpires->SetDataSource(dsExpires);
    toolbar->addWidget(navExpires);
    layout->addWidget(toolbar);

    grd = new QorDBgrid(this);
    grd->setObjectName(QStringLiteral("grd"));
    grd->SetAutoInsert(false);
    grd->tableName = QStringLiteral("beingConditions");
    const struct
    {
        const char *field, *heading;
        int width;
    } columns[] = { { "LkName", "Name", 128 }, { "Name", "Condition/Effect", 173 }, { "Durn", "Durn", 51 },
        { "ExpireTime", "ExpireTime", 191 } };
    // Each column goes after the last, so they number 1 to 4 in the order above: 1 LkName, 2 Name,
    // 3 Durn, 4 ExpireTime.
    for (const auto &column : columns)
        grd->InsertColumn(grd->Cols() + 1, QLatin1String(column.field), QLatin1String(column.heading))
            ->SetWidth(column.width);
    // Columns 1 and 3 are the looked-up name and the calculated time left, neither a stored field
    // of this table; the effect name and the expiry time stay editable.
    grd->Col(1)->SetReadOnly(true);
    grd->Col(3)->SetReadOnly(true);
    grd->SetDataSource(dsExpires);
    layout->addWidget(grd, 2);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    auto *details = new QWidget;
    auto *form = new QFormLayout(details);
    auto text = [this, details](const char *name, const char *field) {
        auto *shown = new TDBText(details);
        shown->setObjectName(QLatin1String(name));
        shown->SetDataSource(dsExpires);
        shown->SetDataField(QLatin1String(field));
        return shown;
    };
    TDBText *creature = text("txtCreature", "LkName");
    QFont bold = creature->font();
    bold.setBold(true);
    creature->setFont(bold);
    form->addRow(QStringLiteral("Creature"), creature);
    form->addRow(QStringLiteral("Type"), text("txtType", "Src"));
    form->addRow(QStringLiteral("Effect"), text("txtEffect", "Name"));
    auto *trigger = new TDBCheckBox(details);
    trigger->setObjectName(QStringLiteral("chkTrigger"));
    trigger->setText(QStringLiteral("Trigger"));
    trigger->SetDataSource(dsExpires);
    trigger->SetDataField(QStringLiteral("Trigger"));
    // The box is ticked when the field's text is "True" and writes "True" or "False" back.
    trigger->SetValueChecked(QStringLiteral("True"));
    trigger->SetValueUnchecked(QStringLiteral("False"));
    form->addRow(trigger);
    pages->addTab(details, QStringLiteral("Details"));
    auto *description = new TDBMemo;
    description->setObjectName(QStringLiteral("memDesc"));
    description->SetDataSource(dsExpires);
    description->SetDataField(QStringLiteral("Desc"));
    pages->addTab(description, QStringLiteral("Description"));
    layout->addWidget(pages, 1);
    formExpireList = this;
}

TformExpireList::~TformExpireList()
{
    if (formExpireList == this)
        formExpireList = nullptr;
    // The controls let go of the table before it goes.
    dsExpires->SetDataSet(nullptr);
}

// Refresh runs only on an open table in browse state; any other state, edit or insert among them,
// leaves the rows as they are.
void TformExpireList::ShowCurrentRows()
{
    if (tabExpires->Active() && tabExpires->State() == TDataSetState::dsBrowse)
        tabExpires->Refresh();
}

// Hands the form to the screen service with no close action requested, then always lets the close
// go ahead.
void TformExpireList::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

void TformExpireList::tabExpiresNewRecord()
{
    // A row added here is the current creature's, timed from now: its name shows and its time left is
    // counted from the game clock until the game master sets the end.
    TTable &t = *tabExpires;
    if (dmDb)
        t.FieldByName(QStringLiteral("BeingID"))->SetAsInteger(dmDb->Creatures().CurrentCreatureId());
    // One clock reading serves both times, so a new row's Expiry and ExpireTime start equal.
    const double now = GameClock::Time();
    t.FieldByName(QStringLiteral("Src"))->SetAsString(QStringLiteral("Effect"));
    t.FieldByName(QStringLiteral("Expiry"))->SetAsFloat(now);
    t.FieldByName(QStringLiteral("ExpireTime"))->SetAsFloat(now);
    t.FieldByName(QStringLiteral("Active"))->SetAsBoolean(true);
}

// Durn is the text ConditionTime::ShownTimeLeft makes from the row's Duration text, its ExpireTime
// field and the game clock at the moment of calculation.
void TformExpireList::tabExpiresCalcFields()
{
    TTable &t = *tabExpires;
    t.FieldByName(QStringLiteral("Durn"))
        ->SetAsString(ConditionTime::ShownTimeLeft(t.FieldByName(QStringLiteral("Duration"))->AsString(),
            *t.FieldByName(QStringLiteral("ExpireTime")), GameClock::Time()));
}

void TformExpireList::tabExpiresBeforePost()
{
    TTable &t = *tabExpires;
    // RoundsLeft gets the rounds ExpiredConditions::RoundsSince counts from the row's Expiry to
    // the clock now.
    const double rounds
        = ExpiredConditions::RoundsSince(t.FieldByName(QStringLiteral("Expiry"))->AsFloat(), GameClock::Time());
    t.FieldByName(QStringLiteral("RoundsLeft"))->SetAsFloat(rounds);
    // An exempt condition stays exempt: an edit never makes it timed.
    TField *duration = t.FieldByName(QStringLiteral("Duration"));
    // The test is exact: only the text "N/A" is kept, and any other Duration, "n/a" included, is
    // replaced by the rounds with up to 15 significant digits, so 3 rounds store "3" and 2.5
    // rounds store "2.5".
    if (duration->AsString() != QLatin1String("N/A"))
        duration->SetAsString(QString::number(rounds, 'g', 15));
}
