/*
 * Wraps every event delivery in a try block, so an exception that escapes a handler becomes a
 * message and an activity description instead of ending the program. notify catches it, ActivityOf
 * reads the receiver and its widget ancestors, MessageOf rethrows it to pick its text, and
 * HandleException passes both to the one handler shared by the process.
 */
#include "qordesk/shell/VeldrakonApplication.h"

#include "platform/db/EDatabaseError.h"
#include "platform/ui/WidgetDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QDebug>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace {

// A function-local static, so the handler exists before its first use and every call shares it; it
// stays empty until SetExceptionHandler runs.
VeldrakonApplication::ExceptionHandler &installedHandler()
{
    static VeldrakonApplication::ExceptionHandler handler;
    return handler;
}

} // namespace

VeldrakonApplication::VeldrakonApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    WidgetDialogs::install();
}

bool VeldrakonApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The activity is read from the receiver before the event is dropped; returning false
        // reports the event as not handled.
        HandleException(std::current_exception(), ActivityOf(receiver));
        return false;
    }
}

void VeldrakonApplication::SetExceptionHandler(ExceptionHandler handler)
{
    installedHandler() = std::move(handler);
}

QString VeldrakonApplication::MessageOf(std::exception_ptr error)
{
    try {
        // An exception_ptr can only be inspected by rethrowing it; the database error's clause
        // comes first, so its own message wins over the broader clauses below.
        std::rethrow_exception(error);
    } catch (const EDatabaseError &databaseError) {
        return databaseError.message();
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString VeldrakonApplication::ActivityOf(const QObject *receiver)
{
    QString command;
    if (const auto *action = qobject_cast<const QAction *>(receiver)) {
        command = action->text();
    } else if (const auto *menu = qobject_cast<const QMenu *>(receiver)) {
        if (menu->activeAction())
            command = menu->activeAction()->text();
    } else if (const auto *tool = qobject_cast<const QToolButton *>(receiver); tool && tool->defaultAction()) {
        command = tool->defaultAction()->text();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(receiver)) {
        command = button->text();
    }
    // Mnemonic ampersands are dropped, so "&Save" reads "Save".
    command.remove(u'&');
    command = command.trimmed();

    // The screen: the nearest widget with a caption of its own, the main window's aside (it names the
    // profile, not a task).
    const QWidget *widget = nullptr;
    // A receiver that is not a widget, such as an action, is walked up through its QObject parents
    // to the first widget.
    for (const QObject *object = receiver; object && !widget; object = object->parent())
        widget = qobject_cast<const QWidget *>(object);
    QString screen;
    for (; widget; widget = widget->parentWidget()) {
        if (!qobject_cast<const QMainWindow *>(widget) && !qobject_cast<const QMenu *>(widget)
            && !widget->windowTitle().trimmed().isEmpty()) {
            screen = widget->windowTitle().trimmed();
            break;
        }
    }
    const auto quoted = [](const QString &text) { return QStringLiteral("\"%1\"").arg(text); };
    // A command equal to the caption is not repeated: a receiver titled "Level Up" gives "\"Level
    // Up\"", not "\"Level Up\" in \"Level Up\"".
    if (command.isEmpty() || command == screen)
        return screen.isEmpty() ? QString() : quoted(screen);
    return screen.isEmpty() ? quoted(command) : QStringLiteral("%1 in %2").arg(quoted(command), quoted(screen));
}

void VeldrakonApplication::HandleException(std::exception_ptr error, const QString &activity)
{
    const QString message = MessageOf(error);
    // An empty std::function tests false, so until a handler is installed the message only goes to
    // the warning log.
    if (installedHandler())
        installedHandler()(message, activity);
    else
        qWarning().noquote() << message;
}
