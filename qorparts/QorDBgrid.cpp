#include "qorparts/QorDBgrid.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "qorparts/data/QorTable.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <exception>

QorDBgrid::PointHook QorDBgrid::cbDblClick;
QorDBgrid::PointHook QorDBgrid::cbDragStart;
QorDBgrid::DragOverHook QorDBgrid::cbDragOver;
QorDBgrid::PointHook QorDBgrid::cbDragDrop;
QorDBgrid::PointHook QorDBgrid::cbRightClick;
QorDBgrid::PointHook QorDBgrid::cbContextMenu;
Qt::KeyboardModifiers QorDBgrid::msDnShift;
Qt::MouseButton QorDBgrid::msDnButton = Qt::NoButton;
int QorDBgrid::msDnX = 0;
int QorDBgrid::msDnY = 0;

namespace {

// A drag starts only once the mouse has moved this far, so a plain click stays a click.
constexpr int dragThreshold = 10;

// The package's tables and queries keep a registry entry; the library's plain data sets have none.
QorDataSetInfo *registeredInfoOf(TDataSet *dataSet)
{
    return dynamic_cast<QorDataSetInfo *>(dataSet);
}

} // namespace

QorDBgrid::QorDBgrid(QWidget *parent)
    : TtsDBGrid(parent)
{
}

QorDBgrid::~QorDBgrid()
{
    SetPrimaryListControl(false);
}

QroDS *QorDBgrid::registeredEntry() const
{
    QorDataSetInfo *info = registeredInfoOf(m_registeredDataSet.data());
    return info ? &info->registryEntry() : nullptr;
}

void QorDBgrid::releaseRegistryEntry()
{
    if (QroDS *entry = registeredEntry(); entry && entry->primaryList == this)
        entry->primaryList = nullptr;
    m_registeredDataSet = nullptr;
}

void QorDBgrid::SetPrimaryListControl(bool on)
{
    m_primaryListControl = on;
    releaseRegistryEntry();
    TDataSet *shown = DataSource() ? DataSource()->DataSet() : nullptr;
    if (on && registeredInfoOf(shown))
        m_registeredDataSet = shown;
}

void QorDBgrid::reInit()
{
    m_gridTable = nullptr;
    if (!DataSource())
        return;
    // A query's list (the creature list) stands as primary list as a table's does.
    if (m_primaryListControl) {
        if (QorDataSetInfo *info = registeredInfoOf(DataSource()->DataSet()))
            info->registryEntry().primaryList = this;
    }
    auto *table = dynamic_cast<TTable *>(DataSource()->DataSet());
    if (!table)
        return;
    m_gridTable = table;
    tableName = table->TableName();
    if (const qsizetype dot = tableName.indexOf('.'); dot >= 0)
        tableName = tableName.left(dot).toLower();
}

void QorDBgrid::Loaded()
{
    TtsDBGrid::Loaded();
    reInit();
}

void QorDBgrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    msDnShift = shift;
    msDnButton = button;
    msDnX = x;
    msDnY = y;
    TtsDBGrid::MouseDown(button, shift, x, y);
    if (button == Qt::LeftButton) {
        if (y > HeadingHeight()) {
            BeginDrag(false, dragThreshold);
            if (cbDragStart)
                cbDragStart(this, x, y);
        }
    } else if (cbRightClick && m_qorRightClick) {
        cbRightClick(this, msDnX, msDnY);
    }
}

void QorDBgrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (PopupMenu() || m_qorRightClick || !cbContextMenu) {
        TtsDBGrid::contextMenuEvent(event);
        return;
    }
    const QPoint point = clientPoint(viewport(), event->pos());
    cbContextMenu(this, point.x(), point.y());
    event->accept();
}

void QorDBgrid::DblClick()
{
    TtsDBGrid::DblClick();
    if (!cbDblClick || !m_dblClickPopup)
        return;
    // The double click asks for the record's window; the cell editor it also opened would leave the row
    // in edit behind that window, or behind the message that there is none.
    if (QWidget *editor = indexWidget(currentIndex()); editor && state() == QAbstractItemView::EditingState)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    cbDblClick(this, msDnX, msDnY);
}

void QorDBgrid::DragOver(QWidget *source, int x, int y, ControlDrag::TDragState state, bool &accept)
{
    TtsDBGrid::DragOver(source, x, y, state, accept);
    // Only a grid that knows its table can take records; the program's hook has the last word.
    accept = !tableName.isEmpty();
    if (cbDragOver)
        cbDragOver(this, x, y, state, &accept);
}

void QorDBgrid::DragDrop(QWidget *source, int x, int y)
{
    if (cbDragDrop)
        cbDragDrop(this, x, y);
    TtsDBGrid::DragDrop(source, x, y);
}

void QorDBgrid::KeyPress(QChar &key)
{
    TtsDBGrid::KeyPress(key);
    // The screen's handler may have swallowed the key.
    if (!key.isNull())
        typeAheadSearch(key);
}

void QorDBgrid::typeAheadSearch(QChar key)
{
    if (GridMode() != TtsGridMode::gmListBox || !DataSource() || Cols() < 1)
        return;
    auto *table = dynamic_cast<TTable *>(DataSource()->DataSet());
    if (!table || !table->Active())
        return;
    const QString fieldName = Col(1)->FieldName();
    bool indexed = false;
    for (int i = 0; i < table->IndexFieldCount() && !indexed; ++i)
        indexed = table->IndexFields(i)->FieldName().toLower() == fieldName.toLower();
    if (!indexed)
        return;

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now - m_lastSearchSecond > 1)
        m_searchText.clear();
    m_lastSearchSecond = now;
    m_searchText += key;

    try {
        table->EditKey();
        table->FieldByName(fieldName)->SetAsString(m_searchText);
        table->GotoNearest();
    } catch (const std::exception &) {
        // A text that does not fit the field: start over, and leave the table browsable.
        m_searchText.clear();
        if (table->State() == TDataSetState::dsSetKey)
            table->Cancel();
        return;
    }
    SetCurrentDataBookmark(table->GetBookmark());
    PutCellInView(1, CurrentDataRow());
}
