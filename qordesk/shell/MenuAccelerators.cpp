#include "qordesk/shell/MenuAccelerators.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

namespace {

QList<QKeySequence> &claimedKeys()
{
    static QList<QKeySequence> keys;
    return keys;
}

} // namespace

bool MenuAccelerators::Claimed(const QKeySequence &key)
{
    return !key.isEmpty() && claimedKeys().contains(key);
}

void MenuAccelerators::KeepForMenus(const QMenuBar &menuBar, const QList<QAction *> &actions)
{
    QList<QKeySequence> &claimed = claimedKeys();
    for (const QAction *title : menuBar.actions())
        if (const QKeySequence key = QKeySequence::mnemonic(title->text()); !key.isEmpty())
            if (!claimed.contains(key))
                claimed.append(key);
    for (QAction *action : actions)
        if (claimed.contains(action->shortcut()))
            action->setShortcut(QKeySequence());
}
