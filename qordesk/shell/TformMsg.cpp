/*
 * Keeps a growing list of text lines in a table window, which the rest of the program reaches
 * through LogToWindow and the formMsg pointer. LogToWindow creates the window on first use.
 * AddLine trims the oldest rows to the limit read from the "Max Msg " field, appends the line,
 * scrolls to it and shows the window. With "Popup " ticked it also brings the window forward: it
 * raises the floating window, or switches the action window's tab to the log's sheet when docked.
 * Closing the window hands it to ScreenService and clears formMsg, so the next line builds a new
 * window.
 */
#include "qordesk/shell/TformMsg.h"

#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Set only by LogToWindow; cleared by closeEvent and by the destructor, each only when it points
// at the window concerned.
TformMsg *formMsg = nullptr;

namespace {

// Table columns; AddLine fills only MessageColumn, and the time column stays hidden.
enum Column { TimeColumn, MessageColumn };

} // namespace

TformMsg::TformMsg(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("formMsg"));
    setWindowTitle(QStringLiteral("Log"));
    resize(671, 165);
    // A line pops the log up in view without taking the keyboard from the window the user works in, nor
    // making the log the window that the next one opens from.
    setAttribute(Qt::WA_ShowWithoutActivating);

    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({ QStringLiteral("Time"), QStringLiteral("Log Message") });
    // Lines and the clipboard copy read only the message column, so the hidden time column never
    // reaches them.
    grid->setColumnHidden(TimeColumn, true);
    grid->setColumnWidth(TimeColumn, 76);
    grid->setColumnWidth(MessageColumn, 622);
    // The message takes the grid's width whenever the grid is laid out, shown or not.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(true);
    grid->verticalHeader()->setDefaultSectionSize(30);
    // Rows start 30 pixels high, and the user may drag them taller to read wrapped lines.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    tbTabGroup = new QORtoolbar(this);
    tbTabGroup->setObjectName(QStringLiteral("tbTabGroup"));
    tbTabGroup->addButton(QStringLiteral("Close"));
    tbTabGroup->addButton(QStringLiteral("Dock"));
    tbTabGroup->addButton(QStringLiteral("Report:Groups.htm"))->setVisible(false);
    tbTabGroup->addButton(QStringLiteral("Help:tutorial/tutorial.html"));
    tbTabGroup->addWidget(new QLabel(QStringLiteral(" Game Log "), tbTabGroup));
    tbClearLog = tbTabGroup->addAction(QStringLiteral("Clear"));
    tbClearLog->setObjectName(QStringLiteral("tbClearLog"));
    tbClearLog->setToolTip(QStringLiteral("Clear the log"));
    tbCopyClipBrd = tbTabGroup->addAction(QStringLiteral("Copy"));
    tbCopyClipBrd->setObjectName(QStringLiteral("tbCopyClipBrd"));
    tbCopyClipBrd->setToolTip(QStringLiteral("Copy to Clipboard"));
    chkStayOnTop = new QCheckBox(QStringLiteral("Stay On Top"), tbTabGroup);
    chkStayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    chkStayOnTop->setChecked(true);
    tbTabGroup->addWidget(chkStayOnTop);
    chkPopup = new QCheckBox(QStringLiteral("Popup "), tbTabGroup);
    chkPopup->setObjectName(QStringLiteral("chkPopup"));
    chkPopup->setChecked(true);
    tbTabGroup->addWidget(chkPopup);
    tbTabGroup->addWidget(new QLabel(QStringLiteral("Max Msg "), tbTabGroup));
    // Read afresh on each AddLine through MaxLines, so a new number takes effect with the next
    // line.
    edMaxLines = new QLineEdit(QStringLiteral("100"), tbTabGroup);
    edMaxLines->setObjectName(QStringLiteral("edMaxLines"));
    edMaxLines->setMaximumWidth(50);
    tbTabGroup->addWidget(edMaxLines);

    // Clear goes through GenericButton, which recognises it by pointer; every other action
    // GenericButton receives goes to manager when it is set.
    connect(tbClearLog, &QAction::triggered, this, [this] { GenericButton(tbClearLog); });
    connect(tbCopyClipBrd, &QAction::triggered, this, &TformMsg::tbCopyClipBrdClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbTabGroup);
    layout->addWidget(grid, 1);
    WindowKeeper::bindStaysOnTopBox(*this, *chkStayOnTop);
}

TformMsg::~TformMsg()
{
    // When a second log window is destroyed, the global keeps pointing at the first.
    if (formMsg == this)
        formMsg = nullptr;
}

int TformMsg::MaxLines() const
{
    bool number = false;
    // Blanks around the number are dropped; text that is not a whole number counts as 0. Examples:
    // " 150 " gives 150, while "abc", "5" and "-3" all give 20.
    const int typed = edMaxLines->text().trimmed().toInt(&number);
    return qMax(minimumMaxLines, number ? typed : 0);
}

void TformMsg::AddLine(const QString &text)
{
    // The oldest lines go down to the limit before the new one joins, so a full log holds one more.
    const int keep = MaxLines();
    // Example with the limit at 20: 25 rows lose the oldest 5, leaving 20, and the new line makes
    // 21; with 20 rows none are removed.
    if (grid->rowCount() > keep)
        for (int surplus = grid->rowCount() - keep; surplus > 0; --surplus)
            grid->removeRow(0);
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, MessageColumn, new QTableWidgetItem(text));
    // The new row becomes current and is scrolled into view, so the newest line is the one the
    // user sees.
    grid->setCurrentCell(row, MessageColumn);
    grid->scrollToItem(grid->item(row, MessageColumn));
    // The window shows with every line even when "Popup " is off; that box only decides whether
    // the window comes forward.
    show();
    if (chkPopup->isChecked())
        comeForward();
}

void TformMsg::comeForward()
{
    // Without a parent the log floats, and raising it is enough.
    if (!parentWidget()) {
        raise();
        // A line that comes while a message box waits (the same failure's) leaves the box in reach.
        WindowKeeper::keepAnswerInReach(*this);
        return;
    }
    // Docked: show its sheet when it sits in the action window's pages.
    const EncounterServices::ActionExecuteScreen *actions = EncounterServices::ActionExecute();
    // ActionExecute may give null; the sheet is switched only when the log's parent is one of that
    // tab widget's pages.
    QTabWidget *page = actions ? actions->Page() : nullptr;
    if (page && page->indexOf(parentWidget()) >= 0)
        page->setCurrentWidget(parentWidget());
}

QStringList TformMsg::Lines() const
{
    QStringList lines;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, MessageColumn);
        // A row without an item gives an empty string, so the list keeps one entry per row.
        lines.append(item ? item->text() : QString());
    }
    return lines;
}

void TformMsg::GenericButton(QAction *button)
{
    // setRowCount(0) drops every row together with its item.
    if (button == tbClearLog)
        grid->setRowCount(0);
    else if (manager)
        manager->HandleToolbarButton(button);
}

void TformMsg::tbCopyClipBrdClick()
{
    QString text;
    for (const QString &line : Lines())
        text += line + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

void TformMsg::closeEvent(QCloseEvent *event)
{
    ScreenService::CloseAction action = ScreenService::CloseAction::None;
    TformMsg *self = this;
    // The close goes to ScreenService first, with the action starting at None and this window as
    // the screen.
    ScreenService::CloseScreen(action, self);
    // Clearing formMsg here means the next line makes a new window rather than reusing this one.
    if (formMsg == this)
        formMsg = nullptr;
    // The close is always accepted.
    event->accept();
}

void LogToWindow(const QString &text)
{
    if (!formMsg)
        formMsg = new TformMsg;
    formMsg->AddLine(text);
}
