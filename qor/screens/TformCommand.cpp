/*
 * Builds the Command window: a send row with an editable command box, a history grid and a result
 * pane in a vertical splitter. Sending a command adds a grid row tagged with the ticket the engine
 * returns for it. HandleCommandReturn, wired to the engine's commandAnswered by the configuration
 * window, finds that row by its ticket and fills its hidden result cell. Selecting a row shows
 * that cell's text in the pane.
 */
#include "qor/screens/TformCommand.h"

#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The result column stays hidden; its text is seen only through memoResult.
constexpr int resultColumn = 3;
// The ticket is stored on the ID item under a role of its own, so it travels with the row without
// being displayed.
constexpr int ticketRole = Qt::UserRole + 1;

} // namespace

TformCommand::TformCommand(TformConfig *config)
    : configWindow(config)
{
    setObjectName(QStringLiteral("formCommand"));
    setWindowTitle(QStringLiteral("Command"));
    resize(450, 326);

    auto *panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFixedHeight(73);
    butSendCommand = new QPushButton(QStringLiteral("Send"), panel3);
    butSendCommand->setObjectName(QStringLiteral("butSendCommand"));
    cmbCommand = new QComboBox(panel3);
    cmbCommand->setObjectName(QStringLiteral("cmbCommand"));
    cmbCommand->setEditable(true);
    cmbCommand->addItems({ QStringLiteral("GetPlayerList"), QStringLiteral("GetCurrentCreatureList") });
    auto *groupBox1 = new QGroupBox(QStringLiteral("Show in DropDown List "), panel3);
    groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    radCmdAvail = new QRadioButton(QStringLiteral("Available cmds"), groupBox1);
    radCmdAvail->setObjectName(QStringLiteral("radCmdAvail"));
    radCmdAvail->setChecked(true);
    radCmdHistory = new QRadioButton(QStringLiteral("History"), groupBox1);
    radCmdHistory->setObjectName(QStringLiteral("radCmdHistory"));
    auto *radios = new QVBoxLayout(groupBox1);
    radios->setContentsMargins(4, 0, 4, 0);
    radios->addWidget(radCmdAvail);
    radios->addWidget(radCmdHistory);
    auto *label3 = new QLabel(QStringLiteral("Result:"), panel3);
    label3->setObjectName(QStringLiteral("Label3"));
    auto *top = new QHBoxLayout(panel3);
    top->setContentsMargins(2, 2, 2, 2);
    auto *left = new QVBoxLayout;
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(butSendCommand);
    sendRow->addWidget(cmbCommand, 1);
    left->addLayout(sendRow);
    left->addWidget(label3);
    top->addLayout(left, 1);
    top->addWidget(groupBox1);

    grid = new QTableWidget(0, 4, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({ QStringLiteral("ID"), QStringLiteral("Time"), QStringLiteral("Command"),
        QStringLiteral("Result") });
    grid->setColumnWidth(0, 43);
    grid->setColumnWidth(1, 141);
    grid->setColumnWidth(2, 338);
    grid->setColumnWidth(3, 124);
    // The answers stay in the grid's model even though the column is hidden, which lets
    // gridRowChanged read them back.
    grid->setColumnHidden(resultColumn, true);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    memoResult = new QPlainTextEdit(this);
    memoResult->setObjectName(QStringLiteral("memoResult"));
    memoResult->setReadOnly(true);
    memoResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("spltMessage"));
    splitter->addWidget(grid);
    splitter->addWidget(memoResult);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel3);
    layout->addWidget(splitter, 1);

    connect(butSendCommand, &QPushButton::clicked, this, &TformCommand::butSendCmdClick);
    // currentCellChanged also fires when only the column changes within a row, so the pane is
    // refreshed only on a real row change.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            gridRowChanged(row);
    });
}

void TformCommand::butSendCmdClick()
{
    NetworkEngine *engine = configWindow->network()->engine();
    const QString command = cmbCommand->currentText();
    // The new row's index is the current count. The first command gets row 0 and shows "1" as its
    // ID.
    const int row = grid->rowCount();
    // The row exists before the command goes out, so a synchronous answer finds its own row.
    grid->setRowCount(row + 1);
    // The ticket is what ties the answer to this row; the id shown in the ID column is only the
    // row number.
    const int ticket = engine->sendCommand(command);
    auto *number = new QTableWidgetItem(QString::number(row + 1));
    number->setData(ticketRole, ticket);
    grid->setItem(row, 0, number);
    grid->setItem(row, 1,
        new QTableWidgetItem(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))));
    grid->setItem(row, 2, new QTableWidgetItem(command));
    // An empty result item is created now because HandleCommandReturn writes into the existing
    // item and expects one there.
    grid->setItem(row, resultColumn, new QTableWidgetItem(QString()));
    // Selecting the new row triggers gridRowChanged, which clears the pane to the row's
    // still-empty result.
    grid->setCurrentCell(row, 0);
    // In synchronous mode the method blocks until this ticket's answer has arrived and been
    // written into its row.
    if (engine->syncMode())
        engine->waitForAnswer(ticket);
}

void TformCommand::HandleCommandReturn(int ticket, const QString &result, int id)
{
    // lastId and lastResult take every answer, even one whose ticket matches no row.
    lastId = id;
    lastResult = result;
    // Rows are searched from the newest back; a ticket found in no row leaves the grid and the
    // pane unchanged.
    for (int row = grid->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *number = grid->item(row, 0);
        if (!number || number->data(ticketRole).toInt() != ticket)
            continue;
        grid->item(row, resultColumn)->setText(result);
        // The pane changes only when the answered row is the selected one; otherwise the answer
        // appears when that row is picked.
        if (grid->currentRow() == row)
            memoResult->setPlainText(result);
        return;
    }
}

void TformCommand::gridRowChanged(int row)
{
    const QTableWidgetItem *item = grid->item(row, resultColumn);
    // A row of -1 after the selection is cleared, or a row without a result item, leaves the pane
    // empty.
    memoResult->setPlainText(item ? item->text() : QString());
}
