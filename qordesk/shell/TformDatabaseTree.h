#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QroDS;
class TDBInspector;
class TDBNavigator;
class TDataSource;
class TTable;
class TtsDBGrid;

// "Game Explorer": every data set of the game under its master, with the path of records that led to
// the chosen one, its records, the current record's fields and its memo and picture fields.
class QORDESK_SHELL_EXPORT TformDatabaseTree : public QWidget
{
    Q_OBJECT
public:
    explicit TformDatabaseTree(QWidget *parent = nullptr);
    ~TformDatabaseTree() override;

    void FormCreate();
    void butCloseClick();
    void butUpdateClick();
    void treeChange(QTreeWidgetItem *node);
    void dsDataChange();
    void gridLevRowChanged(int row);

    // The registry entry a node shows.
    static QroDS *EntryOf(const QTreeWidgetItem *node);

    QTreeWidget *tree = nullptr;
    QPushButton *butClose = nullptr;
    QPushButton *butUpdate = nullptr;
    QTableWidget *gridLev = nullptr;
    TDBNavigator *navigator = nullptr;
    TDBInspector *inspector = nullptr;
    TtsDBGrid *grid = nullptr;
    QSplitter *splitFields = nullptr;
    QTabWidget *pageFields = nullptr;
    TDataSource *ds = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString descriptionOf(const QroDS *entry) const;

    std::unique_ptr<TTable> m_tabExpDef;
    QroDS *m_entry = nullptr;
    bool m_levelReentry = false;
};

extern QORDESK_SHELL_EXPORT TformDatabaseTree *formDatabaseTree;
// Shows the explorer, made once; false without the game's database.
QORDESK_SHELL_EXPORT bool ShowGameExplorerWindow();
