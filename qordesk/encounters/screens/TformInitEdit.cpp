/*
 * Builds a dialog for entering initiative rolls: a read-only grid over the creature list view
 * beside edits bound to the current creature record. While it is open ListRefreshEnabled is false,
 * and done and the destructor turn it back on. Enter in the roll edit, typed or filled by the D20
 * button, checks the text, posts pending edits and runs a script that stores the roll and result
 * and updates the initiative order. The record and the list are then refreshed. Closing by any
 * path posts an open edit once and asks for the list update.
 */
#include "qordesk/encounters/screens/TformInitEdit.h"

#include "qordesk/encounters/screens/EncounterScreens.h"

#include "platform/db/EAbort.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RefreshFlags.h"
#include "qordesk/creatures/screens/EncounterPictures.h"
#include "qordesk/shell/TformMain.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCursor>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TformInitEdit *formInitEdit = nullptr;

namespace {

// Commands are dropped without a word when there is no manager.
void runCommand(const QString &command)
{
    if (manager)
        manager->ExecuteCommand(command);
}

} // namespace

TformInitEdit::TformInitEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formInitEdit"));
    setWindowTitle(QStringLiteral("Edit Initiative Rolls"));
    resize(660, 420);
    // Both sources are null without the Access data module; the grid and navigators are then bound
    // to nothing.
    TDataSource *list = dmAccessDb ? dmAccessDb->dsBeingsView : nullptr;
    TDataSource *creature = dmAccessDb ? dmAccessDb->dsBeing : nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Help:tutorial/BasicNav.html#CreatureList"));
    QAction *done = toolbar->addAction(QStringLiteral("Done"));
    connect(done, &QAction::triggered, this, &QDialog::accept);
    navList = new TDBNavigator(toolbar);
    navList->setObjectName(QStringLiteral("navList"));
    // The list navigator only moves between rows; the editing buttons belong to the creature
    // navigator.
    navList->SetVisibleButtons({ TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
        TNavigateBtn::nbLast });
    navList->SetDataSource(list);
    toolbar->addWidget(navList);
    navCreature = new TDBNavigator(toolbar);
    navCreature->setObjectName(QStringLiteral("navCreature"));
    navCreature->SetVisibleButtons({ TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit,
        TNavigateBtn::nbPost, TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh });
    navCreature->SetDataSource(creature);
    // A new creature comes from the main window's add-creature menu, never from a bare record.
    navCreature->SetBeforeAction([](TDBNavigator *, TNavigateBtn button) {
        // Every button but insert goes ahead unchanged; insert opens the add-creature menu at the
        // mouse and then throws, so the navigator's own insert is not carried out.
        if (button != TNavigateBtn::nbInsert)
            return;
        if (formMain && formMain->popupAddCreature)
            formMain->popupAddCreature->popup(QCursor::pos());
        throw EAbort();
    });
    toolbar->addWidget(navCreature);
    layout->addWidget(toolbar);

    auto *body = new QHBoxLayout;
    grdAction = new QorDBgrid(this);
    grdAction->setObjectName(QStringLiteral("grdAction"));
    grdAction->SetAutoInsert(false);
    grdAction->SetCellSelectMode(false);
    grdAction->tableName = QStringLiteral("being");
    const struct
    {
        const char *field, *heading;
        TtsControlType type;
        int width;
    } columns[] = { { "LkEncStatus", "Stat", TtsControlType::ctPicture, 32 },
        { "LkPlayerEnc", "Party", TtsControlType::ctPicture, 36 }, { "LkName", "Name", TtsControlType::ctText, 150 },
        { "LkInitRoll", "Roll", TtsControlType::ctText, 40 }, { "LkInitMod", "Mod", TtsControlType::ctText, 40 },
        { "LkInitResult", "Init", TtsControlType::ctText, 40 } };
    const QHash<QString, QPixmap> pictures = EncounterPictures::All();
    for (const auto &column : columns) {
        // Columns are appended in table order, numbered 1 to 6, so columns 1 and 2 are the Stat
        // and Party pictures.
        TtsColumn *made = grdAction->InsertColumn(
            grdAction->Cols() + 1, QLatin1String(column.field), QLatin1String(column.heading));
        made->SetControlType(column.type);
        made->SetWidth(column.width);
        // All read-only: changes go through the edits on the right, which are bound to the
        // creature record, not the list.
        made->SetReadOnly(true);
    }
    // Status and party as the creature list draws them.
    for (int col : { 1, 2 })
        for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
            grdAction->Col(col)->SetPicture(picture.key(), picture.value());
    body->addWidget(grdAction, 3);

    auto *right = new QVBoxLayout;
    auto *fields = new QFormLayout;
    // These edits show and write fields of the creature source; the grid only follows the list
    // view.
    edName = EncounterScreens::FieldEdit(this, "edName", creature, "name");
    edRace = EncounterScreens::FieldEdit(this, "edRace", creature, "RaceDesc");
    edBonuses = EncounterScreens::FieldEdit(this, "edBonuses", creature, "Init_mod");
    edResult = EncounterScreens::FieldEdit(this, "edResult", creature, "Init_Result");
    edRoll = EncounterScreens::FieldEdit(this, "edRoll", creature, "Init_Roll");
    edRace->setReadOnly(true);
    fields->addRow(QStringLiteral("Name"), edName);
    fields->addRow(QStringLiteral("Race"), edRace);
    fields->addRow(QStringLiteral("Bonuses"), edBonuses);
    fields->addRow(QStringLiteral("Initiative Result"), edResult);
    // The roll edit; Enter in it runs edRollEnter.
    fields->addRow(QStringLiteral("(edit)"), edRoll);
    right->addLayout(fields);
    auto *note = new QLabel(QStringLiteral("Note that to prevent re-sorting during edits, list updates aren't "
                                           "shown till you exit this window."),
        this);
    note->setWordWrap(true);
    right->addWidget(note);
    butDone = new QPushButton(QStringLiteral("Done"), this);
    butDone->setObjectName(QStringLiteral("butDone"));
    butD20Roll = new QPushButton(QStringLiteral("D20 Roll"), this);
    butD20Roll->setObjectName(QStringLiteral("butD20Roll"));
    // Enter belongs to the roll edit: it stores the roll and the dialog stays open for the next one.
    for (QPushButton *button : { butDone, butD20Roll })
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(butD20Roll);
    buttons->addWidget(butDone);
    right->addLayout(buttons);
    right->addStretch();
    body->addLayout(right, 2);
    layout->addLayout(body, 1);

    connect(edRoll, &QLineEdit::returnPressed, this, &TformInitEdit::edRollEnter);
    connect(butD20Roll, &QPushButton::clicked, this, &TformInitEdit::butD20RollClick);
    connect(butDone, &QPushButton::clicked, this, &TformInitEdit::butDoneClick);

    formInitEdit = this;
    // The list is refreshed once, before the grid is bound and before refreshing is turned off, so
    // the dialog opens on current rows.
    if (list && list->DataSet() && list->DataSet()->Active())
        list->DataSet()->Refresh();
    grdAction->SetDataSource(list);
    ListRefreshEnabled = false;
}

TformInitEdit::~TformInitEdit()
{
    // A dialog freed without closing still gives the lists their refresh back.
    ListRefreshEnabled = true;
    if (formInitEdit == this)
        formInitEdit = nullptr;
}

void TformInitEdit::edRollEnter()
{
    // m_rolling stops a nested call while a roll is being stored; nothing runs without the
    // database module or on a closed or empty creature table.
    if (!dmDb || m_rolling)
        return;
    TTable &being = *dmDb->tabBeing;
    if (!being.Active() || being.IsEmpty())
        return;
    const QString text = edRoll->text().trimmed();
    // An optional sign and one to six digits: "+12" and "-3" pass, "1.5" and "1234567" do not, and
    // six digits keep toInt well inside int.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d{1,6}$"));
    if (!text.isEmpty() && !number.match(text).hasMatch()) {
        // The slip alone is dropped, before the message takes the focus from the edit (which would write
        // it): the edit shows the stored roll again, and what else was changed in the creature and not
        // yet stored stays to be stored.
        edRoll->DataLink().Reset();
        if (being.State() == TDataSetState::dsEdit && !being.Modified())
            being.Cancel();
        Dialogs::warning(QStringLiteral("\"%1\" is not a number: type the initiative roll as a whole number.")
                             .arg(text));
        return;
    }
    // An empty roll is no roll: 0.
    const int roll = text.isEmpty() ? 0 : text.toInt();
    const int stored = being.FieldByName(QStringLiteral("Init_Roll"))->AsInteger();
    const int bonus = being.FieldByName(QStringLiteral("Init_mod"))->AsInteger();
    const int result = being.FieldByName(QStringLiteral("Init_Result"))->AsInteger();
    // Nothing to do when roll and result already agree: with stored roll 12, bonus 3 and result
    // 15, typing 12 stops here, while typing 14 goes on to store roll 14 and result 17. A creature
    // table without a master source or a missing manager also stops it.
    if ((roll == stored && roll + bonus == result) || !being.MasterSource() || !manager)
        return;
    m_rolling = true;
    // The guard clears m_rolling on every way out of this method, a thrown error included.
    const auto release = qScopeGuard([this] { m_rolling = false; });
    // Open edits are stored before the script runs and before the refresh below re-reads the
    // record.
    if (being.State() == TDataSetState::dsEdit || being.State() == TDataSetState::dsInsert)
        being.Post();
    // The game master's roll gives the count the rounds keep: the roll and its bonus as they stand now.
    manager->RunScript(QStringLiteral("var c = global.Creatures.getRecord(ID);\nc.setVar( \"Init_Roll\", %1 "
                                      ");\nc.setVar( \"Init_Result\", %2 );\ng_UpdateInitiative( 0, false );")
                           .arg(roll)
                           .arg(roll + bonus));
    // The rule library stored the roll, the result and the order: the creature's edits show them.
    if (being.State() == TDataSetState::dsBrowse)
        being.Refresh();
    runCommand(QStringLiteral("UpdateCreatureList"));
    // That refresh waits for the dialog to close; the held list redraws its rows now, in their order.
    dmDb->RefreshCreatureList();
}

void TformInitEdit::butD20RollClick()
{
    if (!manager)
        return;
    // A failed script or an invalid result leaves the edit as it was.
    QVariant rolled;
    if (!manager->RunScript(QStringLiteral("dice(\"1d20\")"), &rolled) || !rolled.isValid())
        return;
    // The rolled number goes through edRollEnter just as a typed one would, with the same checks
    // and storing.
    edRoll->setText(QString::number(rolled.toInt()));
    edRollEnter();
}

void TformInitEdit::butDoneClick()
{
    // done asks for the same update again when this is the first close.
    runCommand(QStringLiteral("UpdateCreatureList"));
    accept();
}

void TformInitEdit::done(int result)
{
    // m_closed makes the posting and the update run once, however many times done is called;
    // accept and reject both end here.
    if (!m_closed) {
        m_closed = true;
        // An edit still open on the creature table is stored rather than left pending after the
        // dialog.
        if (dmDb && (dmDb->tabBeing->State() == TDataSetState::dsEdit
                        || dmDb->tabBeing->State() == TDataSetState::dsInsert))
            dmDb->tabBeing->Post();
        ListRefreshEnabled = true;
        runCommand(QStringLiteral("UpdateCreatureList"));
    }
    QDialog::done(result);
}
