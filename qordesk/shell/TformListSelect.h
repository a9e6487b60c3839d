#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/sys/DialogHook.h"

#include "qordesk/shell/ProgramDialog.h"

class QListWidget;
class QPushButton;

// The plain pick-one-line dialog. The caller fills `list` and runs it; after an Ok the list's current
// row is the choice, and a row below 0 means none. It keeps the items of its last use.
class QORDESK_SHELL_EXPORT TformListSelect : public ProgramDialog
{
    Q_OBJECT
public:
    // The first one made becomes `formListSelect` until it is freed.
    explicit TformListSelect(QWidget *parent = nullptr);
    ~TformListSelect() override;

    // Runs the window modally through the shared dialog functions: Ok or Cancel.
    DialogResult Execute();

    QListWidget *list = nullptr;
    QPushButton *butSelect = nullptr;
    QPushButton *butCancel = nullptr;

    void listDblClick();
    void butSelectClick();
};

// The dialog made at start-up for the run; none before.
extern QORDESK_SHELL_EXPORT TformListSelect *formListSelect;
