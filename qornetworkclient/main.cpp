/*
 * Starts the network client's application, installs the widget dialogs, names it, and runs the
 * client window's event loop.
 */
#include "platform/ui/WidgetDialogs.h"
#include "qornetworkclient/TForm1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    WidgetDialogs::install();
    QApplication::setApplicationName(QStringLiteral("QORnetworkClient"));
    TForm1 form;
    form.show();
    return app.exec();
}
