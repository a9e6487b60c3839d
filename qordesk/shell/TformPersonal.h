#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/sys/DialogHook.h"

#include "qordesk/shell/ProgramDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The user's ID base and user ID for editing. Shown modally through the shared dialog functions, so a test
// hook answers it and a headless run never waits on it.
class QORDESK_SHELL_EXPORT TformPersonal : public ProgramDialog
{
    Q_OBJECT
public:
    explicit TformPersonal(QWidget *parent = nullptr);

    // Shows the window modally; Ok or Cancel. The dialog request carries the "GenerateID" text as its input,
    // and an answer's input replaces that text.
    DialogResult Run();

    QLabel *labInfo = nullptr;
    QLineEdit *edGenerate = nullptr;
    QLineEdit *edUser = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
