#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class OutsideRows;
class QORtoolbar;
class QTabWidget;
class QorDBgrid;
class TDataSource;

// An outside ODBC data source beside the game database: its tables browsed, SQL run against it, and a
// script run that reads it; the rows a query answered are the data set the scripts know as "ROdazi".
// Without the system's ODBC driver for Qt the window says so.
class QORDESK_SHELL_EXPORT TformROdazi : public QWidget
{
    Q_OBJECT
public:
    explicit TformROdazi(QWidget *parent = nullptr);
    ~TformROdazi() override;

    static QString ConnectionName() { return QStringLiteral("dbROdazi"); }
    // The statement that shows a whole table, its name quoted.
    static QString TableQuery(const QString &tableName);

    void chkActiveClick();
    void dbROdaziAfterConnect();
    void lstTablesClick();
    void butQueryExecuteClick();
    void butExecuteScriptClick();

    QORtoolbar *tbTabGroup = nullptr;
    QCheckBox *chkActive = nullptr;
    QLineEdit *edODBCdsn = nullptr;
    QLabel *lblStatus = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QListWidget *lstTables = nullptr;
    QPlainTextEdit *memoQuery = nullptr;
    QPushButton *butQueryExecute = nullptr;
    QPlainTextEdit *memoScript = nullptr;
    QPushButton *butExecuteScript = nullptr;
    QorDBgrid *grd = nullptr;
    TDataSource *dsROdazi = nullptr;
    // The answered rows; the query over them is registered under "ROdazi".
    OutsideRows &Rows() { return *m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runQuery(const QString &sql);
    void disconnectSource();

    std::unique_ptr<OutsideRows> m_rows;
};
