#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/sys/DialogHook.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The program's own message window: a text with "O&k" alone or "&Yes" and "&No", optionally with one
// labelled input line. Its caption is always "Message". Made for one use and shown through the shared
// dialog functions, so a test hook answers it and a headless run never waits on it.
class QORDESK_SHELL_EXPORT TformMessage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int YesNoButtons = 4; // any other button set shows "O&k" alone

    explicit TformMessage(QWidget *parent = nullptr);

    // Shows the text modally; with input, `value` starts in the input line and holds what it held when
    // the window closed, whichever button closed it. Yes, Ok, No, or Cancel for the close box.
    DialogResult Run(const QString &text, int buttons, bool withInput, QString &value, const QString &prompt);
    // Lays the window out for a run without showing it.
    void Prepare(
        const QString &text, int buttons, bool withInput, const QString &value, const QString &prompt);

    QWidget *panBack = nullptr;
    QPlainTextEdit *memo = nullptr;
    QWidget *panInput = nullptr;
    QLabel *labPrompt = nullptr;
    QLineEdit *edInput = nullptr;
    QWidget *panButtons = nullptr;
    QPushButton *butYes = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butNo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *focusTarget = nullptr;
    QPushButton *addButton(const QString &name, const QString &caption, DialogResult result);
};

// Runs a message window made for this call and returns how it was closed.
QORDESK_SHELL_EXPORT DialogResult ShowMessageForm(
    const QString &text, int buttons, bool withInput, QString &value, const QString &prompt = QString());
// The question before a destructive step: true only for "&Yes".
QORDESK_SHELL_EXPORT bool Confirm(const QString &text);
// Makes the message window the one question window of the program: confirmations asked through the shared
// dialog functions (from code without windows too) show on it; every other request goes to the presenter
// installed before.
QORDESK_SHELL_EXPORT void InstallQuestionWindow();
