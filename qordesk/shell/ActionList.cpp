/*
 * Makes one QAction for each command-table row that the given list carries, owned by this object,
 * and routes every action's trigger through Run. Run turns the action's name into its command and
 * hands that to the dispatcher, reporting the command as not accessible when no dispatcher accepts
 * it.
 */
#include "qordesk/shell/ActionList.h"

#include "qordesk/shell/ScreenService.h"

#include <QAction>

ActionList::ActionList(CommandRegistry::List list, Dispatch dispatch, QObject *parent)
    : QObject(parent)
    , m_dispatch(std::move(dispatch))
{
    setObjectName(QStringLiteral("actList"));
    for (const CommandTable::Row &row : CommandTable::Rows()) {
        if (!CommandRegistry::InList(row, list))
            continue;
        const QString name = CommandRegistry::ActionName(row);
        auto *action = new QAction(CommandRegistry::Caption(row, list), this);
        action->setObjectName(name);
        action->setToolTip(CommandRegistry::Hint(row, list));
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
    // A list that is not answering drops the trigger without dispatching or reporting anything.
    if (!action || (m_answering && !m_answering()))
        return false;
    const QString command = CommandRegistry::CommandOf(action->objectName());
    // The result is true even when the command was reported: true means the list answered, not
    // that the command ran.
    if (!m_dispatch || !m_dispatch(command))
        ScreenService::ReportCommandNotAccessible(command);
    return true;
}
