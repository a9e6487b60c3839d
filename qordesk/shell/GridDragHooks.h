#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

class QMenu;
class QObject;

// Connects the record grids of every screen to the program's drag registry: drags between grids, the
// drops' windows, and the double-click and context menu that view, explain or report a record.
class QORDESK_SHELL_EXPORT GridDragHooks
{
public:
    // Installs the grids' hooks; the context menu's Help and Report items follow the record's table
    // definition.
    static void Install(QMenu *contextMenu);
    static void Uninstall();
};

// Double-click on a grid row: the record's table definition decides what the context menu offers, and
// the record's own screen opens.
QORDESK_SHELL_EXPORT void DbContextClick(QObject *grid, int x, int y);
// Opens the editing screen of the dragged or double-clicked record.
QORDESK_SHELL_EXPORT void ViewContextRecord();
// Shows a page of the help folder; with none, the page the record's table definition names. A page
// that leaves the help folder is refused. False when nothing was shown.
QORDESK_SHELL_EXPORT bool ShowContextHelp(const QString &page);
// Reads the record's XML view; there is nothing to show it with.
QORDESK_SHELL_EXPORT void ViewContextXML();
