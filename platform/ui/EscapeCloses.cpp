/*
 * Closes the watched window on Escape without modifiers, through an event filter installed on that
 * window at construction.
 */
#include "platform/ui/EscapeCloses.h"

#include <QKeyEvent>
#include <QWidget>

EscapeCloses::EscapeCloses(QWidget &window)
    : m_window(window)
{
    window.installEventFilter(this);
}

bool EscapeCloses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_window.close();
            // Consumed, so no later handler sees it.
            return true;
        }
    }
    return false;
}
