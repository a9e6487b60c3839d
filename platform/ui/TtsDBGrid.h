#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/db/DataSetTypes.h"
#include "platform/ui/TtsCustomGrid.h"

#include <QList>
#include <memory>

class DataSetTableModel;
class TDataSet;
class TDataSource;
class TField;

// The data-aware grid: the rows of a data source's data set, one column per field (the columns the
// screen set up, or every visible field when it set none). The current row and the data set's cursor
// follow each other; editing a cell edits the field of the current record, and leaving the row posts
// it. Selected rows are kept as bookmarks, in the order they were selected, across refreshes.
class PLATFORM_UI_EXPORT TtsDBGrid : public TtsCustomGrid
{
    Q_OBJECT
public:
    explicit TtsDBGrid(QWidget *parent = nullptr);
    ~TtsDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *dataSource);
    TDataSet *DataSet() const;
    // The field a column shows, or none.
    TField *ColField(int col) const;

    // Rows are appended by moving down from the last row (in edit mode).
    bool AutoInsert() const { return m_autoInsert; }
    void SetAutoInsert(bool on) { m_autoInsert = on; }

    // The current row moves the data set's cursor.
    void SetCurrentDataRow(int row) override;
    TBookmark CurrentDataBookmark() const;
    void SetCurrentDataBookmark(const TBookmark &bookmark);
    // The row of a bookmarked record in the view, 0 when it is not in it.
    int RowOfBookmark(const TBookmark &bookmark) const;
    TBookmark BookmarkOfRow(int row) const;

    // The selected rows' bookmarks, in the order they were selected.
    const QList<TBookmark> &SelectedBookmarks() const { return m_selected; }
    bool BookmarkSelected(const TBookmark &bookmark) const;
    void SetBookmarkSelected(const TBookmark &bookmark, bool selected);

    // The data set's rows or fields changed; the grid reads them again.
    void RefreshData();

protected:
    void currentRowMoved(int oldRow, int newRow) override;
    bool prepareCellEdit(int col, int row) override;
    void rowSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void columnsChanged() override;
    void columnsDefined() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class GridDataLink;
    friend class GridDataLink;

    void linkActiveChanged();
    void linkDataSetChanged();
    void linkEditingChanged();
    void linkScrolled();
    void linkRecordChanged(TField *field);
    void linkUpdateData();
    void buildDefaultColumns();
    void followCursor();
    void restoreSelection();

    std::unique_ptr<GridDataLink> m_link;
    DataSetTableModel *m_rows;
    QList<TBookmark> m_selected;
    bool m_defaultColumns = false;
    bool m_autoInsert = false;
    bool m_restoringSelection = false;
    bool m_buildingColumns = false;
    bool m_movingCursor = false;
    bool m_reloadPending = false;
};
