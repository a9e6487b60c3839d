#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QORnetwork;
class RemoteCommandTable;

// The small, normally hidden window that owns the program's one network component "qor" and answers the
// commands players' clients send: "getcurrentcreaturelist" gives the creature list text; any other
// command is evaluated as a script expression only when the game master allowed it, and only for a player
// who proved the game's passphrase. Every command gets one answer with its id.
class QORDESK_SHELL_EXPORT TformNetwork : public QWidget
{
    Q_OBJECT
public:
    explicit TformNetwork(QWidget *parent = nullptr);
    ~TformNetwork() override;

    QORnetwork *qor = nullptr;
    RemoteCommandTable *Commands() const { return m_commands; }

    // Off unless the game master turns it on.
    void SetEvaluationAllowed(bool allowed);

private:
    RemoteCommandTable *m_commands = nullptr;
};

// The program's network window; none until the main window sets the network up.
extern QORDESK_SHELL_EXPORT TformNetwork *formNetwork;
