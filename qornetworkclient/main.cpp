#include "qornetworkclient/TForm1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QORnetworkClient"));
    TForm1 form;
    form.show();
    return app.exec();
}
