/*
 * Gives the listed actions priority over menu-bar mnemonics that use the same key. As an
 * application-wide event filter it sees every ShortcutOverride. When its window is active, no
 * popup is open, and the key both opens a menu title and matches an enabled listed action, it
 * triggers that action and drops the key press that follows.
 */
#include "qordesk/shell/ActionKeyPriority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

// Parented to the window, so it is destroyed with it; the destructor then removes the
// application-wide filter.
ActionKeyPriority::ActionKeyPriority(QWidget *window, QMenuBar *menuBar, QList<QAction *> actions)
    : QObject(window)
    , m_window(window)
    , m_menuBar(menuBar)
{
    for (QAction *action : actions)
        m_actions.append(action);
    qApp->installEventFilter(this);
}

ActionKeyPriority::~ActionKeyPriority()
{
    qApp->removeEventFilter(this);
}

// Example: with a menu titled "&File", Alt+F is claimed by the menu; the first enabled listed
// action whose shortcut is Alt+F is returned, otherwise null.
QAction *ActionKeyPriority::contestedAction(QKeyCombination key) const
{
    if (!m_menuBar || !m_window || QApplication::activeWindow() != m_window
        || QApplication::activePopupWidget())
        return nullptr;
    const QKeySequence typed(key);
    bool claimedByMenu = false;
    for (const QAction *title : m_menuBar->actions())
        claimedByMenu = claimedByMenu || QKeySequence::mnemonic(title->text()) == typed;
    if (!claimedByMenu)
        return nullptr;
    for (const QPointer<QAction> &action : m_actions) {
        if (action && action->isEnabled() && action->shortcut() == typed)
            return action;
    }
    return nullptr;
}

bool ActionKeyPriority::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        QAction *action = contestedAction(key->keyCombination());
        if (!action)
            return QObject::eventFilter(watched, event);
        // Accepting the override keeps the key from the shortcut map; the press that follows is dropped.
        key->accept();
        m_swallow = key->keyCombination();
        m_swallowing = true;
        action->trigger();
        return true;
    }
    // Only the press of the remembered key is dropped, and only once; a press of another key
    // passes through and leaves the wait set.
    if (event->type() == QEvent::KeyPress && m_swallowing
        && static_cast<QKeyEvent *>(event)->keyCombination() == m_swallow) {
        m_swallowing = false;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
