#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QApplication>
#include <exception>
#include <functional>

// The program's application object. Every event goes through notify; an exception that escapes an event
// handler is handed to the installed exception handler instead of ending the program.
class QORDESK_SHELL_EXPORT VeldrakonApplication : public QApplication
{
    Q_OBJECT

public:
    // The error's message and what the user was doing when it escaped (empty when unknown).
    using ExceptionHandler = std::function<void(const QString &message, const QString &activity)>;

    VeldrakonApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The main window installs its handler; without one the error's text is only logged.
    static void SetExceptionHandler(ExceptionHandler handler);
    // Gives the exception's message and the activity to the handler.
    static void HandleException(std::exception_ptr error, const QString &activity = QString());
    // What the user was doing, as the event's receiver tells it: the command or button and the screen it
    // belongs to ("\"Add Class Level(s)\" in \"Level Up\""); empty when it tells nothing.
    static QString ActivityOf(const QObject *receiver);
    // The text an exception carries: the database layer's own message, else what() of it.
    static QString MessageOf(std::exception_ptr error);
};
