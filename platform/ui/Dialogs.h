#pragma once

#include "platform/ui/DialogHook.h"

#include <QString>

#include <functional>
#include <optional>

class QDialog;

// The one set of dialog functions every screen calls. Each builds a request, lets the active DialogHook
// answer it (tests, headless runs) and otherwise shows a modal window without owner.
class Dialogs
{
public:
    // The plain message box: the text with an OK button, captioned with the program's name.
    static void notice(const QString &text);
    static void information(const QString &text);
    static void warning(const QString &text);
    static void error(const QString &text);

    // The confirmation: caption "Confirm", Yes and No; true only on Yes.
    static bool confirm(const QString &text);

    // The application message box with a caption of the caller's; closing it otherwise answers Cancel.
    static DialogResult message(const QString &text, const QString &caption, DialogButtons buttons);

    // Input box: the entered text on OK, empty when cancelled.
    static std::optional<QString> inputText(
        const QString &caption, const QString &prompt, const QString &value = QString());
    // Input box for a whole number: the number on OK, empty when cancelled.
    static std::optional<int> inputNumber(const QString &caption, const QString &prompt, int value = 0);

    // Runs a modal window of the program's own making. The request describes it to the hook; readInput,
    // when given, reads the window's input line after it closed. The window's result code is read as a
    // DialogResult (done() with one of its values; reject() and the close box give Cancel).
    static DialogAnswer runModal(
        QDialog &dialog, const DialogRequest &request, const std::function<QString()> &readInput = {});

private:
    static DialogResult showMessageBox(const DialogRequest &request, DialogButtons buttons);
    static DialogAnswer showInput(const DialogRequest &request, bool number);
};
