/*
 * Tests the start-up splash inside a temporary program folder that is made the current folder and
 * holds personal values, preferences and a hidden main window. A tick of the splash timer either
 * finds the agreed.dat marker, then closes the splash, reports true through splashClosed and shows
 * the main window, or shows the agreement for Agree or Disagree. Agree writes the marker and shows
 * the main window. Disagree ends the event loop without showing it. ShowAbout reuses the splash as
 * an about box over a running program. When the splash is built, a tables.zip in the folder is
 * unpacked and deleted only if every entry stays inside the folder.
 */
#include "qordesk/shell/TformSplash.h"
#include "platform/db/TDatabase.h"
#include "platform/sys/DialogHook.h"
#include "platform/sys/ZipArchive.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/PersonalData.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformPref.h"
#include "tests/qordesk/core/GameDatabaseFixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <zip.h>

namespace {

// A program folder as start-up leaves it: the working folder, the debug log, valid personal values (so
// the tick asks nothing) and the hidden, disabled main window. The program ends with its last window
// only once the main window shows.
class SplashTest : public GameDatabaseFixture
{
protected:
    void SetUp() override
    {
        GameDatabaseFixture::SetUp();
        // Files are checked with file(), so the splash's marker, log and unpacked tables must land
        // in this folder.
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        OpenDebugLog();
        PersonalData personal;
        personal.setValues(200000, QStringLiteral("GM1"));
        ASSERT_TRUE(personal.save(file(QLatin1String(PersonalData::fileName))));
        ASSERT_TRUE(TestFolders::writePreferencesChosen(folder.path()));
        // Kept off until the main window shows; TickWithEarlierAgreementShowsTheMainWindow checks
        // it is back on after that, and TearDown restores it in any case.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        main = std::make_unique<TformMain>();
    }
    void TearDown() override
    {
        // A splash that closed itself is only gone once deferred deletes run; after that the
        // QPointer is null and the delete below does nothing.
        flushDeletes();
        delete splash.data();
        // The preferences the splash made belong to this start.
        delete TformPref::Existing();
        main.reset();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        GameDatabaseFixture::TearDown();
        QDir::setCurrent(m_oldFolder);
    }

    QString file(const QString &name) const { return folder.filePath(name); }
    QStringList logLines() const
    {
        QFile log(file(QStringLiteral("Debug.log")));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
        // SkipEmptyParts drops the empty piece after the final newline, so the list holds only
        // written lines.
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void makeSplash()
    {
        splash = new TformSplash;
        // Each splashClosed emission appends its flag, so closed shows both how often the splash
        // closed and whether with agreement.
        QObject::connect(
            splash.data(), &TformSplash::splashClosed, [this](bool agreed) { closed << agreed; });
    }
    void agreeEarlier() const
    {
        // Only the file's existence matters; it is created empty and closed when marker goes out
        // of scope.
        QFile marker(file(QStringLiteral("agreed.dat")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    // Tests run without an event loop, so objects released with deleteLater are freed only when
    // their events are delivered here.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static bool shownTo(QWidget *widget, QWidget *window) { return widget->isVisibleTo(window); }

    std::unique_ptr<TformMain> main;
    QPointer<TformSplash> splash;
    QList<bool> closed; // what each close handling reported
    QString m_oldFolder = QDir::currentPath();
};

TEST_F(SplashTest, TickWithEarlierAgreementShowsTheMainWindow)
{
    agreeEarlier();
    makeSplash();
    // The timer slot is called directly, without waiting for the timer to fire.
    splash->timerTimer();
    flushDeletes();

    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(formSplash, nullptr);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_TRUE(closed.at(0));
    // The main window was initialised, then enabled and shown in Preparation mode.
    EXPECT_TRUE(main->timer->isActive());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->menuModePreparation->isChecked());
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
}

// A box the start put up (the network that did not start) is answered before the tick closes the splash:
// the preferences, modal, would otherwise open over it and keep it waiting out of sight.
TEST_F(SplashTest, TheTickWaitsForABoxThatWaitsForItsAnswer)
{
    agreeEarlier();
    makeSplash();
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Networking error"),
        QStringLiteral("Set the game's passphrase first."), QMessageBox::Ok);
    // Set so that accepting the box also frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the box modally without blocking, so the test carries on while it is the active
    // modal widget.
    box->open();
    ASSERT_EQ(QApplication::activeModalWidget(), box);
    splash->timerTimer();
    flushDeletes();
    EXPECT_FALSE(splash.isNull());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(splash->timer->isActive()) << "the tick comes again";

    // Once the box is answered, the next tick goes ahead and closes the splash.
    box->accept();
    splash->timerTimer();
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(closed, QList<bool> { true });
    EXPECT_TRUE(main->isVisible());
}

TEST_F(SplashTest, TickOnAFirstStartShowsTheAgreement)
{
    makeSplash();
    // Both buttons stay disabled until a tick shows the agreement.
    EXPECT_FALSE(splash->butAgree->isEnabled());
    EXPECT_FALSE(splash->butDisagree->isEnabled());
    splash->timerTimer();

    ASSERT_FALSE(splash.isNull());
    // The timer stops while the agreement waits for an answer; the main window is already
    // initialised, with its timer running, but stays hidden.
    EXPECT_FALSE(splash->timer->isActive());
    EXPECT_TRUE(shownTo(splash->Panel2, splash));
    EXPECT_FALSE(shownTo(splash->img, splash));
    EXPECT_FALSE(shownTo(splash->panelBeta, splash));
    EXPECT_TRUE(splash->butAgree->isEnabled());
    EXPECT_TRUE(splash->butDisagree->isEnabled());
    EXPECT_TRUE(main->timer->isActive());
    EXPECT_FALSE(main->isVisible());
    // Without its picture and text the splash still runs; both are noted in the log.
    const QStringList log = logLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Splash timer")));
    EXPECT_EQ(log.filter(QStringLiteral("Tirvalen.jpg")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Eula.rtf")).size(), 1);
}

TEST_F(SplashTest, AgreeingRemembersItAndShowsTheMainWindow)
{
    makeSplash();
    splash->timerTimer();
    splash->butAgree->click();
    flushDeletes();

    EXPECT_TRUE(QFile::exists(file(QStringLiteral("agreed.dat"))));
    EXPECT_TRUE(splash.isNull());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_TRUE(closed.at(0));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(SplashTest, DisagreeingEndsTheProgramWithoutTheMainWindow)
{
    makeSplash();
    splash->timerTimer();
    // The click is deferred so it happens inside exec below. Disagree must end the loop with 0;
    // the guard ends it with 1 after five seconds, so a splash that never ends the loop fails
    // instead of hanging.
    QTimer::singleShot(0, splash->butDisagree, &QPushButton::click);
    // Ends a loop that nothing else would end.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);

    EXPECT_EQ(QCoreApplication::exec(), 0);
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_FALSE(closed.at(0));
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("agreed.dat"))));
}

TEST_F(SplashTest, AboutShowsTheAgreementWithOnlyTheAgreeButton)
{
    // With the agreement text present, the About box can be checked for its wording.
    ASSERT_TRUE(
        QFile::copy(TestFolders::contentFile(QStringLiteral("Eula.rtf")), file(QStringLiteral("Eula.rtf"))));
    // An open database and a shown, enabled main window stand for a program already running when
    // About is asked for.
    makeModules();
    gameData->db->Open();
    main->setEnabled(true);
    main->show();

    DialogHook hook;
    hook.expect(DialogKind::Window, DialogResult::Ok);
    makeSplash();
    splash->ShowAbout(false);

    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown().at(0).caption, "Veldrakon");
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->butAgree->isEnabled());
    EXPECT_FALSE(splash->butDisagree->isEnabled());
    EXPECT_TRUE(shownTo(splash->Panel2, splash));
    EXPECT_FALSE(shownTo(splash->img, splash));
    EXPECT_TRUE(splash->rich->toPlainText().contains(QStringLiteral("without warranty")));
    EXPECT_FALSE(shownTo(splash->panelBeta, splash));
    // The help says what the box shows: the licence agreement, no version.
    for (const char *page : { "tutorial/Commands.html", "tutorial/MainWindow.html" }) {
        QFile help(TestFolders::contentFile(QLatin1String(page)));
        ASSERT_TRUE(help.open(QIODevice::ReadOnly)) << page;
        const QString text = QString::fromUtf8(help.readAll());
        const qsizetype about = text.indexOf(QLatin1String("About"));
        ASSERT_GE(about, 0) << page;
        // The line runs from "About" to the next newline; if there is none, indexOf gives -1, the
        // length is negative, and mid returns the rest of the text.
        const QString said = text.mid(about, text.indexOf(u'\n', about) - about);
        EXPECT_TRUE(said.contains(QLatin1String("licence agreement"))) << page << ": " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("version"))) << page;
    }
    EXPECT_FALSE(splash->timer->isActive());
    // Nothing was initialised again.
    EXPECT_FALSE(main->timer->isActive());
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(formSplash, nullptr);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(main->isVisible());
}

// Closed by its agree button, the About box is gone: no splash stays behind to count as a start-up, which
// would stop every creature recalculation for the rest of the run.
TEST_F(SplashTest, AboutClosedByItsAgreeButtonLeavesNoSplashBehind)
{
    makeModules();
    gameData->db->Open();
    main->setEnabled(true);
    main->show();

    DialogHook hook;
    makeSplash();
    // The handler clicks Agree while the box is being shown, so the splash closes from inside its
    // own showing.
    hook.expect(DialogKind::Window, [this](const DialogRequest &) {
        splash->butAgree->click();
        return DialogResult::Ok;
    });
    splash->ShowAbout(false);
    flushDeletes();

    EXPECT_EQ(formSplash, nullptr);
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(SplashTest, AboutWithoutADatabaseClosesOnAClick)
{
    main->setEnabled(true);
    main->show();
    DialogHook hook;
    makeSplash();
    // Without an open database the hook sees no request; the splash shows as a plain window
    // instead.
    splash->ShowAbout(false);

    EXPECT_TRUE(hook.shown().isEmpty());
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    // Its agreement buttons are hidden: a click is the way to close it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), splash->mapToGlobal(QPointF(10, 10)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent directly, the press reaches the splash at local point (10, 10) without a real pointer.
    QCoreApplication::sendEvent(splash.data(), &press);
    flushDeletes();
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(main->isVisible());
}

// An archive holding the given entries, written as they are named.
void writeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces an archive left by an earlier write to the same path.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, content] : entries) {
        // With freep 0 the source only borrows the bytes, so entries must stay alive until
        // zip_close writes them.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), content.size(), 0);
        // Names are stored exactly as given, so an entry like "../escaped.txt" reaches the splash
        // unchanged.
        ASSERT_GE(zip_file_add(archive, name.constData(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

struct TablesCase
{
    const char *label;
    QList<QPair<QByteArray, QByteArray>> entries;
    // Whether the splash is expected to unpack the archive and then delete it.
    bool unpacked;
};

// Gives gtest the label to print instead of the raw entries.
void PrintTo(const TablesCase &c, std::ostream *os)
{
    *os << c.label;
}

class TablesArchive : public SplashTest, public testing::WithParamInterface<TablesCase>
{
};

TEST_P(TablesArchive, IsDeletedOnlyOnceUnpacked)
{
    const TablesCase &c = GetParam();
    writeZip(file(QStringLiteral("tables.zip")), c.entries);
    // Only the splash is built, with no tick, so the unpacking tested here happens during
    // construction.
    makeSplash();

    EXPECT_EQ(QFile::exists(file(QStringLiteral("tables.zip"))), !c.unpacked);
    // One entry that leaves the folder stops the whole archive: not even the harmless names.txt
    // appears, the zip is kept, and one log line says so.
    EXPECT_EQ(QFile::exists(file(QStringLiteral("tables/names.txt"))), c.unpacked);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("escaped.txt"))));
    EXPECT_EQ(logLines().filter(QStringLiteral("tables.zip not unpacked")).size(), c.unpacked ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Archives, TablesArchive,
    testing::Values(TablesCase { "good", { { "names.txt", "Ada" }, { "sub/more.txt", "B" } }, true },
        TablesCase { "leavesItsFolder", { { "names.txt", "Ada" }, { "../escaped.txt", "X" } }, false }),
    [](const auto &row) { return std::string(row.param.label); });

} // namespace
