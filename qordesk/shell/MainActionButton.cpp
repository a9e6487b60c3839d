/*
 * Puts on a screen's bar a new action that mirrors a main-window action found by name, so pressing
 * it triggers that action.
 */
#include "qordesk/shell/MainActionButton.h"

#include "qordesk/shell/ActionList.h"
#include "qordesk/shell/TformMain.h"

#include <QAction>
#include <QWidget>

QAction *MainActionButton::Offer(QWidget *bar, const QString &name, const QString &caption)
{
    if (!formMain || !bar)
        return nullptr;
    QAction *action = nullptr;
    // The ordinary action list is searched before the menu list, and the first match wins.
    for (ActionList *list : { formMain->actList, formMain->menuActList })
        if (list && !action)
            action = list->Action(name);
    if (!action)
        return nullptr;
    // The bar owns the new action, which takes the caller's caption and copies only the tooltip.
    auto *shown = new QAction(caption, bar);
    shown->setObjectName(name);
    shown->setToolTip(action->toolTip());
    QObject::connect(shown, &QAction::triggered, action, &QAction::trigger);
    bar->addAction(shown);
    return shown;
}
