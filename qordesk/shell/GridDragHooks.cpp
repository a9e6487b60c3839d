#include "qordesk/shell/GridDragHooks.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/DragManager.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/core/services/RecordTransfer.h"
#include "qordesk/shell/TformDbTrans.h"
#include "qorparts/QorDBgrid.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>

namespace {

QPointer<QMenu> &contextMenu()
{
    static QPointer<QMenu> menu;
    return menu;
}

void enableContextItem(const char *name, bool enabled)
{
    if (!contextMenu())
        return;
    for (QAction *item : contextMenu()->actions()) {
        if (item->objectName() == QLatin1String(name))
            item->setEnabled(enabled);
    }
}

// The table definition of the dragged or double-clicked record's data set, when it has one.
TTable *currentDefinition()
{
    return dmDb && dmDb->tabDef && dmDb->tabDef->Active() && !dmDb->tabDef->IsEmpty() ? dmDb->tabDef
                                                                                      : nullptr;
}

bool showTransferWindow(const DragCtrlDef &rule)
{
    // A drop that could never be carried out says so at once, not after the user picked records.
    if (const QString refusal = RecordTransfer(nullptr, rule).Refusal(); !refusal.isEmpty()) {
        Dialogs::notice(refusal);
        return false;
    }
    TformDbTrans::Instance()->ShowForDrag();
    return true;
}

// The grid's row becomes the record the context menu works on; the menu's Help and Report follow the
// row's table definition. False, and the menu left alone, when the grid's data set has no definition.
bool takeContextRecord(QObject *grid, int x, int y)
{
    SetDragSource(grid, x, y);
    const DbDragInfo &info = DragManager::Info();
    const TDataSet *dataSet = info.SourceDataSource ? info.SourceDataSource->DataSet() : nullptr;
    if (!dataSet || !dmDb || !dmDb->tabDef || !dmDb->tabDef->Active()
        || !dmDb->tabDef->Locate(QStringLiteral("ProgName"), dataSet->objectName()))
        return false;
    TTable &definition = *dmDb->tabDef;
    enableContextItem("m_popup_help", !definition.FieldByName(QStringLiteral("Help"))->AsString().isEmpty());
    enableContextItem(
        "m_popup_report", !definition.FieldByName(QStringLiteral("ViewXML"))->AsString().isEmpty());
    return true;
}

// A right click on a record grid without a menu of its own: the program's View/Help/Report menu.
void showContextMenu(QorDBgrid *grid, int x, int y)
{
    if (!contextMenu() || !takeContextRecord(grid, x, y))
        return;
    contextMenu()->popup(grid->mapToGlobal(QPoint(x + grid->frameWidth(), y + grid->frameWidth())));
}

} // namespace

void GridDragHooks::Install(QMenu *menu)
{
    contextMenu() = menu;
    DragManager::SetGridResolver([](QObject *control, DragManager::GridView &view) {
        auto *grid = qobject_cast<QorDBgrid *>(control);
        if (!grid)
            return false;
        grid->reInit();
        view.tableName = grid->tableName.toLower();
        view.dataSource = grid->DataSource();
        return true;
    });
    DragManager::SetDropHandler(DragFunc::TransferWindow, showTransferWindow);
    // The map's transfer needs nothing of the map; the rule's transfer kinds hold there as well.
    DragManager::SetDropHandler(DragFunc::TransferThroughMap, showTransferWindow);
    QorDBgrid::cbDblClick = [](QorDBgrid *grid, int x, int y) { DbContextClick(grid, x, y); };
    QorDBgrid::cbContextMenu = showContextMenu;
    QorDBgrid::cbDragStart = [](QorDBgrid *grid, int x, int y) { BeginDbDrag(grid, x, y); };
    QorDBgrid::cbDragOver = [](QorDBgrid *grid, int x, int y, ControlDrag::TDragState, bool *accept) {
        DbDragOver(grid, x, y, accept);
    };
    QorDBgrid::cbDragDrop = [](QorDBgrid *grid, int x, int y) { DbDragDrop(grid, x, y); };
}

void GridDragHooks::Uninstall()
{
    QorDBgrid::cbDblClick = {};
    QorDBgrid::cbContextMenu = {};
    QorDBgrid::cbDragStart = {};
    QorDBgrid::cbDragOver = {};
    QorDBgrid::cbDragDrop = {};
    DragManager::SetGridResolver({});
    DragManager::SetDropHandler(DragFunc::TransferWindow, {});
    DragManager::SetDropHandler(DragFunc::TransferThroughMap, {});
    contextMenu() = nullptr;
    delete TformDbTrans::Existing();
}

void DbContextClick(QObject *grid, int x, int y)
{
    if (takeContextRecord(grid, x, y))
        ViewContextRecord();
}

void ViewContextRecord()
{
    CancelDbDrag();
    const DbDragInfo &info = DragManager::Info();
    if (info.SourceDataSource && info.SourceDataSource->DataSet() && manager)
        manager->EditRecord(info.SourceDataSource->DataSet());
    CancelDbDrag();
}

bool ShowContextHelp(const QString &page)
{
    QString name = page;
    if (name.isEmpty()) {
        if (TTable *definition = currentDefinition())
            name = definition->FieldByName(QStringLiteral("Help"))->AsString();
    }
    // A page named by data stays inside the help folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))) {
        if (!name.isEmpty())
            Dialogs::notice(QStringLiteral("The help page \"%1\" is not in the help folder.").arg(name));
        return false;
    }
    const QString folder = manager ? manager->WorkingDir() : QDir::currentPath();
    return ProgramFrame::Current().NavigateBrowser(QDir(folder).filePath(QStringLiteral("help/") + name));
}

void ViewContextXML()
{
    if (TTable *definition = currentDefinition())
        definition->FieldByName(QStringLiteral("ViewXML"))->AsString();
}
