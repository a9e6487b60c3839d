/*
 * Shows the system's memory figures, refreshed every second, on two read-only pages, Info and
 * Warnings, in a window kept on top. timerTimer reads the current MemoryStatus and passes it to
 * ShowFigures. ShowFigures builds the texts through Texts and SizeText and rewrites only what
 * changed. On a new warning it switches to the Warnings page and, when Warning popups is ticked,
 * shows the window. The global formResourceMon holds the first window made; Instance creates one
 * when none exists and has it deleted when the application is about to quit. Closing only hides
 * the window.
 */
#include "qordesk/shell/TformResourceMon.h"

#include "platform/sys/MemoryStatus.h"
#include "qorparts/QORtoolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Points to the first monitor made and is reset when that one is destroyed; a later monitor never
// replaces it while it lives.
TformResourceMon *formResourceMon = nullptr;

namespace {

constexpr double kilobyte = 1024.0;
constexpr double megabyte = 1024.0 * kilobyte;
constexpr double gigabyte = 1024.0 * megabyte;
// Below this much memory the system can still hand out, the monitor warns.
constexpr quint64 lowVirtualMemory = 7000000;

// Fills parent with a margin-free layout holding one read-only memo, so the parent must not
// already have a layout.
QPlainTextEdit *readOnlyMemo(QWidget *parent, const char *name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
    return memo;
}

} // namespace

TformResourceMon::TformResourceMon(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formResourceMon"));
    setWindowTitle(QStringLiteral("Resource Monitor"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(320, 249);
    auto *layout = new QVBoxLayout(this);
    panel = new QORtoolbar(this);
    panel->setObjectName(QStringLiteral("panel"));
    QAction *close = panel->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("ToolButton25"));
    connect(close, &QAction::triggered, this, &TformResourceMon::ToolButton25Click);
    // Opened from the Tools menu the monitor docks; this button floats it again.
    panel->addButton(QStringLiteral("Dock"))->setToolTip(QStringLiteral("Dock/UnDock"));
    // The help button has no handler: pressing it does nothing.
    QAction *help = panel->addAction(QStringLiteral("Help:tutorial/tutorial.html"));
    help->setObjectName(QStringLiteral("ToolButton46"));
    help->setIconText(QStringLiteral("Help"));
    QAction *copy = panel->addAction(QStringLiteral("Copy to Clipboard"));
    copy->setObjectName(QStringLiteral("Button1"));
    connect(copy, &QAction::triggered, this, &TformResourceMon::Button1Click);
    chkWarn = new QCheckBox(QStringLiteral("Warning popups"), panel);
    chkWarn->setObjectName(QStringLiteral("chkWarn"));
    chkWarn->setChecked(true);
    panel->addWidget(chkWarn);
    layout->addWidget(panel);
    // Every button and the check box stay in reach however narrow the window is made.
    setMinimumWidth(
        panel->sizeHint().width() + layout->contentsMargins().left() + layout->contentsMargins().right());

    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    tabInfo = new QWidget(page);
    tabInfo->setObjectName(QStringLiteral("tabInfo"));
    memoMess = readOnlyMemo(tabInfo, "memoMess");
    tabWarning = new QWidget(page);
    tabWarning->setObjectName(QStringLiteral("tabWarning"));
    memoWarn = readOnlyMemo(tabWarning, "memoWarn");
    page->addTab(tabInfo, QStringLiteral("Info"));
    page->addTab(tabWarning, QStringLiteral("Warnings"));
    layout->addWidget(page, 1);

    // The timer starts in the constructor, so the figures keep updating, and warnings keep firing,
    // while the window is hidden.
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &TformResourceMon::timerTimer);
    timer->start();
    if (!formResourceMon)
        formResourceMon = this;
}

TformResourceMon::~TformResourceMon()
{
    if (formResourceMon == this)
        formResourceMon = nullptr;
}

TformResourceMon *TformResourceMon::Instance()
{
    if (!formResourceMon) {
        // The constructor stores itself in formResourceMon, so the new window needs no variable
        // here.
        new TformResourceMon;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, formResourceMon, &QObject::deleteLater);
    }
    return formResourceMon;
}

// The strict comparisons pick the unit: exactly 1048576 bytes gives 1024.0K, and 1572864 bytes
// gives 1.5Mb.
QString TformResourceMon::SizeText(double bytes)
{
    if (bytes > gigabyte)
        return QString::asprintf("%.1fGb", bytes / gigabyte);
    if (bytes > megabyte)
        return QString::asprintf("%.1fMb", bytes / megabyte);
    return QString::asprintf("%.1fK", bytes / kilobyte);
}

std::pair<QString, QString> TformResourceMon::Texts(const MemoryStatus &status)
{
    QString info;
    QString warnings;
    // Linux has no free-resource percentages, so that block never shows.
    info += QStringLiteral(
        "Memory Use:\n  Total Utilization : %1% \n  Physical Memory: %2 \n  Available Physical "
        "Memory: %3 \n  Virtual Memory: %4 \n  Available Virtual Memory: %5 \n")
                .arg(status.memoryLoad())
                .arg(SizeText(double(status.totalPhysical())), SizeText(double(status.availablePhysical())),
                    SizeText(double(status.totalVirtual())), SizeText(double(status.availableVirtual())));
    // An invalid status never warns, whatever figures it reports.
    if (status.isValid() && status.availableVirtual() < lowVirtualMemory)
        warnings += QStringLiteral("Warning! You are low on available memory.\nTry closing down other "
                                   "applications, or other windows\n\n");
    return { info, warnings };
}

void TformResourceMon::timerTimer()
{
    ShowFigures(MemoryStatus::current());
}

void TformResourceMon::ShowFigures(const MemoryStatus &status)
{
    const auto [info, warnings] = Texts(status);
    // The memo is rewritten only when the text changed, so its scroll position is kept across
    // ticks while the figures stay the same.
    if (memoMess->toPlainText() != info)
        memoMess->setPlainText(info);
    const bool hasWarning = !warnings.isEmpty();
    // A warning is acted on only when its text changes, so a lasting shortage switches the page
    // and pops up the window once rather than every second. When the warning clears, the memo is
    // emptied once.
    if (warnings != m_lastWarnings) {
        m_lastWarnings = warnings;
        memoWarn->setPlainText(warnings);
        if (hasWarning)
            page->setCurrentWidget(tabWarning);
        if (chkWarn->isChecked() && hasWarning)
            QORtoolbar::ShowForm(this);
    }
    // A warning makes the toolbar blink red and blue.
    QPalette colours = panel->palette();
    if (hasWarning) {
        // Each tick flips between red and blue; starting from any other colour, the first tick
        // gives red.
        const bool red = colours.color(QPalette::Window) == Qt::red;
        colours.setColor(QPalette::Window, red ? Qt::blue : Qt::red);
        panel->setAutoFillBackground(true);
    } else {
        // Without a warning, the application's own palette replaces whatever colour the last blink
        // left.
        colours = QApplication::palette(panel);
        panel->setAutoFillBackground(false);
    }
    panel->setPalette(colours);
}

void TformResourceMon::Button1Click()
{
    // Copies whichever page is shown: the Info text, or otherwise the warnings.
    QGuiApplication::clipboard()->setText(
        page->currentWidget() == tabInfo ? memoMess->toPlainText() : memoWarn->toPlainText());
}

void TformResourceMon::ToolButton25Click()
{
    close();
}

void TformResourceMon::closeEvent(QCloseEvent *event)
{
    // The monitor lives for the whole run; closing only hides it (and its page when it is docked).
    event->ignore();
    QORtoolbar::HideForm(this);
}
