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
    using ExceptionHandler = std::function<void(const QString &message)>;

    VeldrakonApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The main window installs its handler; without one the error's text is only logged.
    static void SetExceptionHandler(ExceptionHandler handler);
    // Gives the exception's message to the handler.
    static void HandleException(std::exception_ptr error);
    // The text an exception carries: the database layer's own message, else what() of it.
    static QString MessageOf(std::exception_ptr error);
};
