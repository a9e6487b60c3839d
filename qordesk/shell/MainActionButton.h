#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

class QAction;
class QWidget;

// A screen's button for one of the main window's actions: pressed, it runs that action.
class QORDESK_SHELL_EXPORT MainActionButton
{
public:
    // Adds to the bar a button under the caption that triggers the main window's action of that name
    // (from either of its action lists); none when the main window has no such action.
    static QAction *Offer(QWidget *bar, const QString &name, const QString &caption);
};
