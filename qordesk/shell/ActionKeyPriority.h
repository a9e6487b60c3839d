#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

// Keys of the program's actions that the menu bar also claims as the Alt+letter of a menu title (Alt+V
// runs "AdventureShow" and would open "&View"): Qt finds such a key ambiguous and runs neither. The
// action wins, as keyboard shortcuts win over menu mnemonics on the desktop the program comes from;
// the menu stays reachable by tapping Alt, then its letter.
class QORDESK_SHELL_EXPORT ActionKeyPriority : public QObject
{
    Q_OBJECT
public:
    // Watches the keys typed in the window; the actions are those whose keys take precedence.
    ActionKeyPriority(QWidget *window, QMenuBar *menuBar, QList<QAction *> actions);
    ~ActionKeyPriority() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *contestedAction(QKeyCombination key) const;

    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_menuBar;
    QList<QPointer<QAction>> m_actions;
    // The key press that follows a key already run here goes nowhere else.
    QKeyCombination m_swallow;
    bool m_swallowing = false;
};
