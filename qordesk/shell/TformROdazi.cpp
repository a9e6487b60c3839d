/*
 * Builds a window that attaches an ODBC data source under one fixed connection name, lists its
 * tables, runs SQL typed or picked from that list, and hands a script to the manager. Showing the
 * window ticks Active and connects. runQuery copies every answered row into the OutsideRows store.
 * The store's query feeds the grid through dsROdazi, and the grid is then re-initialised. Closing
 * the window or unticking Active empties the rows and closes the connection, but the connection
 * stays registered under ConnectionName, so a later connect reuses it. The destructor detaches the
 * grid and the data source from the rows before the rows are destroyed.
 */
#include "qordesk/shell/TformROdazi.h"

#include "platform/db/TDataSource.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/OutsideRows.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/ScreenService.h"
#include "qorparts/QORtoolbar.h"
#include "qorparts/QorDBgrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString odbcDriver = QStringLiteral("QODBC");

// The starting text of the script page reads the data set registered as "ROdazi" row by row and
// expects a Name column, so it lists names only after a query has filled the rows.
const char *sampleScript = "// Shows the Name of every row of the outside data source.\n"
                           "var q = getDbTable(\"ROdazi\");\n"
                           "var s = \"\";\n"
                           "if (q) {\n"
                           "  q.First();\n"
                           "  while (!q.Eof) {\n"
                           "    s = s + q.FieldValue(\"Name\") + \"\\n\";\n"
                           "    q.Next();\n"
                           "  }\n"
                           "}\n"
                           "Message(s);";

// Puts content on a new page where it takes all spare height, with the optional widget beneath it
// held at the left edge; the page has no parent until addTab takes it.
QWidget *pageWith(QWidget *content, QWidget *below = nullptr)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(content, 1);
    if (below)
        layout->addWidget(below, 0, Qt::AlignLeft);
    return page;
}

} // namespace

TformROdazi::TformROdazi(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formROdazi"));
    setWindowTitle(QStringLiteral("ROdazi Connection"));
    resize(579, 409);
    auto *layout = new QVBoxLayout(this);
    tbTabGroup = new QORtoolbar(this);
    tbTabGroup->setObjectName(QStringLiteral("tbTabGroup"));
    for (const QString &caption :
        { QStringLiteral("Close"), QStringLiteral("Dock"), QStringLiteral("Help:tutorial/tutorial.html") })
        tbTabGroup->addButton(caption);
    tbTabGroup->addWidget(new QLabel(QStringLiteral(" ROdazi Connection   "), tbTabGroup));
    chkActive = new QCheckBox(QStringLiteral("Active"), tbTabGroup);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    tbTabGroup->addWidget(chkActive);
    tbTabGroup->addWidget(new QLabel(QStringLiteral("ODBC DSN:  "), tbTabGroup));
    edODBCdsn = new QLineEdit(QStringLiteral("ROdazi"), tbTabGroup);
    edODBCdsn->setObjectName(QStringLiteral("edODBCdsn"));
    // The connection always uses the design's data source name; a box that took typing would promise more.
    edODBCdsn->setReadOnly(true);
    tbTabGroup->addWidget(edODBCdsn);
    layout->addWidget(tbTabGroup);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    // The splitter holds the tabs above the grid, so the user can trade space between query input
    // and answered rows.
    auto *splt = new QSplitter(Qt::Vertical, this);
    splt->setObjectName(QStringLiteral("splt"));
    PageControl1 = new QTabWidget(splt);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lstTables = new QListWidget;
    lstTables->setObjectName(QStringLiteral("lstTables"));
    auto *tabTable = new QWidget;
    tabTable->setObjectName(QStringLiteral("tabTable"));
    auto *tablesLayout = new QHBoxLayout(tabTable);
    auto *hint = new QLabel(QStringLiteral("\n\n  Click to select  "), tabTable);
    hint->setObjectName(QStringLiteral("lblTablesHint"));
    tablesLayout->addWidget(hint, 0, Qt::AlignTop);
    tablesLayout->addWidget(lstTables, 1);
    PageControl1->addTab(tabTable, QStringLiteral("Tables"));
    memoQuery = new QPlainTextEdit;
    memoQuery->setObjectName(QStringLiteral("memoQuery"));
    butQueryExecute = new QPushButton(QStringLiteral("Do Query"));
    butQueryExecute->setObjectName(QStringLiteral("butQueryExecute"));
    PageControl1->addTab(pageWith(memoQuery, butQueryExecute), QStringLiteral("Query"));
    memoScript = new QPlainTextEdit(QString::fromLatin1(sampleScript));
    memoScript->setObjectName(QStringLiteral("memoScript"));
    butExecuteScript = new QPushButton(QStringLiteral("Do Script"));
    butExecuteScript->setObjectName(QStringLiteral("butExecuteScript"));
    PageControl1->addTab(pageWith(memoScript, butExecuteScript), QStringLiteral("Execute Script"));
    // The rows must exist before the data source is pointed at their query; the grid reads them
    // only through dsROdazi.
    m_rows = std::make_unique<OutsideRows>(QStringLiteral("ROdazi"));
    dsROdazi = new TDataSource(this);
    dsROdazi->setObjectName(QStringLiteral("dsROdazi"));
    dsROdazi->SetDataSet(&m_rows->Query());
    grd = new QorDBgrid(splt);
    grd->setObjectName(QStringLiteral("grd"));
    grd->SetCellSelectMode(false);
    grd->SetDataSource(dsROdazi);
    layout->addWidget(splt, 1);

    connect(chkActive, &QCheckBox::clicked, this, &TformROdazi::chkActiveClick);
    connect(lstTables, &QListWidget::itemClicked, this, &TformROdazi::lstTablesClick);
    connect(butQueryExecute, &QPushButton::clicked, this, &TformROdazi::butQueryExecuteClick);
    connect(butExecuteScript, &QPushButton::clicked, this, &TformROdazi::butExecuteScriptClick);
}

TformROdazi::~TformROdazi()
{
    // This does something only when the connection was ever registered, so a window that never
    // connected is destroyed without touching the SQL module.
    disconnectSource();
    // The rows go before the window's children: nothing may show them after.
    grd->SetDataSource(nullptr);
    dsROdazi->SetDataSet(nullptr);
}

// Doubling each double quote keeps the name a single quoted identifier: a table named a"b gives
// select * from "a""b".
QString TformROdazi::TableQuery(const QString &tableName)
{
    QString quoted = tableName;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("select * from \"%1\"").arg(quoted);
}

void TformROdazi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing reconnects. Ticking the box from code emits no clicked signal, so the handler
    // is called directly.
    chkActive->setChecked(true);
    chkActiveClick();
}

void TformROdazi::closeEvent(QCloseEvent *event)
{
    // The connection is closed before the screen service acts on the window with the Free action.
    disconnectSource();
    ScreenService::CloseAction action = ScreenService::CloseAction::Free;
    QWidget *self = this;
    ScreenService::CloseScreen(action, self);
    event->accept();
}

void TformROdazi::chkActiveClick()
{
    if (!chkActive->isChecked()) {
        disconnectSource();
        return;
    }
    // Without the QODBC plugin the box is unticked again, so its state matches the absent
    // connection.
    if (!QSqlDatabase::isDriverAvailable(odbcDriver)) {
        lblStatus->setText(QStringLiteral("The ODBC driver for Qt is not installed (on Debian the package "
                                          "libqt6sql6-odbc), so no outside data source can be attached."));
        chkActive->setChecked(false);
        return;
    }
    // The connection is registered once per name and reused afterwards. Passing false keeps
    // database() from opening it, so the open below is the one place that reports an error.
    QSqlDatabase database = QSqlDatabase::contains(ConnectionName())
        ? QSqlDatabase::database(ConnectionName(), false)
        : QSqlDatabase::addDatabase(odbcDriver, ConnectionName());
    // The design's data source name; the edit box only shows it.
    database.setDatabaseName(QStringLiteral("ROdazi"));
    // An already open connection is kept as it is. A failed open leaves the connection registered
    // but closed and unticks Active.
    if (!database.isOpen() && !database.open()) {
        lblStatus->setText(
            QStringLiteral("Cannot connect to \"ROdazi\": %1").arg(database.lastError().text()));
        chkActive->setChecked(false);
        return;
    }
    lblStatus->setText(QStringLiteral("Connected to \"ROdazi\"."));
    dbROdaziAfterConnect();
}

void TformROdazi::dbROdaziAfterConnect()
{
    lstTables->clear();
    // Only user tables are listed, not views or system tables.
    lstTables->addItems(QSqlDatabase::database(ConnectionName(), false).tables(QSql::Tables));
}

void TformROdazi::lstTablesClick()
{
    // A click that leaves no current item does nothing.
    if (QListWidgetItem *item = lstTables->currentItem())
        runQuery(TableQuery(item->text()));
}

void TformROdazi::butQueryExecuteClick()
{
    runQuery(memoQuery->toPlainText());
}

void TformROdazi::runQuery(const QString &sql)
{
    // Typed queries need the same guard as table clicks, because the Query tab is reachable while
    // Active is off.
    if (!QSqlDatabase::contains(ConnectionName())
        || !QSqlDatabase::database(ConnectionName(), false).isOpen()) {
        Dialogs::error(QStringLiteral("The data source \"ROdazi\" is not connected."));
        return;
    }
    QSqlQuery query(QSqlDatabase::database(ConnectionName(), false));
    // The rows are read once, in order, into memory, so the driver need not keep them for
    // scrolling back.
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        Dialogs::error(query.lastError().text());
        return;
    }
    QStringList columns;
    const QSqlRecord record = query.record();
    // Column names come from the answer's record, so any SELECT, whatever its columns, can fill
    // the rows.
    for (int c = 0; c < record.count(); ++c)
        columns.append(record.fieldName(c));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row.append(query.value(c));
        rows.append(row);
    }
    // Replace swaps in the whole copy. The grid is re-initialised afterwards because the columns
    // may differ from the previous query's.
    m_rows->Replace(columns, rows);
    grd->reInit();
}

void TformROdazi::butExecuteScriptClick()
{
    // Nothing runs when no manager is set.
    if (manager)
        manager->EvaluateExpression(memoScript->toPlainText());
}

void TformROdazi::disconnectSource()
{
    if (!QSqlDatabase::contains(ConnectionName()))
        return;
    // The rows are cleared before the connection closes, so the grid keeps nothing from a closed
    // source.
    m_rows->Clear();
    QSqlDatabase::database(ConnectionName(), false).close();
}
