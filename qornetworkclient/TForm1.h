#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QORnetworkX;

// The client program's window: the player's name and the game's passphrase, a switch to go on-line (as
// player, or as server), a command line and its button; the network control sits on it, and a click on
// the control opens its configuration (server address and port).
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    // What the window and its answers are titled: the program, as the player knows it.
    static const QString Title;

    QLabel *Label1;
    QLineEdit *edPlayer;
    QLineEdit *edPassphrase;
    QCheckBox *chkPlayer;
    QCheckBox *chkServer;
    QLineEdit *edCmd;
    QPushButton *butSendCmd;
    QORnetworkX *qor;

    void chkPlayerClick();
    void butSendCmdClick();
    void qorRecieveCommand(const QString &mess, int id);
    // On-line as server: every command is answered with its refusal.
    void qorServerRecieveCommand(const QString &mess, int id);
    static QString RefusalOf(const QString &command);

    // Shows a text from the network as it is, never as markup.
    static void showPlainMessage(const QString &text, const QString &caption);

protected:
    void closeEvent(QCloseEvent *event) override;
};
