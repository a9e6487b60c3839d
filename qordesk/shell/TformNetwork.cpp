#include "qordesk/shell/TformNetwork.h"

#include "qor/QORnetwork.h"
#include "qor/RemoteCommandTable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/QORmanager.h"

TformNetwork *formNetwork = nullptr;

TformNetwork::TformNetwork(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formNetwork"));
    setWindowTitle(QStringLiteral("Network Settings"));
    resize(231, 102);
    qor = new QORnetwork(this);
    qor->setObjectName(QStringLiteral("qor"));
    m_commands = new RemoteCommandTable(this);
    m_commands->registerCommand(QStringLiteral("getcurrentcreaturelist"),
        [](const QString &, const QString &) { return dmDb ? dmDb->CreatureListText : QString(); });
    m_commands->setEvaluator([](const QString &expression) {
        return manager ? manager->EvaluateExpression(expression).toString() : QString();
    });
    connect(m_commands, &RemoteCommandTable::logLine, this, [](const QString &line) { WriteDebugLog(line); });
    m_commands->attach(qor);
    if (!formNetwork)
        formNetwork = this;
}

TformNetwork::~TformNetwork()
{
    if (formNetwork == this)
        formNetwork = nullptr;
}

void TformNetwork::SetEvaluationAllowed(bool allowed)
{
    m_commands->setEvaluationAllowed(allowed);
}
