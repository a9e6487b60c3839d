#include "qordesk/shell/ActionList.h"

#include "platform/ui/Dialogs.h"

#include <QAction>

ActionList::ActionList(CommandRegistry::List list, Dispatch dispatch, QObject *parent)
    : QObject(parent)
    , m_dispatch(std::move(dispatch))
{
    setObjectName(QStringLiteral("actList"));
    for (const CommandRegistry::Entry &entry : CommandRegistry::Entries()) {
        if (list == CommandRegistry::List::Main && !entry.inMainList)
            continue;
        const QString name = QLatin1String(entry.name);
        auto *action = new QAction(CommandRegistry::Caption(entry, list), this);
        action->setObjectName(name);
        action->setToolTip(CommandRegistry::Hint(entry, list));
        action->setShortcut(CommandRegistry::Shortcut(name, list));
        connect(action, &QAction::triggered, this, [this, action] { Run(action); });
        m_actions.append(action);
    }
}

QAction *ActionList::Action(const QString &name) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

bool ActionList::Run(QAction *action)
{
    if (!action || (m_answering && !m_answering()))
        return false;
    const QString command = CommandRegistry::CommandOf(action->objectName());
    if (!m_dispatch || !m_dispatch(command))
        Dialogs::notice(QStringLiteral("\"%1\" not yet accessible").arg(command));
    return true;
}
