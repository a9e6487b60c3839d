#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veldrakon"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veldrakon"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
