// From process start to the main window shown, on the starter database, with the agreement and the
// personal information already given (a normal start). The target is under 1 second. The program is
// started as a child process of this one, so loading the program and its libraries is counted; the
// child reports the moment its main window shows on standard output.

#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/VeldrakonApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double targetMilliseconds = 1000.0;
constexpr int timedStarts = 7;
const char shownLine[] = "main window shown";

// Tells the parent when the main window first shows, then ends the run.
class ShownReporter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == formMain) {
            std::fputs(shownLine, stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

int runProgram(int argc, char *argv[], const QString &folder)
{
    VeldrakonApplication app(argc, argv);
    PrepareEnvironment(folder);
    ProgramForms forms;
    forms.Create(folder);
    ShownReporter reporter;
    forms.MainWindow()->installEventFilter(&reporter);
    return app.exec();
}

bool copyFolder(const QDir &from, const QDir &to)
{
    for (const QFileInfo &entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            if (!to.mkpath(entry.fileName())
                || !copyFolder(QDir(entry.filePath()), QDir(to.filePath(entry.fileName()))))
                return false;
        } else if (!QFile::copy(entry.filePath(), to.filePath(entry.fileName()))) {
            return false;
        }
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Milliseconds from starting the child to its report; negative when it never reported.
double timeOneStart(const QString &self, const QString &folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(self, { QStringLiteral("--program"), folder });
    double shownAfter = -1;
    while (shownAfter < 0 && (child.canReadLine() || child.waitForReadyRead(10000))) {
        if (child.canReadLine() && child.readLine().trimmed() == shownLine)
            shownAfter = clock.nsecsElapsed() / 1e6;
    }
    if (!child.waitForFinished(10000))
        child.kill();
    return shownAfter;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--program")
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    // Only what the program ships, never the state of a program folder that was run.
    const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    QTemporaryDir folder;
    const QDir target(folder.path());
    bool prepared = folder.isValid() && target.mkdir(QStringLiteral("schema"))
        && copyFolder(QDir(shipped.filePath(QStringLiteral("schema"))),
            QDir(target.filePath(QStringLiteral("schema"))));
    for (const char *file : { "qor.js", "Eula.rtf", "Tirvalen.jpg" })
        prepared = prepared
            && QFile::copy(shipped.filePath(QLatin1String(file)), target.filePath(QLatin1String(file)));
    prepared = prepared && writeFile(target.filePath(QStringLiteral("agreed.dat")), {})
        && writeFile(target.filePath(QStringLiteral("personal.dat")), "GenerateID=100000\nUserID=TRQ001\n");
    if (!prepared) {
        std::fprintf(stderr, "cannot prepare a program folder from %s\n", qPrintable(shipped.path()));
        return 1;
    }

    // The first start makes the starter database; the timed starts open it.
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> times;
    for (int run = 0; run <= timedStarts; ++run) {
        const double milliseconds = timeOneStart(self, folder.path());
        if (milliseconds < 0) {
            std::fprintf(stderr, "the program did not show its main window\n");
            return 1;
        }
        if (run > 0)
            times.push_back(milliseconds);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("Start-up, process start to main window shown (median of %d): %.1f ms "
                "(fastest %.1f, slowest %.1f; target under %.0f ms, %.2f of it)\n",
        timedStarts, median, times.front(), times.back(), targetMilliseconds, median / targetMilliseconds);
    return 0;
}
