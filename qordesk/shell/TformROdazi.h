#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;
class QTableView;
class QORtoolbar;

// An outside ODBC data source beside the game database: its tables browsed, SQL run against it, and a
// script run that reads it. Without the system's ODBC driver for Qt the window says so.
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
    QTableView *grd = nullptr;
    QSqlQueryModel *qryROdazi = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runQuery(const QString &sql);
    void disconnectSource();
};
