#pragma once

#include "qordesk/campaign/screens/CampaignScreensGlobal.h"

#include <QString>
#include <QWidget>

class QAction;
class QorDBgrid;
class QORtoolbar;
class QorTable;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;
class QWidget;
class TDataSet;
class TDataSource;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

// "Generator Tables": edits the rows of gen_tables. A row's Data lines show as a grid of quantity, hidden
// ID, item and chance, filled from the rule tables of the row's type or as free text; the grid is written
// back into Data when the row is posted, and the cached table is dropped so the next roll reads it again.
class QORDESK_CAMPAIGN_SCREENS_EXPORT TformGenerateTables : public QWidget
{
    Q_OBJECT
public:
    // Grid columns (0-based) and the source categories offered by the type combo, in its order.
    enum GridColumn { colQty = 0, colID = 1, colItem = 2, colChance = 3 };
    static const QStringList sourceTypes;

    explicit TformGenerateTables(QWidget *parent = nullptr);
    ~TformGenerateTables() override;

    void dbCmbDataSourceChange();
    // The items offered are those of the type chosen in cmbTabType (every item while none is chosen).
    void cmbTabTypeChange();
    void tabGenTablesAfterScroll();
    void tabGenTablesBeforePost();
    void gridCellEdit();
    void butAddClick();
    void butRemoveClick();
    void butAddToCurrentClick();
    void butAddUpdateClick();
    void butUpdateClick();
    void butTestClick();
    void butCopyClick();
    void butSetColumnsClick();
    void QorDBgrid1DblClick();

    // The Data text the grid stands for: one "chance:qty:id:item" line per row, in display order.
    QString GridData() const;
    bool GridChanged() const { return m_gridChanged; }

    QorTable *tabGenTables = nullptr;
    TDataSource *dsGenTables = nullptr;
    QORtoolbar *tbTabGroup = nullptr;
    TDBNavigator *navigator = nullptr;
    TDBEdit *DBEdit1 = nullptr;
    TDBComboBox *dbCmbDataSource = nullptr;
    QPushButton *butCopy = nullptr;
    QTabWidget *pages = nullptr;
    QorDBgrid *QorDBgrid1 = nullptr;
    QWidget *panSrc = nullptr;
    QorDBgrid *gridSrc = nullptr;
    QORtoolbar *tbSrc = nullptr;
    TDBLookupComboBox *cmbTabType = nullptr;
    // The toolbar's place of the item-type list, shown only for items.
    QAction *cmbTabTypeAction = nullptr;
    // The window's own items list, so a type chosen here leaves the Items window's list alone.
    QorTable *tabSrcItems = nullptr;
    TDataSource *dsSrcItems = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butRemove = nullptr;
    QPushButton *butAddToCurrent = nullptr;
    QPushButton *butTest = nullptr;
    QPushButton *butAddUpdate = nullptr;
    QPushButton *butAddTable = nullptr;
    TDBEdit *DBEdit2 = nullptr;
    QPushButton *butUpdate = nullptr;
    QTableWidget *grid = nullptr;
    TDBMemo *dbMemo = nullptr;
    TDBLookupComboBox *cmbSource = nullptr;
    TDBComboBox *dbCmbDescField = nullptr;
    QPushButton *butSetColumns = nullptr;
    TDBMemo *edColumns = nullptr;
    TDBComboBox *DBComboBox1 = nullptr;

private:
    void MarkModified();
    // Puts a row below the current one (the first row of an empty grid), fills it and makes it current.
    void insertRow(const QString &chance, const QString &id, const QString &item);
    void setCell(int row, int column, const QString &text);
    // An edited cell of a field that ":" would split is put back as it was; true when it was refused.
    bool refuseFieldSeparator(QTableWidgetItem *item);
    // Remembers a cell's text as the one a refused edit goes back to.
    void keepAccepted(QTableWidgetItem *item);
    // A chance typed below zero is kept (the rolls read it so) with a word on screen.
    void warnOfNegativeChance(const QTableWidgetItem *item) const;
    QString cell(int row, int column) const;
    // The source's current record's key and name; empty without a source.
    QString sourceText(const QString &fieldName) const;
    TDataSet *sourceDataSet() const;

    QString m_sourceKeyField;
    QString m_sourceNameField;
    bool m_gridChanged = false;
    bool m_loading = false;
};
