#pragma once

#include "qor/screens/QorScreensGlobal.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class TformConfig;

// "Connect Details": who this player is, whether this machine is the server, the address a server
// listens on, the port, the server a player connects to, and the game's passphrase.
class QOR_SCREENS_EXPORT TformConnectDetails : public QWidget
{
    Q_OBJECT

public:
    explicit TformConnectDetails(TformConfig *configWindow);

    TformConfig *configWindow;
    QLineEdit *edName;
    QCheckBox *chkServer;
    QLineEdit *edThisIP;
    QLineEdit *edPort;
    QLineEdit *edServerIP;
    QLineEdit *edPassphrase;
    QLabel *labOnline;

    // Shows the engine's fields again after code changed them.
    void showFields();
    void edNameChange();
    void butOnLineClick();
};
