#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDCScripter;

// The expression console: script text run against the game, its value shown. The console has an
// engine of its own, the script designer's ("User") or the rule engine ("Internal"); the controls
// that work on it (its script text, Update, Calculate, Run, Load Script and the engine choice) are
// kept hidden.
class QORDESK_SHELL_EXPORT TformExpression : public QWidget
{
    Q_OBJECT
public:
    using Calculator = std::function<QVariant(const QString &text)>;

    // The engines are the script host's unless given.
    explicit TformExpression(
        QWidget *parent = nullptr, TDCScripter *designer = nullptr, TDCScripter *rules = nullptr);

    // One console for the run: opening it again brings back the one there is, with what was typed in it.
    static TformExpression *Instance();

    void butExecuteClick();
    // The game inspector, made on first use.
    void butSpecialClick();
    void butUpdateClick();
    void butCalculateClick();
    void butRunClick();
    void butReloadClick();
    void radInternalClick();

    // How the console shows a script's value.
    static QString DisplayText(const QVariant &value);
    // The script designer's hot key (Ctrl+F12): starts its script, or stops it while it runs.
    static void StartStopDesigner(TDCScripter &designer);
    TDCScripter *ConsoleEngine() const { return m_engine; }
    // What "Calculate" asks; the rule engine's evalExp through the manager unless set.
    void SetCalculator(Calculator calculator) { m_calculate = std::move(calculator); }
    // The file "Load Script" reads with "User" chosen; the open dialog unless set.
    void SetFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    QPlainTextEdit *edExpr = nullptr;
    QLineEdit *edResult = nullptr;
    QPushButton *butExecute = nullptr;
    QPushButton *butSpecial = nullptr;
    QPlainTextEdit *memo = nullptr;
    QPushButton *butUpdate = nullptr;
    QPushButton *butCalculate = nullptr;
    QPushButton *butRun = nullptr;
    QPushButton *butReload = nullptr;
    QRadioButton *radInternal = nullptr;
    QRadioButton *radUser = nullptr;

private:
    TDCScripter *m_designer = nullptr;
    TDCScripter *m_rules = nullptr;
    TDCScripter *m_engine = nullptr;
    Calculator m_calculate;
    std::function<QString()> m_chooseFile;
};
