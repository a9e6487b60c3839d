#include "qordesk/shell/VeldrakonApplication.h"

#include "platform/db/EDatabaseError.h"
#include "platform/ui/WidgetDialogs.h"

#include <QDebug>

#include <fontconfig/fontconfig.h>

#include <future>

namespace {

// Reading the font configuration is the largest part of the splash's first paint; it runs beside the
// application's own start-up instead.
std::future<void> &fontConfigReading()
{
    static std::future<void> reading;
    return reading;
}

int &startReadingFontConfig(int &argc)
{
    if (!fontConfigReading().valid())
        fontConfigReading() = std::async(std::launch::async, [] { FcInit(); });
    return argc;
}

VeldrakonApplication::ExceptionHandler &installedHandler()
{
    static VeldrakonApplication::ExceptionHandler handler;
    return handler;
}

} // namespace

VeldrakonApplication::VeldrakonApplication(int &argc, char **argv)
    : QApplication(startReadingFontConfig(argc), argv)
{
    WidgetDialogs::install();
}

void VeldrakonApplication::AwaitFontConfig()
{
    // Two readings at once would each do the whole work.
    if (fontConfigReading().valid())
        fontConfigReading().wait();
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
