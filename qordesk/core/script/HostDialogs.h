#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

#include <functional>
#include <optional>

// The questions and notices of the script host and its host functions, all on the program's one
// message window, which the shell installs (caption "Message"; Ok alone for a notice, Yes and No for a
// question, optionally an input line labelled "Number"). Without it they go to the plain dialogs. Tests
// answer them with a DialogHook. While a DialogRefusal lives, each of them throws an std::runtime_error
// naming itself and the refusal's reason, which a script that asked gets as an error, and shows nothing.
class QORDESK_CORE_EXPORT HostDialogs
{
public:
    // Shows the text; with a number prompt, an input line preset with and giving back `input`. True only
    // for Yes when asked a question, and otherwise only when the Ok button closed it.
    using Window
        = std::function<bool(const QString &text, bool question, QString *input, const QString &prompt)>;
    static void Install(Window window);

    // A notice with only the Ok button.
    static void Message(const QString &text);
    // Yes and No; true only for Yes. Closing the window otherwise counts as No.
    static bool Confirm(const QString &text);
    // The text with an input line "Number" preset with the default; on Ok the entry read as an integer,
    // 0 when it does not start with a number; the default when the window was closed otherwise.
    static int InputInteger(const QString &text, int defaultValue);
    // For the program's own questions: the entry as it was typed, and none when the window was closed
    // other than with its Ok button.
    static std::optional<QString> AskNumber(const QString &text, int defaultValue);

    // The choice of one of the ":"-separated items under a prompt, optionally shown sorted; gives the
    // chosen item's place among the non-empty items, -1 when cancelled or without the choice window.
    using Chooser = std::function<int(const QString &prompt, const QString &items, bool sorted)>;
    static void InstallChooser(Chooser chooser);
    static int Choose(const QString &prompt, const QString &items, bool sorted);

    // Runs work that may open a window of the program's own (a screen, a command's window, the browser).
    // A window refused meanwhile under a DialogRefusal throws as a refused dialog does.
    static void RunRefusingWindows(const char *function, const std::function<void()> &work);
};
