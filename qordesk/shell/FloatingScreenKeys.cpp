/*
 * An application-wide event filter that lets key presses in the main window's floating screens
 * reach the main window's window-scoped actions and its menu-bar letters. A press is matched
 * against the actions first, then the menu titles, and a match is consumed. The filter is
 * installed on the application when it is constructed and removed when it is destroyed, and it is
 * parented to the main window.
 */
#include "qordesk/shell/FloatingScreenKeys.h"

#include "qorparts/QORtoolbar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

FloatingScreenKeys::FloatingScreenKeys(QWidget *window, QMenuBar *menuBar)
    : QObject(window)
    , m_window(window)
    , m_menuBar(menuBar)
{
    qApp->installEventFilter(this);
}

FloatingScreenKeys::~FloatingScreenKeys()
{
    qApp->removeEventFilter(this);
}

bool FloatingScreenKeys::isFloatingScreen(const QObject *watched) const
{
    // The main window itself is excluded because Qt already delivers its own keys there.
    if (!watched->isWidgetType() || !m_window || watched == m_window)
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    // A screen carries the toolbar that docks and floats it.
    for (const QORtoolbar *toolbar : widget->findChildren<QORtoolbar *>())
        if (toolbar->form() == widget)
            return true;
    return false;
}

QAction *FloatingScreenKeys::entryWithKey(const QKeySequence &typed) const
{
    for (QAction *action : m_window->findChildren<QAction *>()) {
        // Keys of the whole program already reach every window.
        if (action->shortcutContext() != Qt::WindowShortcut || !action->isEnabled() || !action->isVisible())
            continue;
        // Disabled and hidden actions are skipped; when two actions share a key, the first in
        // findChildren order wins.
        if (action->shortcuts().contains(typed))
            return action;
    }
    return nullptr;
}

QAction *FloatingScreenKeys::menuWithLetter(const QKeySequence &typed) const
{
    if (!m_menuBar)
        return nullptr;
    for (QAction *title : m_menuBar->actions()) {
        if (title->menu() && title->isVisible() && title->isEnabled()
            && QKeySequence::mnemonic(title->text()) == typed)
            return title;
    }
    return nullptr;
}

bool FloatingScreenKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The press reaches the screen's window only when no control of the screen took it.
    if (event->type() != QEvent::KeyPress || !isFloatingScreen(watched) || QApplication::activeModalWidget()
        || QApplication::activePopupWidget() || !m_window->isVisible() || !m_window->isEnabled())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Auto-repeat presses pass on, so holding a key does not trigger the entry again and again.
    if (key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    const QKeySequence typed(key->keyCombination());
    if (QAction *entry = entryWithKey(typed)) {
        entry->trigger();
        return true;
    }
    if (QAction *title = menuWithLetter(typed)) {
        // The menu bar gets the title as its active action, and the press is consumed.
        m_menuBar->setActiveAction(title);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
