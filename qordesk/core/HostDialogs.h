#pragma once

#include <QString>

// The questions and notices of the script host and its host functions, all on the program's one
// message window TformMessage (caption "Message"; Ok alone for a notice, Yes and No for a question,
// optionally an input line labelled "Number"). Tests answer them with a DialogHook.
class HostDialogs
{
public:
    // A notice with only the Ok button.
    static void Message(const QString &text);
    // Yes and No; true only for Yes. Closing the window otherwise counts as No.
    static bool Confirm(const QString &text);
    // The text with an input line "Number" preset with the default; the entry read as an integer,
    // 0 when it does not start with a number, whichever way the window closed.
    static int InputInteger(const QString &text, int defaultValue);
};
