#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;
class QORnetwork;
class RemoteCommandTable;
class TformConfig;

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
    bool EvaluationAllowed() const;

    // The component's face: its button opens the network configuration window.
    QPushButton *butSettings = nullptr;
    QCheckBox *chkScriptCommands = nullptr;

private:
    RemoteCommandTable *m_commands = nullptr;
    std::unique_ptr<TformConfig> m_configWindow;
};

// The program's network window; none until the main window sets the network up.
extern QORDESK_SHELL_EXPORT TformNetwork *formNetwork;
