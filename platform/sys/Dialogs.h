#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/sys/DialogHook.h"

#include <QString>

#include <functional>
#include <optional>

// The one set of dialog functions every part of the program calls. Each builds a request, lets the active
// DialogHook answer it (tests, headless runs) and otherwise hands it to the installed presenter, which
// shows a modal window without owner. The presenter comes from the interface layer, so code without
// windows can still ask.
class PLATFORM_CORE_EXPORT Dialogs
{
public:
    // Shows a request as a window: the message box for its buttons, or the input box.
    struct Presenter
    {
        std::function<DialogResult(const DialogRequest &request, DialogButtons buttons)> messageBox;
        std::function<DialogAnswer(const DialogRequest &request, bool number)> inputBox;
    };
    // Installs the presenter; returns the one installed before.
    static Presenter setPresenter(Presenter presenter);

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

    // The hook's answer when one is active, else what show gives. An answer without input keeps the
    // preset.
    static DialogAnswer answerOrShow(const DialogRequest &request, const std::function<DialogAnswer()> &show);

private:
    static DialogResult showMessageBox(const DialogRequest &request, DialogButtons buttons);
    static DialogAnswer showInput(const DialogRequest &request, bool number);
};
