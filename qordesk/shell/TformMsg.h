#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLineEdit;
class QORtoolbar;
class QTableWidget;

// The game log: the lines the rule scripts and the manager write while the game runs. It keeps the
// newest lines up to the number in "Max Msg " (never fewer than 20), comes forward with each line
// while "Popup " is ticked, and is freed with its lines when closed; the next line makes a new one.
class QORDESK_SHELL_EXPORT TformMsg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumMaxLines = 20;

    explicit TformMsg(QWidget *parent = nullptr);
    ~TformMsg() override;

    void AddLine(const QString &text);
    // The limit in force: the number in "Max Msg ", at least 20.
    int MaxLines() const;
    // The log's lines, oldest first.
    QStringList Lines() const;

    QORtoolbar *tbTabGroup = nullptr;
    QAction *tbClearLog = nullptr;
    QAction *tbCopyClipBrd = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QCheckBox *chkPopup = nullptr;
    QLineEdit *edMaxLines = nullptr;
    QTableWidget *grid = nullptr;

    void GenericButton(QAction *button);
    void tbCopyClipBrdClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void comeForward();
};

// The log window; none until the first line after start or after it was closed.
extern QORDESK_SHELL_EXPORT TformMsg *formMsg;

// Appends a line to the log window, making the window when there is none.
QORDESK_SHELL_EXPORT void LogToWindow(const QString &text);
