/*
 * Tracks one drag of records between grids and charts at a time, in a single DragState that every
 * function here shares. A right-button press goes through DbMouseDown, BeginDbDrag and
 * SetDragSource, which names the source through DragTableName. DbDragOver names each new target
 * the same way and picks that pair's rule as the active one. DbDragDrop then runs the handler
 * installed for that rule's function. Windows supply the grid resolver and drop handlers, and
 * charts register the name they drag under.
 */
#include "qordesk/core/services/DragManager.h"

#include "platform/db/TDataSource.h"
#include "qordesk/core/services/NotBuiltYet.h"

#include <QList>
#include <map>

namespace {

struct ChartEntry
{
    QPointer<QObject> chart;
    QString name;
};

struct DragState
{
    DbDragInfo info;
    const DragCtrlDef *activeDef = nullptr;
    bool transShown = false;
    QList<ChartEntry> charts;
    DragManager::GridResolver gridResolver;
    std::map<DragFunc, DragManager::DropHandler> dropHandlers;
};

// Made on first use and kept for the program's life, so DragManager's statics and the free
// functions all see one drag.
DragState &state()
{
    static DragState dragState;
    return dragState;
}

// Reached only when no handler is installed for the rule's function. It answers false for every
// kind, and the transfer kinds also go through NotBuiltYet.
bool seamFor(DragFunc func)
{
    switch (func) {
    case DragFunc::PlaceOnMap:
        // The open battle map takes these drops itself; with no map open there is no chart to drop on.
        break;
    case DragFunc::TransferWindow:
    case DragFunc::TransferThroughMap:
        NotBuiltYet("TformDbTrans::ShowForDrag");
        break;
    case DragFunc::None:
        break;
    }
    return false;
}

} // namespace

DbDragInfo &DragManager::Info()
{
    return state().info;
}

const DragCtrlDef *DragManager::ActiveDragDef()
{
    return state().activeDef;
}

bool DragManager::TransShown()
{
    return state().transShown;
}

void DragManager::SetTransShown(bool shown)
{
    state().transShown = shown;
}

void DragManager::SetGridResolver(GridResolver resolver)
{
    state().gridResolver = std::move(resolver);
}

void DragManager::SetDropHandler(DragFunc func, DropHandler handler)
{
    if (handler)
        state().dropHandlers[func] = std::move(handler);
    else
        state().dropHandlers.erase(func);
}

// Only the information and the rule are cleared; the transfer flag, resolver, handlers and
// registered charts stay.
void DragManager::Reset()
{
    state().info = DbDragInfo();
    state().activeDef = nullptr;
}

void RegisterDragChart(QObject *chart, const QString &name)
{
    state().charts.append({ chart, name });
}

void UnregisterDragChart(QObject *chart, const QString &)
{
    QList<ChartEntry> &charts = state().charts;
    for (qsizetype index = 0; index < charts.size(); ++index) {
        if (charts[index].chart == chart) {
            charts.removeAt(index);
            return;
        }
    }
}

// Each call drops the active rule, and a source lookup also forgets the previous target, data
// sources and grids. A registered chart name wins over the grid resolver, and only a resolved grid
// records its data source and grid. For a source, the result is the aliased name when some rule
// starts from it: a "being_init" grid gives "being". For a target, it is the Dest of the rule for
// that pair, which becomes active: "iteminst" onto "being" gives "being" with the transfer-window
// rule.
QString DragTableName(QObject *control, bool asSource)
{
    DragState &drag = state();
    DbDragInfo &info = drag.info;
    drag.activeDef = nullptr;
    if (asSource) {
        info.TargetControl = nullptr;
        info.SourceDataSource = nullptr;
        info.TargetDataSource = nullptr;
        info.SourceGrid = nullptr;
        info.TargetGrid = nullptr;
    }
    if (!control)
        return QString();
    QString name;
    bool charted = false;
    for (const ChartEntry &entry : drag.charts) {
        if (entry.chart == control) {
            name = entry.name;
            charted = true;
            break;
        }
    }
    DragManager::GridView view;
    if (!charted && drag.gridResolver && drag.gridResolver(control, view)) {
        name = view.tableName;
        (asSource ? info.SourceDataSource : info.TargetDataSource) = view.dataSource;
        (asSource ? info.SourceGrid : info.TargetGrid) = control;
    }
    name = DragRules::Alias(name);
    if (asSource) {
        const DragCtrlDef *row = DragRules::SourceRow(name);
        return row ? row->Src : QString();
    }
    drag.activeDef = DragRules::TargetRow(info.SourceName, name);
    return drag.activeDef ? drag.activeDef->Dest : QString();
}

void SetDragSource(QObject *control, int x, int y)
{
    DbDragInfo &info = DragManager::Info();
    info.SourceControl = control;
    info.TargetControl = nullptr;
    info.StartX = x;
    info.StartY = y;
    info.SourceName = DragTableName(control, true);
}

void BeginDbDrag(QObject *control, int x, int y)
{
    if (!DragManager::TransShown())
        SetDragSource(control, x, y);
}

bool DbMouseDown(QObject *control, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    if (button != Qt::RightButton)
        return false;
    BeginDbDrag(control, x, y);
    return true;
}

void DbDragOver(QObject *control, int x, int y, bool *accept)
{
    DbDragInfo &info = DragManager::Info();
    // Names, rule and Accept are worked out only when the pointer enters a new control; moves
    // within that control keep the earlier answer.
    if (control != info.TargetControl) {
        info.TargetControl = control;
        info.TargetName = DragTableName(control, false);
        info.Accept = !info.SourceName.isEmpty() && !info.TargetName.isEmpty();
    }
    info.DropX = x;
    info.DropY = y;
    if (accept)
        *accept = info.Accept;
}

void DbDragDrop(QObject *, int x, int y)
{
    DragState &drag = state();
    DbDragInfo &info = drag.info;
    info.DropX = x;
    info.DropY = y;
    // A copy: the handler may start the next drag, which changes the active rule.
    if (const DragCtrlDef *row = drag.activeDef; row && row->Func != DragFunc::None) {
        // An installed handler for the rule's function takes the drop, and its answer is not used.
        const auto handler = drag.dropHandlers.find(row->Func);
        if (handler != drag.dropHandlers.end())
            handler->second(*row);
        else
            seamFor(row->Func);
    }
    // Only the controls are cleared. The names, the active rule and Accept stay until the next
    // drag replaces them.
    info.SourceControl = nullptr;
    info.TargetControl = nullptr;
}

void CancelDbDrag()
{
    DbDragInfo &info = DragManager::Info();
    info.SourceControl = nullptr;
    info.TargetControl = nullptr;
}
