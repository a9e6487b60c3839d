/*
 * Collects the Alt+letter mnemonics of the menu bar's titles and clears the shortcut of any given
 * action equal to one of them.
 */
#include "qordesk/shell/MenuAccelerators.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

void MenuAccelerators::KeepForMenus(const QMenuBar &menuBar, const QList<QAction *> &actions)
{
    QList<QKeySequence> claimed;
    for (const QAction *title : menuBar.actions())
        if (const QKeySequence key = QKeySequence::mnemonic(title->text()); !key.isEmpty())
            claimed.append(key);
    for (QAction *action : actions)
        if (claimed.contains(action->shortcut()))
            action->setShortcut(QKeySequence());
}
