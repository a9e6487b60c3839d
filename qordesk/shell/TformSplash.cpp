#include "qordesk/shell/TformSplash.h"

#include "platform/document/RtfReader.h"
#include "platform/sys/Dialogs.h"
#include "platform/sys/ZipArchive.h"
#include "platform/ui/WidgetDialogs.h"
#include "platform/ui/WindowKeeper.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramStartup.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformPref.h"
#include "qordesk/shell/TformResourceMon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TformSplash *formSplash = nullptr;

namespace {

const QString agreedMarker = QStringLiteral("agreed.dat");

QString workingFile(const QString &name)
{
    return QDir::current().filePath(name);
}

bool databaseConnected()
{
    return manager && manager->IsDatabaseConnected();
}

TformPref *preferencesWindow()
{
    return TformPref::Instance(manager ? manager->WorkingDir() : QDir::currentPath());
}

} // namespace

TformSplash::TformSplash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    formSplash = this;
    buildWindow();
    if (!formMain || !formMain->isVisible())
        loadPicture();
    centre();
    show();
    // Painted before the remaining windows and data modules are made.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    unpackTables();
    timer->start();
    FormCreate();
}

TformSplash::~TformSplash()
{
    if (formSplash == this)
        formSplash = nullptr;
}

void TformSplash::buildWindow()
{
    setObjectName(QStringLiteral("formSplash"));
    setWindowTitle(QStringLiteral("Veldrakon"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    img = new QLabel(this);
    img->setObjectName(QStringLiteral("img"));
    img->setMinimumSize(400, 250);
    img->setAlignment(Qt::AlignCenter);
    layout->addWidget(img);
    panelBeta = new QLabel(QStringLiteral("v2.0"), img);
    panelBeta->setObjectName(QStringLiteral("panelBeta"));
    panelBeta->setAlignment(Qt::AlignCenter);
    panelBeta->setFrameShape(QFrame::Panel);
    panelBeta->setAutoFillBackground(true);
    panelBeta->setGeometry(340, 222, 52, 20);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *agreement = new QVBoxLayout(Panel2);
    labTitle = new QLabel(QStringLiteral("     Agreement and License Information"), Panel2);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    QFont titleFont = labTitle->font();
    titleFont.setBold(true);
    labTitle->setFont(titleFont);
    agreement->addWidget(labTitle);
    rich = new QTextEdit(Panel2);
    rich->setObjectName(QStringLiteral("rich"));
    rich->setReadOnly(true);
    agreement->addWidget(rich, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    butAgree = new QPushButton(QStringLiteral("I &Agree"), Panel2);
    butAgree->setObjectName(QStringLiteral("butAgree"));
    butAgree->setEnabled(false);
    buttons->addWidget(butAgree);
    butDisagree = new QPushButton(QStringLiteral("I &Disagree"), Panel2);
    butDisagree->setObjectName(QStringLiteral("butDisagree"));
    butDisagree->setEnabled(false);
    buttons->addWidget(butDisagree);
    agreement->addLayout(buttons);
    layout->addWidget(Panel2);
    Panel2->setMinimumSize(480, 340);
    Panel2->hide();
    connect(butAgree, &QPushButton::clicked, this, &TformSplash::butAgreeClick);
    connect(butDisagree, &QPushButton::clicked, this, &TformSplash::butDisagreeClick);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer"));
    timer->setInterval(200);
    // The splash stays its 200 ms: a coarse timer may tick up to a tenth of that later.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &TformSplash::timerTimer);
}

void TformSplash::loadPicture()
{
    const QString path = workingFile(QStringLiteral("Tirvalen.jpg"));
    const QPixmap picture(path);
    if (picture.isNull()) {
        // A splash without its picture still starts the program.
        WriteDebugLog(QStringLiteral("Splash picture not readable: %1").arg(path));
        return;
    }
    img->setPixmap(picture);
}

void TformSplash::unpackTables()
{
    const QString archive = workingFile(QStringLiteral("tables.zip"));
    if (!QFile::exists(archive))
        return;
    const SysResult unpacked = ZipArchive::unpackAndDelete(archive, workingFile(QStringLiteral("tables")));
    if (!unpacked)
        WriteDebugLog(QStringLiteral("tables.zip not unpacked: %1").arg(unpacked.message));
}

void TformSplash::FormCreate()
{
    const QString path = workingFile(QStringLiteral("Eula.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        WriteDebugLog(QStringLiteral("Agreement text not readable: %1").arg(path));
        return;
    }
    RtfReader::read(file.readAll(), *rich->document());
}

void TformSplash::centre()
{
    adjustSize();
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TformSplash::showAgreementPanel()
{
    img->hide();
    panelBeta->hide();
    Panel2->show();
    centre();
}

void TformSplash::PrepareDuringWait()
{
    if (programPrepared || !timer->isActive())
        return;
    // The tick keeps its moment, and never comes while a question of the preparation is open.
    const int remaining = timer->remainingTime();
    QElapsedTimer preparing;
    preparing.start();
    timer->stop();
    prepareProgram();
    timer->start(std::max(0, remaining - int(preparing.elapsed())));
}

void TformSplash::prepareProgram()
{
    if (programPrepared)
        return;
    programPrepared = true;
    if (!databaseConnected()) {
        if (formMain)
            formMain->InitAfterSplash();
        butAgree->setEnabled(true);
        butDisagree->setEnabled(true);
        if (dmAccessDb)
            dmAccessDb->EnableDataSources(true);
    }
    // With the agreement given, the splash's close makes the preferences window next: made now, while
    // the tick is awaited, rather than in the moment before the main window shows.
    if (databaseConnected() && QFile::exists(workingFile(agreedMarker)))
        preferencesWindow();
}

void TformSplash::timerTimer()
{
    // A box the start put up (a network that did not start) is answered first: the preferences, modal,
    // would open over it and keep it waiting out of sight.
    if (WindowKeeper::answerAwaited()) {
        timer->start();
        return;
    }
    WriteDebugLog(QStringLiteral("Splash timer"));
    prepareProgram();
    timer->stop();
    agreed = QFile::exists(workingFile(agreedMarker));
    if (formMain)
        formMain->ExecuteCommand(QStringLiteral("PersonalInfoTest"));
    if (agreed)
        close();
    else
        showAgreementPanel();
}

void TformSplash::butAgreeClick()
{
    QFile marker(workingFile(agreedMarker));
    // Without the marker the agreement holds for this run and is asked again at the next start.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        WriteDebugLog(QStringLiteral("%1 not written: %2").arg(agreedMarker, marker.errorString()));
    agreed = true;
    finish(int(DialogResult::Ok));
}

void TformSplash::butDisagreeClick()
{
    finish(int(DialogResult::Cancel));
}

void TformSplash::finish(int result)
{
    if (runningModal)
        done(result);
    else
        close();
}

void TformSplash::closeEvent(QCloseEvent *event)
{
    runCloseHandling();
    event->accept();
}

void TformSplash::runCloseHandling()
{
    if (closeHandled)
        return;
    closeHandled = true;
    ScreenService::CloseAction action = ScreenService::CloseAction::Free;
    FormClose(action);
}

void TformSplash::FormClose(ScreenService::CloseAction &action)
{
    TformSplash *self = this;
    ScreenService::CloseScreen(action, self);
    if (formSplash == this)
        formSplash = nullptr;
    if (formMain && formMain->isVisible())
        return;
    emit splashClosed(agreed);
    if (!agreed) {
        // Leaves the message loop at once: the hidden main window asks nothing.
        QCoreApplication::exit(0);
        return;
    }
    if (formMain) {
        // Gone before the preferences may be asked for.
        hide();
        TformPref *preferences = preferencesWindow();
        preferences->Start();
        formMain->setEnabled(true);
        formMain->show();
        // Its start-up defaults end in Preparation mode.
        preferences->ApplyProfile();
        // The monitor is shown once, so it is a made window from now on.
        if (formResourceMon) {
            formResourceMon->show();
            formResourceMon->hide();
        }
    }
    if (QWidget *guide = ScreenService::LiveScreen(QStringLiteral("TformGuide")); guide && guide->isVisible())
        guide->raise();
    // Once the main window has shown itself: the figures take a moment for a whole campaign.
    QTimer::singleShot(0, qApp, [] {
        ProgramStartup::CompleteRuleData();
        ProgramStartup::CompleteSizesAndSpeeds();
        ProgramStartup::RecalculateNewCampaign();
    });
    // From here the program ends with its last window.
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TformSplash::ShowAbout(bool timerEnabled)
{
    if (timerEnabled)
        timer->start();
    else
        timer->stop();
    if (!databaseConnected()) {
        closeOnClick = true;
        show();
        return;
    }
    butAgree->setEnabled(true);
    butDisagree->setEnabled(false);
    agreed = true;
    hide();
    showAgreementPanel();
    runningModal = true;
    WidgetDialogs::runModal(*this, { DialogKind::Window, windowTitle(), QString(), QString() });
    runningModal = false;
    close();
    // Ended by its own button, the box closed without a close event reaching it. Left as it is, it would
    // count as the showing splash, and no creature would be recalculated for the rest of the run.
    if (!closeHandled) {
        runCloseHandling();
        deleteLater();
    }
}

void TformSplash::mousePressEvent(QMouseEvent *event)
{
    if (closeOnClick)
        close();
    else
        QDialog::mousePressEvent(event);
}

void TformSplash::reject()
{
    // Escape ends only the modal About box; the splash waits for the agreement buttons.
    if (runningModal)
        QDialog::reject();
}
