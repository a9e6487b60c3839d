#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/services/DragRules.h"

#include <QPointer>
#include <QString>
#include <functional>

class TDataSource;

// The state of the drag in progress, shared by every grid and chart of the program.
struct QORDESK_CORE_EXPORT DbDragInfo
{
    QPointer<QObject> SourceControl;
    QPointer<QObject> TargetControl;
    QPointer<TDataSource> SourceDataSource;
    QPointer<TDataSource> TargetDataSource;
    QPointer<QObject> SourceGrid;
    QPointer<QObject> TargetGrid;
    bool Accept = false;
    int StartX = 0;
    int StartY = 0;
    int DropX = 0;
    int DropY = 0;
    QString SourceName;
    QString TargetName;
};

// Records dragged between grids and onto charts: the drag names of the controls, the rule that
// matched the target and the drop's function. Windows install what the core cannot know: how to read a
// grid's table and data source, and what each kind of drop opens.
class QORDESK_CORE_EXPORT DragManager
{
public:
    struct GridView
    {
        QString tableName;
        TDataSource *dataSource = nullptr;
    };
    // Fills the view when the control is a record grid; false otherwise.
    using GridResolver = std::function<bool(QObject *control, GridView &view)>;
    using DropHandler = std::function<bool(const DragCtrlDef &row)>;

    static DbDragInfo &Info();
    static const DragCtrlDef *ActiveDragDef();
    // While the transfer window shows, no new drag begins.
    static bool TransShown();
    static void SetTransShown(bool shown);

    static void SetGridResolver(GridResolver resolver);
    // A function for a kind of drop; an empty one restores the seam that answers false.
    static void SetDropHandler(DragFunc func, DropHandler handler);

    // Forgets the drag and its rule (a cancelled drag, or a test's fresh start).
    static void Reset();
};

QORDESK_CORE_EXPORT void RegisterDragChart(QObject *chart, const QString &name);
// Removes the chart's first entry; the name is not compared.
QORDESK_CORE_EXPORT void UnregisterDragChart(QObject *chart, const QString &name);
QORDESK_CORE_EXPORT QString DragTableName(QObject *control, bool asSource);
// The control's current row becomes the source of the drag information, taken at that point, with no
// target yet.
QORDESK_CORE_EXPORT void SetDragSource(QObject *control, int x, int y);
QORDESK_CORE_EXPORT void BeginDbDrag(QObject *control, int x, int y);
// The right button begins a drag (a chart's press); true then.
QORDESK_CORE_EXPORT bool DbMouseDown(
    QObject *control, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
QORDESK_CORE_EXPORT void DbDragOver(QObject *control, int x, int y, bool *accept);
QORDESK_CORE_EXPORT void DbDragDrop(QObject *control, int x, int y);
// Ends a drag without a drop.
QORDESK_CORE_EXPORT void CancelDbDrag();
