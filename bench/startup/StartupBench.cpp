// From process start to the main window shown, on the starter database, with the agreement and the
// personal information already given (a normal start). The target is under 300 ms. The program is
// started as a child process of this one, so loading the program and its libraries is counted; the
// child reports on standard output when its own code starts, when the splash starts its timer, when its
// message loop starts, when the splash's single tick fires and when its main window shows, so the figure is
// split into loading, building the windows, waiting for the tick and the work the tick does.
//
// The splash's 200 ms wait is what the user is meant to see; the work outside it is what start-up costs
// beyond that: everything until the timer starts, whatever made the tick come later than its 200 ms,
// and the tick's work until the main window shows. Windows built after the timer started overlap the
// wait and count only when they delay the tick.

#include "qordesk/shell/PrepareEnvironment.h"
#include "qordesk/shell/ProgramForms.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformSplash.h"
#include "qordesk/shell/VeldrakonApplication.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProperty>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double targetMilliseconds = 300.0;
constexpr int timedStarts = 7;
constexpr double splashWaitMilliseconds = 200.0;

// The moments the child reports, in the order they come; the last is the one timed.
enum Moment { CodeStarts, SplashTimerStarts, LoopStarts, SplashTick, MainWindowShown, momentCount };
const std::array<const char *, momentCount> momentNames
    = { "code starts", "splash timer starts", "loop starts", "splash tick", "main window shown" };

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One line a moment, with the steady clock, which parent and child share.
void report(Moment moment)
{
    std::printf("%s %lld\n", momentNames[moment], static_cast<long long>(steadyNanoseconds()));
    std::fflush(stdout);
}

// Watches every object of the application: tells the parent when the splash first starts its timer, when
// the tick fires (before the splash handles it) and when the main window first shows, then ends the run.
class MomentReporter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The splash starts its timer inside its constructor, after it has been sent events of its own
        // (its showing): at the first of those that finds the timer made, its starting is watched.
        if (!m_timerWatched && formSplash && watched == formSplash && formSplash->timer) {
            m_timerWatched = true;
            m_splashTimer = formSplash->timer;
            m_timerStarts = m_splashTimer->bindableActive().addNotifier([this] {
                if (!m_timerStarted && m_splashTimer->isActive()) {
                    m_timerStarted = true;
                    report(SplashTimerStarts);
                }
            });
        }
        if (event->type() == QEvent::Timer && m_splashTimer && watched == m_splashTimer && !m_ticked) {
            m_ticked = true;
            report(SplashTick);
        }
        if (event->type() == QEvent::Show && formMain && watched == formMain) {
            report(MainWindowShown);
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

    // The timer started inside the splash's constructor; it is not watched past that.
    void stopWatchingTimerStart() { m_timerStarts = {}; }

private:
    QTimer *m_splashTimer = nullptr;
    QPropertyNotifier m_timerStarts;
    bool m_timerWatched = false;
    bool m_timerStarted = false;
    bool m_ticked = false;
};

int runProgram(int argc, char *argv[], const QString &folder)
{
    report(CodeStarts);
    VeldrakonApplication app(argc, argv);
    PrepareEnvironment(folder);
    MomentReporter reporter;
    app.installEventFilter(&reporter);
    ProgramForms forms;
    forms.Create(folder);
    reporter.stopWatchingTimerStart();
    report(LoopStarts);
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

using Moments = std::array<double, momentCount>;

// Milliseconds from starting the child to each moment it reported; the last is negative when the main
// window never showed.
Moments timeOneStart(const QString &self, const QString &folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    Moments moments;
    moments.fill(-1);
    const qint64 started = steadyNanoseconds();
    child.start(self, { QStringLiteral("--program"), folder });
    while (moments[MainWindowShown] < 0 && (child.canReadLine() || child.waitForReadyRead(10000))) {
        if (!child.canReadLine())
            continue;
        const QList<QByteArray> words = child.readLine().trimmed().split(' ');
        const QByteArray name = words.mid(0, words.size() - 1).join(' ');
        for (int moment = 0; moment < momentCount; ++moment)
            if (name == momentNames[size_t(moment)])
                moments[size_t(moment)] = double(words.last().toLongLong() - started) / 1e6;
    }
    if (!child.waitForFinished(10000))
        child.kill();
    return moments;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
        && writeFile(target.filePath(QStringLiteral("personal.dat")), "GenerateID=100000\nUserID=TRQ001\n")
        // Preferences chosen at an earlier start, so no start waits on that window.
        && writeFile(target.filePath(QStringLiteral("qor.cfg")),
            "PrefRememberSelected=true\nPrefEveryStartup=false\nPrefSelected=Standard\nToolbarType=0\n");
    if (!prepared) {
        std::fprintf(stderr, "cannot prepare a program folder from %s\n", qPrintable(shipped.path()));
        return 1;
    }

    // The first start makes the starter database; the timed starts open it.
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<Moments> starts;
    for (int run = 0; run <= timedStarts; ++run) {
        const Moments moments = timeOneStart(self, folder.path());
        if (moments[MainWindowShown] < 0) {
            std::fprintf(stderr, "the program did not show its main window\n");
            return 1;
        }
        for (int moment = 0; moment < momentCount; ++moment)
            if (moments[size_t(moment)] < 0) {
                std::fprintf(stderr, "the program did not report \"%s\"\n", momentNames[size_t(moment)]);
                return 1;
            }
        if (run > 0)
            starts.push_back(moments);
    }
    // Each stretch's own median: the moment it ends less the moment it starts, start by start.
    auto stretch = [&](int from, int to) {
        std::vector<double> lengths;
        for (const Moments &moments : starts)
            lengths.push_back(moments[size_t(to)] - (from < 0 ? 0.0 : moments[size_t(from)]));
        return median(lengths);
    };
    std::vector<double> times;
    for (const Moments &moments : starts)
        times.push_back(moments[MainWindowShown]);
    std::sort(times.begin(), times.end());
    const double total = median(times);
    std::printf("Start-up, process start to main window shown (median of %d): %.1f ms "
                "(fastest %.1f, slowest %.1f; target under %.0f ms, %.2f of it)\n",
        timedStarts, total, times.front(), times.back(), targetMilliseconds, total / targetMilliseconds);
    std::printf("  of which, each the median of its own: loading the program and its libraries %.1f ms, "
                "building the windows and data modules %.1f ms, waiting for the splash's tick %.1f ms, "
                "the tick's work until the main window shows %.1f ms\n",
        stretch(-1, CodeStarts), stretch(CodeStarts, LoopStarts), stretch(LoopStarts, SplashTick),
        stretch(SplashTick, MainWindowShown));
    // Start by start: until the splash's timer starts, the tick's lateness past its wait, the tick's work.
    std::vector<double> outside, beforeTimer, lateness;
    for (const Moments &moments : starts) {
        const double late
            = std::max(0.0, moments[SplashTick] - moments[SplashTimerStarts] - splashWaitMilliseconds);
        beforeTimer.push_back(moments[SplashTimerStarts]);
        lateness.push_back(late);
        outside.push_back(
            moments[SplashTimerStarts] + late + moments[MainWindowShown] - moments[SplashTick]);
    }
    std::printf("  work outside the splash's %.0f ms wait (median): %.1f ms = process start until the splash "
                "starts its timer (median %.1f ms) + the tick's lateness past its wait, work that delayed it "
                "and the timer's own slack (median %.1f ms) + the tick's work until the main window shows "
                "(median %.1f ms)\n",
        splashWaitMilliseconds, median(outside), median(beforeTimer), median(lateness),
        stretch(SplashTick, MainWindowShown));
    return 0;
}
