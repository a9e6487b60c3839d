#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The expression console: script text run against the game, its value shown.
class QORDESK_SHELL_EXPORT TformExpression : public QWidget
{
    Q_OBJECT
public:
    explicit TformExpression(QWidget *parent = nullptr);

    void butExecuteClick();
    // The game inspector, made on first use.
    void butSpecialClick();

    // How the console shows a script's value.
    static QString DisplayText(const QVariant &value);

    QPlainTextEdit *edExpr = nullptr;
    QLineEdit *edResult = nullptr;
    QPushButton *butExecute = nullptr;
    QPushButton *butSpecial = nullptr;
};
