#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QListWidget;
class TDCScripter;

// A form made at start-up and never shown: a list box and a script engine of its own, apart from the
// rule engine and the console's, whose script holds a test function "testUser". Nothing runs the
// engine; it is there for a user's own scripts.
class QORDESK_SHELL_EXPORT TformUserScript : public QWidget
{
    Q_OBJECT
public:
    // The first one made becomes `formUserScript` until it is freed.
    explicit TformUserScript(QWidget *parent = nullptr);
    ~TformUserScript() override;

    // The form's engine with its script held, not run. Made on first use: nothing in the program runs
    // it, and making an engine costs the start several milliseconds.
    TDCScripter *Script();

    QListWidget *listBox = nullptr;

private:
    TDCScripter *m_script = nullptr;
};

// The form made at start-up for the run; none before.
extern QORDESK_SHELL_EXPORT TformUserScript *formUserScript;
