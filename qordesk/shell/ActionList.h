#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "qordesk/shell/CommandRegistry.h"

#include <QList>
#include <QObject>
#include <functional>

class QAction;

// One list of the program's actions, made from the command registry. Running any of its actions hands
// the action's command to the dispatcher; a command nobody answers is reported as not yet accessible.
class QORDESK_SHELL_EXPORT ActionList : public QObject
{
    Q_OBJECT

public:
    using Dispatch = std::function<bool(const QString &command)>;
    // Whether the list answers at all; the main window's list stays silent until the window shows.
    using Answering = std::function<bool()>;

    ActionList(CommandRegistry::List list, Dispatch dispatch, QObject *parent = nullptr);

    void SetAnswering(Answering answering) { m_answering = std::move(answering); }

    // The action of that name; none for a name that is not in this list.
    QAction *Action(const QString &name) const;
    const QList<QAction *> &Actions() const { return m_actions; }

    // What running an action does. False when the list did not answer.
    bool Run(QAction *action);

private:
    Dispatch m_dispatch;
    Answering m_answering;
    QList<QAction *> m_actions;
};
