#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Gives every window the program opens without a place of its own a place over the window that asked for
// it, else over the main window: centred on it, each further one a step down and right, and kept on the
// screen. Without it a new window would
// open in the screen's corner, over the main window's menu bar.
class QORDESK_SHELL_EXPORT WindowPlacement : public QObject
{
    Q_OBJECT
public:
    // Watches the application's windows for as long as `main` lives.
    explicit WindowPlacement(QWidget *main);

    // Where `window` goes when it opens now.
    QPoint PlaceFor(const QWidget &window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wantsPlace(const QWidget &window) const;

    QPointer<QWidget> m_main;
};
