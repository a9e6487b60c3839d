#pragma once

// Watches the windows of one class come on the screen, and counts those that came without being modal.

#include <QApplication>
#include <QEvent>
#include <QWidget>

class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(const char *className)
        : m_className(className)
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

    int shownModeless() const { return m_modeless; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->inherits(m_className)
            && !static_cast<QWidget *>(watched)->isModal())
            ++m_modeless;
        return false;
    }

private:
    const char *m_className;
    int m_modeless = 0;
};
