#include "qordesk/shell/VeldrakonApplication.h"

#include "platform/db/EDatabaseError.h"
#include "platform/ui/WidgetDialogs.h"

#include <QDebug>

namespace {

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
        HandleException(std::current_exception());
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
        std::rethrow_exception(error);
    } catch (const EDatabaseError &databaseError) {
        return databaseError.message();
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void VeldrakonApplication::HandleException(std::exception_ptr error)
{
    const QString message = MessageOf(error);
    if (installedHandler())
        installedHandler()(message);
    else
        qWarning().noquote() << message;
}
