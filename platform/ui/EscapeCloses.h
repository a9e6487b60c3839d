#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QObject>

class QWidget;

// While it lives, an Escape that reaches the window (no control inside took it) closes the window as
// its close box does, so a screen run modally ends as a dialog would.
class PLATFORM_UI_EXPORT EscapeCloses : public QObject
{
    Q_OBJECT
public:
    explicit EscapeCloses(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};
