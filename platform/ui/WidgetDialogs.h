#pragma once

#include "platform/sys/Dialogs.h"
#include "platform/ui/PlatformUiGlobal.h"

class QDialog;

// The windows behind Dialogs: message and input boxes, and the modal run of the program's own dialogs.
class PLATFORM_UI_EXPORT WidgetDialogs
{
public:
    // Makes Dialogs show its requests in message and input boxes, and keeps every window on the screen
    // and above the window that opened it.
    static void install();

    // The message box with OK for a text from outside the program, shown as plain text, through the hook.
    static void plainMessage(const QString &caption, const QString &text);

    // Runs a modal window of the program's own making. The request describes it to the hook; readInput,
    // when given, reads the window's input line after it closed. The window's result code is read as a
    // DialogResult (done() with one of its values; reject() and the close box give Cancel).
    static DialogAnswer runModal(
        QDialog &dialog, const DialogRequest &request, const std::function<QString()> &readInput = {});
};
