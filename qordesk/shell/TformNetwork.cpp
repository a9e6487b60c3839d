#include "qordesk/shell/TformNetwork.h"

#include "qor/QORnetwork.h"
#include "qor/RemoteCommandTable.h"
#include "qor/screens/TformConfig.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/PlayerCommandRun.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramFrame.h"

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
    // Joins, refusals, the address the game listens on and every player's command (what they asked for,
    // and what failed or was refused) reach the game master's log window as well as the debug log.
    const auto networkLog = [](const QString &line) {
        WriteDebugLog(line);
        ProgramFrame::Current().LogMessage(line);
    };
    m_commands->setEvaluator([networkLog](const QString &expression, const QString &sender, QString &error) {
        // The expression runs under the sender's name; failures land in error, and the evaluator's
        // own lines go to networkLog.
        return PlayerCommandRun::Evaluate(expression, sender, error, networkLog);
    });
    // Every problem line is a log line too: logged once.
    connect(m_commands, &RemoteCommandTable::logLine, this, networkLog);
    connect(qor, &QORnetwork::networkLog, this, networkLog);
    // Attached after the handlers and the evaluator are in place, so the first command from qor
    // already finds them.
    m_commands->attach(qor);
    // The configuration window lives as long as this window and is built on qor.
    m_configWindow = std::make_unique<TformConfig>(qor);

    auto *layout = new QVBoxLayout(this);
    butSettings = new QPushButton(QStringLiteral("Settings Dialog"), this);
    connect(butSettings, &QPushButton::clicked, qor, &QORnetwork::ShowDialog);
    layout->addWidget(butSettings);
    chkScriptCommands = new QCheckBox(QStringLiteral("Players may run script commands"), this);
    chkScriptCommands->setToolTip(QStringLiteral(
        "Lets players who gave the game's passphrase have any script expression evaluated here"));
    // The box starts unticked, so evaluation stays off until the box is ticked or
    // SetEvaluationAllowed turns it on.
    connect(chkScriptCommands, &QCheckBox::toggled, m_commands, &RemoteCommandTable::setEvaluationAllowed);
    layout->addWidget(chkScriptCommands);
    // Only the first instance becomes the global, and the destructor clears the global only for
    // that one.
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
    // setChecked emits toggled only on a change, so the table is also set directly for the case
    // where the box is already in that state.
    chkScriptCommands->setChecked(allowed);
    m_commands->setEvaluationAllowed(allowed);
}

bool TformNetwork::EvaluationAllowed() const
{
    // Read from the table rather than from the box.
    return m_commands->evaluationAllowed();
}
