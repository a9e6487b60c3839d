/*
 * Lists the conditions whose end the game clock has passed, one ticked row each, and on "Process"
 * sends the ticks back so the ticked ones are removed. ListExpired fills the grid from
 * ExpiredConditions::List. GenToolBar reads every row back into ExpiredCondition records for
 * ExpiredConditions::Process, refreshes the expiry list and closes. Hidden columns carry the kind,
 * row id and creature id, so between the two calls the grid itself holds all that Process needs.
 */
#include "qordesk/encounters/screens/TformExpiryUpdate.h"

#include "platform/ui/TtsColumn.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/encounters/ExpiredConditions.h"
#include "qordesk/encounters/screens/TformExpireList.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorTemplGrid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

TformExpiryUpdate *formExpiryUpdate = nullptr;

namespace {
// Grid columns are 1-based and follow the insert order below; ColKind, ColId and ColBeing are the
// hidden ones.
enum Column { ColName = 1, ColType, ColOk, ColKind, ColId, ColBeing };
}

TformExpiryUpdate::TformExpiryUpdate(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formExpiryUpdate"));
    setWindowTitle(QStringLiteral("Expiry/Update"));
    resize(420, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolbar = new QORtoolbar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->addButton(QStringLiteral("Close"));
    toolbar->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/Undock"));
    tbProcess = toolbar->addAction(QStringLiteral("Process"));
    tbProcess->setObjectName(QStringLiteral("tbProcess"));
    tbProcess->setToolTip(QStringLiteral("Remove the ticked conditions"));
    connect(tbProcess, &QAction::triggered, this, [this] { GenToolBar(tbProcess); });
    toolbar->addWidget(new QLabel(QStringLiteral("  Expiry/Update  "), toolbar));
    layout->addWidget(toolbar);
    grid = new QorTemplGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    const struct
    {
        const char *heading;
        int width;
        bool visible;
    } columns[] = { { "Name", 150, true }, { "Type", 170, true }, { "Ok", 40, true }, { "Type", 0, false },
        { "ID", 0, false }, { "BeingID", 0, false } };
    for (const auto &column : columns) {
        // No field name: the grid is bound to no data set and its cells are written by hand; the
        // second "Type" heading belongs to the hidden kind column.
        TtsColumn *made = grid->InsertColumn(grid->Cols() + 1, QString(), QLatin1String(column.heading));
        made->SetWidth(column.width);
        made->SetVisible(column.visible);
    }
    grid->Col(ColName)->SetReadOnly(true);
    grid->Col(ColType)->SetReadOnly(true);
    grid->Col(ColOk)->SetControlType(TtsControlType::ctCheck);
    // A ticked cell reads "1" and an unticked one "0", the text GenToolBar tests.
    grid->Col(ColOk)->SetCheckBoxValues(QStringLiteral("1|0"));
    layout->addWidget(grid, 1);
    formExpiryUpdate = this;
}

TformExpiryUpdate::~TformExpiryUpdate()
{
    if (formExpiryUpdate == this)
        formExpiryUpdate = nullptr;
}

bool TformExpiryUpdate::ListExpired()
{
    // The expiry list comes first, so that the game master sees every condition and its time left.
    ScreenService::ShowScreen(QStringLiteral("TformExpireList"), false, true);
    // Out of sight until the list is made, then shown modally.
    hide();
    // Emptied first, so rows from an earlier list never remain, even when this call finds nothing
    // expired.
    grid->SetRows(0);
    const QList<ExpiredCondition> expired
        = dmDb ? ExpiredConditions::List(*dmDb, GameClock::Time()) : QList<ExpiredCondition>();
    if (expired.isEmpty()) {
        // Nothing left to decide: a list shown for an earlier time goes.
        close();
        return false;
    }
    grid->SetRows(int(expired.size()));
    int row = 1;
    for (const ExpiredCondition &condition : expired) {
        grid->SetCell(ColName, row, condition.creatureName);
        grid->SetCell(ColType, row, condition.name);
        // Every row starts ticked: unless the game master unticks it, Process removes it.
        grid->SetCell(ColOk, row, QStringLiteral("1"));
        grid->SetCell(ColKind, row, QStringLiteral("Condition"));
        grid->SetCell(ColId, row, QString::number(condition.row));
        grid->SetCell(ColBeing, row, condition.creatureId);
        ++row;
    }
    // The game master decides before the game goes on.
    ScreenService::ActivateScreen(QStringLiteral("TformExpiryUpdate"));
    return true;
}

void TformExpiryUpdate::GenToolBar(QAction *sender)
{
    // Only the Process action is handled; any other sender is ignored.
    if (sender != tbProcess)
        return;
    if (dmDb) {
        QList<ExpiredCondition> chosen;
        for (int row = 1; row <= grid->Rows(); ++row) {
            if (grid->Cell(ColKind, row).toString() != QLatin1String("Condition"))
                continue;
            ExpiredCondition condition;
            condition.row = grid->Cell(ColId, row).toString().toLongLong();
            condition.creatureId = grid->Cell(ColBeing, row).toInt();
            // Unticked rows are passed too, with remove false, so Process sees every listed
            // condition.
            condition.remove = grid->Cell(ColOk, row).toString() == QLatin1String("1");
            chosen.append(condition);
        }
        ExpiredConditions::Process(*dmDb, chosen);
    }
    grid->SetRows(0);
    // The expiry list, if open, re-reads its rows so removed conditions drop out.
    if (formExpireList)
        formExpireList->ShowCurrentRows();
    close();
}

void TformExpiryUpdate::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}
