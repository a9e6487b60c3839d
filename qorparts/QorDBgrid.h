#pragma once

#include "platform/db/TTable.h"
#include "platform/ui/TtsDBGrid.h"
#include "qorparts/QorPartsGlobal.h"

#include <QPointer>
#include <QString>
#include <functional>

class QroDS;

// The record list of every screen: a data grid that knows the physical table it shows, may stand as
// that table's primary list, searches the table's index as the user types (in list-box mode), and
// hands double-click, drag start, drag over and drop to program-wide hooks. A hook left unset is
// skipped.
class QORPARTS_EXPORT QorDBgrid : public TtsDBGrid
{
    Q_OBJECT
public:
    using PointHook = std::function<void(QorDBgrid *grid, int x, int y)>;
    using DragOverHook
        = std::function<void(QorDBgrid *grid, int x, int y, ControlDrag::TDragState state, bool *accept)>;

    explicit QorDBgrid(QWidget *parent = nullptr);
    ~QorDBgrid() override;

    // Installed once by the program.
    static PointHook cbDblClick;
    static PointHook cbDragStart;
    static DragOverHook cbDragOver;
    static PointHook cbDragDrop;
    static PointHook cbRightClick;
    // The context menu of a grid that has no menu of its own and does not take right clicks itself.
    static PointHook cbContextMenu;

    // The last mouse press in any of these grids, in client coordinates.
    static Qt::KeyboardModifiers msDnShift;
    static Qt::MouseButton msDnButton;
    static int msDnX;
    static int msDnY;

    bool QORrightClick() const { return m_qorRightClick; }
    void SetQORrightClick(bool on) { m_qorRightClick = on; }
    const QString &ReportName() const { return m_reportName; }
    void SetReportName(const QString &name) { m_reportName = name; }
    bool PrimaryListControl() const { return m_primaryListControl; }
    void SetPrimaryListControl(bool on);
    bool DblClickPopup() const { return m_dblClickPopup; }
    void SetDblClickPopup(bool on) { m_dblClickPopup = on; }

    // The bare name of the table shown ("being" for "Being.DB"); the program may assign it.
    QString tableName;
    // The table behind the data source as of the last reInit, or none.
    TTable *gridTable() const { return m_gridTable; }
    // The registry entry this grid may stand in as primary list, or none.
    QroDS *registeredEntry() const;

    // The type-ahead text typed into this grid so far.
    const QString &typeAheadText() const { return m_searchText; }

    // Binds the grid again to its data source's table; called after the data source changed.
    void reInit();

    void Loaded() override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void DblClick() override;
    void DragOver(QWidget *source, int x, int y, ControlDrag::TDragState state, bool &accept) override;
    void DragDrop(QWidget *source, int x, int y) override;
    void KeyPress(QChar &key) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void typeAheadSearch(QChar key);
    void releaseRegistryEntry();

    // Each grid's own: typing into another grid starts a search of its own.
    QString m_searchText;
    qint64 m_lastSearchSecond = 0;

    bool m_qorRightClick = false;
    QString m_reportName;
    bool m_primaryListControl = false;
    bool m_dblClickPopup = true;
    QPointer<TTable> m_gridTable;
    // Held through the data set, so a data set destroyed first leaves no dangling entry behind.
    QPointer<TDataSet> m_registeredDataSet;
};
