#pragma once

// What a window's progress dialog was doing each time a message came: up on the screen, or with its
// delayed show pending (which would bring it up over the message and let its Stop take the message's Return).

#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

class ProgressAtMessage
{
public:
    ProgressAtMessage(const QWidget &owner, const QString &progressName)
        : m_owner(owner)
        , m_progressName(progressName)
    {
    }

    // Called as a message comes.
    void note()
    {
        ++messages;
        if (auto *progress = m_owner.findChild<QProgressDialog *>(m_progressName)) {
            up = up || progress->isVisible();
            for (const QTimer *timer : progress->findChildren<QTimer *>())
                pending = pending || timer->isActive();
        }
    }

    int messages = 0;
    bool up = false;
    bool pending = false;

private:
    const QWidget &m_owner;
    QString m_progressName;
};
