#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QObject>
#include <QPointer>

class QAction;
class QKeySequence;
class QMenuBar;
class QWidget;

// The main window's keys in its floating screens. A docked screen is part of the main window, so its
// menu keys and the Alt+letter of its menus reach it there; a floating screen is a window of its own,
// which Qt leaves out. Here a key the floating screen leaves unused runs the main window's entry with
// that key, or opens the menu with that letter (an entry's key wins, as in the main window). Nothing is
// taken while a modal window holds the program, so a dialog's own keys stay its own.
class QORDESK_SHELL_EXPORT FloatingScreenKeys : public QObject
{
    Q_OBJECT
public:
    FloatingScreenKeys(QWidget *window, QMenuBar *menuBar);
    ~FloatingScreenKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isFloatingScreen(const QObject *watched) const;
    QAction *entryWithKey(const QKeySequence &typed) const;
    QAction *menuWithLetter(const QKeySequence &typed) const;

    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_menuBar;
};
