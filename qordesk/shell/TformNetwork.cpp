#include "qordesk/shell/TformNetwork.h"

#include "qor/QORnetwork.h"
#include "qor/RemoteCommandTable.h"
#include "qor/screens/TformConfig.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/ScriptErrorReporter.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/QORmanager.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TformNetwork *formNetwork = nullptr;

TformNetwork::TformNetwork(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formNetwork"));
    setWindowTitle(QStringLiteral("Network Settings"));
    resize(231, 102);
    qor = new QORnetwork(this);
    qor->setObjectName(QStringLiteral("qor"));
    qor->SetQORserver(QStringLiteral("127.0.0.1"));
    qor->SetQORport(7777);
    qor->SetQORisServer(true);
    m_commands = new RemoteCommandTable(this);
    m_commands->registerCommand(QStringLiteral("getcurrentcreaturelist"),
        [](const QString &, const QString &) { return dmDb ? dmDb->CreatureListText() : QString(); });
    m_commands->setEvaluator([](const QString &expression, QString &error) {
        if (!manager)
            return QString();
        // A player's failing expression is answered with its error: a script error window would hold
        // every player's commands until the game master closed it.
        const ScriptErrorReporter::Capture capture;
        const QString value = manager->EvaluateExpression(expression).toString();
        if (capture.caught())
            error = QStringLiteral("Script error: %1 (line %2, column %3)")
                        .arg(capture.error().message)
                        .arg(capture.error().line)
                        .arg(capture.error().column);
        return value;
    });
    connect(m_commands, &RemoteCommandTable::logLine, this, [](const QString &line) { WriteDebugLog(line); });
    // Joins, refusals and the address the game listens on reach the game master's log window.
    connect(qor, &QORnetwork::networkLog, this, [](const QString &line) {
        WriteDebugLog(line);
        if (manager)
            manager->LogMessage(line);
    });
    m_commands->attach(qor);
    m_configWindow = std::make_unique<TformConfig>(qor);

    auto *layout = new QVBoxLayout(this);
    butSettings = new QPushButton(QStringLiteral("Settings Dialog"), this);
    connect(butSettings, &QPushButton::clicked, qor, &QORnetwork::ShowDialog);
    layout->addWidget(butSettings);
    chkScriptCommands = new QCheckBox(QStringLiteral("Players may run script commands"), this);
    chkScriptCommands->setToolTip(QStringLiteral(
        "Lets players who gave the game's passphrase have any script expression evaluated here"));
    connect(chkScriptCommands, &QCheckBox::toggled, m_commands, &RemoteCommandTable::setEvaluationAllowed);
    layout->addWidget(chkScriptCommands);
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
    chkScriptCommands->setChecked(allowed);
    m_commands->setEvaluationAllowed(allowed);
}

bool TformNetwork::EvaluationAllowed() const
{
    return m_commands->evaluationAllowed();
}
