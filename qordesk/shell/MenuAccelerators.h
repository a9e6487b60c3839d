#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QList>

class QAction;
class QMenuBar;

// A key has one owner in the program. The menu bar's titles keep their Alt+letter ("&Tools" keeps
// Alt+T): an action whose key a title claims gives the key up, as Qt would run neither of two owners.
class QORDESK_SHELL_EXPORT MenuAccelerators
{
public:
    // Clears the key of each action that a title of `menuBar` claims.
    static void KeepForMenus(const QMenuBar &menuBar, const QList<QAction *> &actions);
};
