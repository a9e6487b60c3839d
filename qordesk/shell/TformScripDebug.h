#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/script/TScriptError.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QORtoolbar;
class TDCScripter;

// The script error window: where a rule script failed, the message, and the script lines around it.
class QORDESK_SHELL_EXPORT TformScripDebug : public QWidget
{
    Q_OBJECT
public:
    explicit TformScripDebug(QWidget *parent = nullptr);

    // Fills the window for the error and shows it modally.
    void ShowError(TDCScripter &engine, const TScriptError &error, bool &handled);
    // The lines of the script around a line (numbered from 1), as the window lists them.
    static QStringList NumberedLines(const QString &script, int line);

    void ToolButton34Click();
    void butShowSourceClick();
    void butQuitAppClick();

    QORtoolbar *toolbar = nullptr;
    QLineEdit *edLine = nullptr;
    QLineEdit *edCol = nullptr;
    QLineEdit *edError = nullptr;
    QLineEdit *edSrcLine = nullptr;
    QPlainTextEdit *memo = nullptr;
    QPushButton *butShowSource = nullptr;
    QAction *butQuitApp = nullptr;

private:
    QPointer<TDCScripter> m_engine;
    // The text "Show Source" lists, and the number of its first line.
    QString m_script;
    int m_scriptFirstLine = 1;
};

// Every script error of the program comes here: the window is made on first use and shows it.
QORDESK_SHELL_EXPORT void ShowScriptError(TDCScripter &engine, const TScriptError &error, bool &handled);
