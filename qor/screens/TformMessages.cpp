/*
 * Builds the chat window: a send panel with recipient radio buttons, and a splitter holding the
 * message being written, the grid of messages received and an expanded view of the selected
 * message. butSendClick picks the recipient and passes the text through to the network engine.
 * ShowChatMessage adds each incoming packet as a grid row and keeps a running character count, so
 * that the row count and the total size stay within the limits set in the header. Selecting a row
 * fills the expanded view, and the checkbox shows or hides that view.
 */
#include "qor/screens/TformMessages.h"

#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

TformMessages::TformMessages(TformConfig *config)
    : configWindow(config)
{
    setObjectName(QStringLiteral("formMessages"));
    setWindowTitle(QStringLiteral("Send Message"));
    resize(519, 363);

    auto *panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    // The fixed height keeps the send panel from growing with the window; the splitter gets the
    // stretch instead.
    panel3->setFixedHeight(57);
    butSend = new QPushButton(QStringLiteral("Send"), panel3);
    butSend->setObjectName(QStringLiteral("butSend"));
    auto *groupBox1 = new QGroupBox(QStringLiteral("Send Message To : "), panel3);
    groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    radMessDM = new QRadioButton(QStringLiteral("DM"), groupBox1);
    radMessDM->setObjectName(QStringLiteral("radMessDM"));
    radMessSelected = new QRadioButton(QStringLiteral("Selected Player"), groupBox1);
    radMessSelected->setObjectName(QStringLiteral("radMessSelected"));
    radMessAll = new QRadioButton(QStringLiteral("All"), groupBox1);
    radMessAll->setObjectName(QStringLiteral("radMessAll"));
    auto *radios = new QHBoxLayout(groupBox1);
    radios->setContentsMargins(4, 0, 4, 0);
    radios->addWidget(radMessDM);
    radios->addWidget(radMessSelected);
    radios->addWidget(radMessAll);
    chkExpanded = new QCheckBox(QStringLiteral("Expanded Message"), panel3);
    chkExpanded->setObjectName(QStringLiteral("chkExpanded"));
    auto *label3 = new QLabel(QStringLiteral("Send message:"), panel3);
    label3->setObjectName(QStringLiteral("Label3"));
    auto *top = new QHBoxLayout(panel3);
    top->setContentsMargins(2, 2, 2, 2);
    auto *left = new QVBoxLayout;
    left->addWidget(butSend);
    left->addWidget(label3);
    top->addLayout(left);
    top->addWidget(groupBox1, 1);
    top->addWidget(chkExpanded);

    memoMessage = new QPlainTextEdit(this);
    memoMessage->setObjectName(QStringLiteral("memoMessage"));
    // Starts with no rows and three columns: type, player and message.
    gridMessage = new QTableWidget(0, 3, this);
    gridMessage->setObjectName(QStringLiteral("gridMessage"));
    gridMessage->setHorizontalHeaderLabels(
        { QStringLiteral("Type"), QStringLiteral("Player"), QStringLiteral("Message") });
    gridMessage->setColumnWidth(0, 57);
    gridMessage->setColumnWidth(1, 47);
    gridMessage->setColumnWidth(2, 483);
    gridMessage->verticalHeader()->setDefaultSectionSize(18);
    // The grid is read-only and selects one whole row at a time.
    gridMessage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridMessage->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridMessage->setSelectionMode(QAbstractItemView::SingleSelection);

    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    edExpandType = new QLineEdit(panBottom);
    edExpandType->setObjectName(QStringLiteral("edExpandType"));
    edExpandType->setReadOnly(true);
    edExpandPlayer = new QLineEdit(panBottom);
    edExpandPlayer->setObjectName(QStringLiteral("edExpandPlayer"));
    edExpandPlayer->setReadOnly(true);
    memoExpanded = new QPlainTextEdit(panBottom);
    memoExpanded->setObjectName(QStringLiteral("memoExpanded"));
    memoExpanded->setReadOnly(true);
    memoExpanded->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *bottom = new QVBoxLayout(panBottom);
    bottom->setContentsMargins(2, 2, 2, 2);
    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Type"), panBottom));
    fields->addWidget(edExpandType);
    fields->addWidget(new QLabel(QStringLiteral("Player"), panBottom));
    fields->addWidget(edExpandPlayer);
    bottom->addLayout(fields);
    bottom->addWidget(memoExpanded);

    spltMessage = new QSplitter(Qt::Vertical, this);
    spltMessage->setObjectName(QStringLiteral("spltMessage"));
    spltMessage->addWidget(memoMessage);
    spltMessage->addWidget(gridMessage);
    spltMessage->addWidget(panBottom);
    // Starting heights of the three splitter panes: the message being written, the grid and the
    // expanded view.
    spltMessage->setSizes({ 48, 200, 88 });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel3);
    layout->addWidget(spltMessage, 1);

    connect(butSend, &QPushButton::clicked, this, &TformMessages::butSendClick);
    // clicked fires only on the user's click, so the expanded view's visibility changes only then.
    connect(chkExpanded, &QCheckBox::clicked, this, &TformMessages::chkExpandedClick);
    // currentCellChanged also fires when moving between columns of the same row; comparing rows
    // skips those moves. The first selection comes with a previous row of -1.
    connect(gridMessage, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            gridMessageRowChanged(row);
    });
}

// When no radio button is checked, the recipient stays empty and the message is still sent with
// it.
void TformMessages::butSendClick()
{
    QString recipient;
    if (radMessDM->isChecked())
        recipient = QStringLiteral("DM");
    else if (radMessSelected->isChecked())
        recipient = QStringLiteral("Player");
    else if (radMessAll->isChecked())
        recipient = QStringLiteral("All");
    SendChatMessage(recipient, memoMessage->toPlainText());
}

void TformMessages::SendChatMessage(const QString &recipient, const QString &text)
{
    configWindow->network()->engine()->SendChatMessage(recipient, text);
}

void TformMessages::ShowChatMessage(const MessagePacket &packet)
{
    // A flood of frames, shown or not, must not grow the window without end: a long message is cut and
    // the oldest rows go.
    QString text = packet.payloadText();
    if (text.size() > maxShownCharacters) {
        // Example: a 20000-character text keeps 16384 characters and gets a note saying 3616 more
        // are not shown. The note's own characters count in the size below.
        const qsizetype cut = text.size() - maxShownCharacters;
        text.truncate(maxShownCharacters);
        text += QStringLiteral("\n[%1 more characters not shown]").arg(cut);
    }
    // Type and name are cut to the same length, without a note.
    const QString type = packet.type.left(maxShownCharacters);
    const QString name = packet.name.left(maxShownCharacters);
    // Counts the characters of the three cells as they will be stored, which is what dropOldestRow
    // subtracts again.
    const qsizetype size = type.size() + name.size() + text.size();
    // Drops rows from the top until one more row fits under maxKeptRows and the new size fits
    // under maxKeptCharacters. Example: with 500 rows kept, one row goes, leaving 499 before the
    // new one is added. The check for rows left stops the loop on an empty grid.
    while (gridMessage->rowCount() > 0
        && (gridMessage->rowCount() >= maxKeptRows || m_keptCharacters + size > maxKeptCharacters))
        dropOldestRow();
    const int row = gridMessage->rowCount();
    gridMessage->setRowCount(row + 1);
    // Items show their text as it is: nothing from the network is read as markup.
    gridMessage->setItem(row, 0, new QTableWidgetItem(type));
    gridMessage->setItem(row, 1, new QTableWidgetItem(name));
    gridMessage->setItem(row, 2, new QTableWidgetItem(text));
    m_keptCharacters += size;
    // Making the new row current fires currentCellChanged, so the expanded view shows the newest
    // message.
    gridMessage->setCurrentCell(row, 0);
    // Whether the new message brings this window forward is decided by the config window.
    if (configWindow->showsNewMessages())
        configWindow->showDocked(this);
}

void TformMessages::dropOldestRow()
{
    // Subtracts each cell's length before the row goes, so m_keptCharacters stays equal to the
    // characters held in the grid; missing cells add nothing.
    for (int column = 0; column < gridMessage->columnCount(); ++column) {
        if (const QTableWidgetItem *item = gridMessage->item(0, column))
            m_keptCharacters -= item->text().size();
    }
    gridMessage->removeRow(0);
}

void TformMessages::gridMessageRowChanged(int row)
{
    // A row without an item, such as -1 when the grid has no current row, gives empty text, so the
    // expanded fields are cleared.
    const auto cell = [this, row](int column) {
        const QTableWidgetItem *item = gridMessage->item(row, column);
        return item ? item->text() : QString();
    };
    edExpandType->setText(cell(0));
    edExpandPlayer->setText(cell(1));
    memoExpanded->setPlainText(cell(2));
}

void TformMessages::chkExpandedClick()
{
    panBottom->setVisible(chkExpanded->isChecked());
}
