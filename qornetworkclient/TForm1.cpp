#include "qornetworkclient/TForm1.h"

#include "platform/sys/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"
#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"
#include "qoronline/ControlSettings.h"
#include "qoronline/QORnetworkX.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString TForm1::Title = QStringLiteral("Veldrakon Network Client");

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(TForm1::Title);
    resize(321, 255);

    Label1 = new QLabel(QStringLiteral("Player"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 64, 70, 21);
    edPlayer = new QLineEdit(this);
    edPlayer->setObjectName(QStringLiteral("edPlayer"));
    edPlayer->setGeometry(80, 64, 153, 24);
    auto *label2 = new QLabel(QStringLiteral("Passphrase"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(8, 96, 70, 21);
    edPassphrase = new QLineEdit(this);
    edPassphrase->setObjectName(QStringLiteral("edPassphrase"));
    edPassphrase->setEchoMode(QLineEdit::Password);
    edPassphrase->setGeometry(80, 96, 153, 24);
    chkPlayer = new QCheckBox(QStringLiteral("Connected"), this);
    chkPlayer->setObjectName(QStringLiteral("chkPlayer"));
    chkPlayer->setGeometry(80, 128, 100, 21);
    chkServer = new QCheckBox(QStringLiteral("As Server"), this);
    chkServer->setObjectName(QStringLiteral("chkServer"));
    chkServer->setGeometry(190, 128, 100, 21);
    edCmd = new QLineEdit(QStringLiteral("GetCurrentCreatureList"), this);
    edCmd->setObjectName(QStringLiteral("edCmd"));
    edCmd->setGeometry(16, 168, 289, 24);
    butSendCmd = new QPushButton(QStringLiteral("Send Command"), this);
    butSendCmd->setObjectName(QStringLiteral("butSendCmd"));
    butSendCmd->setGeometry(16, 204, 120, 30);
    qor = new QORnetworkX(this);
    qor->setGeometry(80, 16, 153, 33);
    // The button opens the network settings; it says so, as the game master's one does.
    qor->putCaption(QStringLiteral("Settings Dialog"));
    qor->putQORserver(QStringLiteral("127.0.0.1"));
    qor->putQORport(7777);
    ControlSettings::load(*qor);
    // The name the settings brought back is the one shown, and the one connecting uses.
    edPlayer->setText(qor->QORplayer());
    setTabOrder(edPlayer, edPassphrase);
    setTabOrder(edPassphrase, chkPlayer);
    setTabOrder(chkPlayer, chkServer);
    setTabOrder(chkServer, edCmd);
    setTabOrder(edCmd, butSendCmd);

    connect(chkPlayer, &QCheckBox::clicked, this, &TForm1::chkPlayerClick);
    connect(butSendCmd, &QPushButton::clicked, this, &TForm1::butSendCmdClick);
    connect(qor, &QORnetworkX::OnRecieveCommand, this, &TForm1::qorRecieveCommand);
    connect(qor, &QORnetworkX::OnServerRecieveCommand, this, &TForm1::qorServerRecieveCommand);
    // The control's state decides the box: a connection that fails or ends unticks it.
    connect(qor->network()->engine(), &NetworkEngine::statusShown, this,
        [this] { chkPlayer->setChecked(qor->QORconnected()); });
}

void TForm1::chkPlayerClick()
{
    if (chkPlayer->isChecked()) {
        qor->putQORplayer(edPlayer->text());
        // The passphrase stays in memory only, to answer the server's challenge.
        if (!edPassphrase->text().isEmpty())
            qor->network()->SetQORpassphrase(edPassphrase->text());
        qor->putQORisServer(chkServer->isChecked());
        qor->putQORconnected(true);
    } else {
        qor->putQORconnected(false);
    }
    chkPlayer->setChecked(qor->QORconnected());
}

void TForm1::butSendCmdClick()
{
    qor->putQORsyncMode(true);
    QString result;
    qor->SendCommand(edCmd->text(), result);
    showPlainMessage(result, Title);
}

void TForm1::qorRecieveCommand(const QString &mess, int id)
{
    showPlainMessage(mess, QStringLiteral("Command Returned: %1").arg(id));
}

void TForm1::qorServerRecieveCommand(const QString &mess, int id)
{
    // The player's program holds no campaign: as a server it refuses every command at once, so a
    // player waits for no answer that never comes.
    qor->SendCommandResponse(RefusalOf(mess), id);
}

QString TForm1::RefusalOf(const QString &command)
{
    return QStringLiteral("Refused: \"%1\": the player's program answers no commands.")
        .arg(command.trimmed().left(80));
}

void TForm1::showPlainMessage(const QString &text, const QString &caption)
{
    WidgetDialogs::plainMessage(caption, text);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A stored on-line switch would reconnect at the next start without the passphrase.
    if (qor->QORconnected())
        qor->network()->SetQORconnected(false);
    ControlSettings::save(*qor);
    // The control's settings window must not keep the program running once its window is closed.
    if (qor->configWindow())
        qor->configWindow()->close();
    QWidget::closeEvent(event);
}
