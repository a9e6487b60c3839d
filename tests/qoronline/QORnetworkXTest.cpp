/*
 * Tests QORnetworkX, a push button that wraps the network object and exposes it as properties.
 * Each put first asks every advised PropertyChangeSink through OnRequestEdit. A refusal returns
 * Refused and leaves the value as it was, while an agreed put tells the sinks through OnChanged.
 * Other tests carry a command from a player control to a server control over a local port, check
 * key handling, the Cancel and Default keys and the right-to-left flags, and save and reload the
 * control through ControlSettings. serveWithPassphrase turns a control into a listening server on
 * a free port.
 */
#include "NetworkTestSupport.h"

#include "platform/sys/NamedLibrary.h"
#include "qor/QORnetwork.h"
#include "qor/screens/TformConfig.h"
#include "qoronline/ControlSettings.h"
#include "qoronline/PropertyChangeSink.h"
#include "qoronline/QORnetworkX.h"
#include "tests/support/FreePort.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

// A sink that records what it was asked and told, refusing the numbers it is given.
class RecordingSink : public PropertyChangeSink
{
public:
    // These are the dispatch ids this sink refuses.
    QList<int> refused;
    QList<int> asked;
    QList<int> changed;
    // Each request is recorded whether it is refused or not.
    bool OnRequestEdit(int dispId) override
    {
        asked.append(dispId);
        return !refused.contains(dispId);
    }
    void OnChanged(int dispId) override { changed.append(dispId); }
};

void serveWithPassphrase(QORnetworkX &control)
{
    // fewIterations keeps the passphrase derivation short; a player must set the same passphrase
    // to log in.
    control.network()->engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
    control.putQORport(FreeTcpPort());
    // Port and server mode are put before connecting, so the control goes on line as a server on
    // that port.
    control.putQORisServer(true);
    control.putQORconnected(true);
}

TEST(QORnetworkX, AFreshControlReadsTheComponentsValues)
{
    QORnetworkX control;
    EXPECT_EQ(control.QORserver(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(control.QORport(), 7777);
    EXPECT_FALSE(control.QORconnected());
    EXPECT_EQ(control.QORcmdReturn(), QString());
    EXPECT_EQ(control.QORidReturn(), 0);
    EXPECT_EQ(control.Caption(), QStringLiteral("qor"));
}

TEST(QORnetworkX, ARefusingSinkLeavesThePropertyAsItWas)
{
    QORnetworkX control;
    RecordingSink agreeing;
    RecordingSink refusing;
    refusing.refused = { QORnetworkX::DispQORport, QORnetworkX::DispCaption };
    control.Advise(&agreeing);
    control.Advise(&refusing);
    // Setting the port on the network object directly asks no sink, so the port becomes 1234 with
    // nothing told.
    control.network()->SetQORport(1234);
    // One refusing sink is enough: the port stays 1234 and the agreeing sink is not told of any
    // change.
    EXPECT_EQ(control.putQORport(7777), QORnetworkX::Result::Refused);
    EXPECT_EQ(control.QORport(), 1234);
    EXPECT_EQ(control.putCaption(QStringLiteral("Net")), QORnetworkX::Result::Refused);
    EXPECT_EQ(control.Caption(), QStringLiteral("qor"));
    EXPECT_TRUE(agreeing.changed.isEmpty());

    // The player id is not on the refused list, so both sinks agree and both are told.
    EXPECT_EQ(control.putQORplayer(QStringLiteral("Aria")), QORnetworkX::Result::Ok);
    EXPECT_EQ(control.QORplayer(), QStringLiteral("Aria"));
    EXPECT_EQ(agreeing.changed, QList<int> { QORnetworkX::DispQORplayer });
    EXPECT_EQ(refusing.changed, QList<int> { QORnetworkX::DispQORplayer });
    control.Unadvise(&refusing);
    // With the refusing sink unadvised, only the agreeing one is asked and the put goes through.
    EXPECT_EQ(control.putQORport(7777), QORnetworkX::Result::Ok);
    EXPECT_EQ(control.QORport(), 7777);
}

TEST(QORnetworkX, GoingOnLineNotifiesOnlyThatProperty)
{
    QORnetworkX control;
    control.network()->engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
    control.putQORport(FreeTcpPort());
    control.putQORisServer(true);
    RecordingSink sink;
    control.Advise(&sink);
    EXPECT_EQ(control.putQORconnected(true), QORnetworkX::Result::Ok);
    EXPECT_TRUE(control.QORconnected());
    // Going on line tells the sink of QORconnected alone, not of any other property.
    EXPECT_EQ(sink.changed, QList<int> { QORnetworkX::DispQORconnected });
}

TEST(QORnetworkX, CarriesCommandsAndAnswersAsEvents)
{
    QORnetworkX server;
    serveWithPassphrase(server);
    // This counts the events that must not fire on the side shown: OnServerCommandDone on the
    // server and OnRecieveCommand on the player.
    int neverRaised = 0;
    QObject::connect(
        &server, &QORnetworkX::OnServerRecieveCommand, &server, [&server](const QString &mess, int id) {
            // The server answers each command it receives under the same id, prefixing "got ".
            server.SendCommandResponse(QStringLiteral("got ") + mess, id);
        });
    QObject::connect(&server, &QORnetworkX::OnServerCommandDone, [&] { ++neverRaised; });

    QORnetworkX player;
    player.network()->engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
    player.putQORplayer(QStringLiteral("Aria"));
    player.putQORport(server.network()->engine()->listeningPort());
    player.putQORconnected(true);
    ASSERT_TRUE(waitUntil(
        [&] { return player.network()->engine()->statusLine() == QLatin1String("Status: On-Line"); }));
    QList<QPair<QString, int>> done;
    QObject::connect(&player, &QORnetworkX::OnCommandDone, [&](const QString &mess, int id) {
        done.append({ mess, id });
    });
    QObject::connect(&player, &QORnetworkX::OnRecieveCommand, [&] { ++neverRaised; });
    QString value = QStringLiteral("untouched");
    // SendCommand returns at once and empties value; the answer arrives later through
    // OnCommandDone.
    EXPECT_EQ(player.SendCommand(QStringLiteral("GetCurrentCreatureList"), value), QORnetworkX::Result::Ok);
    EXPECT_EQ(value, QString());
    ASSERT_TRUE(waitUntil([&] { return done.size() == 1; }));
    EXPECT_EQ(done[0].first, QStringLiteral("got GetCurrentCreatureList"));
    // The id paired with the answer is positive.
    EXPECT_GT(done[0].second, 0);
    EXPECT_EQ(neverRaised, 0);
}

TEST(QORnetworkX, AClickOpensTheConfigurationWindowThenRaisesOnClick)
{
    QORnetworkX control;
    bool windowWasOpen = false;
    QObject::connect(
        &control, &QORnetworkX::OnClick, [&] { windowWasOpen = control.configWindow()->isVisible(); });
    // The handler checks the window from inside OnClick, so it was already open when the event was
    // raised.
    control.click();
    EXPECT_TRUE(windowWasOpen);
}

// The key a client leaves in the key press is what the button goes on with: 0 swallows the key, another
// character stands in for the one typed.
TEST(QORnetworkX, AKeyPressTakesTheKeyTheClientLeaves)
{
    const struct
    {
        int typedCode;
        const char *typed;
        ushort answer; // 0xFFFF: the client leaves the key alone
        bool pressed;
    } cases[] = {
        { Qt::Key_Space, " ", 0xFFFF, true },
        { Qt::Key_Space, " ", 0, false },
        { Qt::Key_X, "x", u' ', true },
        { Qt::Key_X, "x", 0xFFFF, false },
    };
    // A fresh control per case keeps connections from earlier cases away. Space left alone presses
    // the button, and Space set to 0 is swallowed. X set to a space presses it, and X left alone
    // does not.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QORnetworkX control;
        QList<ushort> told;
        QObject::connect(&control, &QORnetworkX::OnKeyPress, [&](ushort &key) {
            told.append(key);
            if (c.answer != 0xFFFF)
                key = c.answer;
        });
        bool pressed = false;
        QObject::connect(&control, &QPushButton::pressed, [&] { pressed = true; });
        QKeyEvent press(QEvent::KeyPress, c.typedCode, Qt::NoModifier, QLatin1String(c.typed));
        QCoreApplication::sendEvent(&control, &press);
        // The handler is told the typed character once, before any change it makes.
        EXPECT_EQ(told, QList<ushort> { ushort(c.typed[0]) });
        EXPECT_EQ(pressed, c.pressed);
    }
}

// Cancel and Default are the button's keys in its window: Escape and Enter click it.
TEST(QORnetworkX, CancelAndDefaultGiveTheButtonEscapeAndEnterAndRightToLeftFollowsItsLayout)
{
    QDialog window;
    // The dialog owns the control as its child and deletes it.
    auto *control = new QORnetworkX(&window);
    RecordingSink sink;
    control->Advise(&sink);
    int clicks = 0;
    QObject::connect(control, &QORnetworkX::OnClick, [&] { ++clicks; });
    // A fresh control is neither Cancel nor Default, so Escape below does not click it.
    EXPECT_FALSE(control->Cancel());
    EXPECT_FALSE(control->Default());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(clicks, 0) << "not a cancel button yet";
    // Escape rejects a QDialog, which hides it, so it is shown and activated again.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(control->putCancel(true), QORnetworkX::Result::Ok);
    EXPECT_EQ(control->putDefault(true), QORnetworkX::Result::Ok);
    EXPECT_TRUE(control->Cancel());
    EXPECT_TRUE(control->Default());
    // The sink is told of Cancel and then Default, in the order they were put.
    EXPECT_EQ(sink.changed, QList<int>({ QORnetworkX::DispCancel, QORnetworkX::DispDefault }));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    // The click opened the control's configuration window, which is hidden so the dialog can
    // become active again for Return.
    control->configWindow()->hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);

    EXPECT_FALSE(control->IsRightToLeft());
    EXPECT_EQ(control->DrawTextBiDiModeFlagsReadingOnly(), 0);
    // The layout direction alone drives IsRightToLeft, the two UseRightToLeft flags and the
    // reading flag, which then equals Qt::TextForceRightToLeft.
    control->setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(control->IsRightToLeft());
    EXPECT_TRUE(control->UseRightToLeftReading());
    EXPECT_TRUE(control->UseRightToLeftScrollBar());
    EXPECT_EQ(control->DrawTextBiDiModeFlagsReadingOnly(), int(Qt::TextForceRightToLeft));
}

// The drag and painting properties are kept values that go through the same asking and telling as the
// others; a refused put leaves the fresh value.
TEST(QORnetworkX, DragAndPaintingPropertiesAreKeptThroughTheSinks)
{
    // fresh is a new control's value and afterPut the value after an agreed put. An out-of-range
    // cursor of -12 becomes ArrowCursor, and an unknown drag mode of 7 leaves dmManual.
    const struct
    {
        const char *name;
        int dispId;
        std::function<QORnetworkX::Result(QORnetworkX &)> put;
        std::function<int(const QORnetworkX &)> get;
        int fresh;
        int afterPut;
    } cases[] = {
        { "DragCursor", QORnetworkX::DispDragCursor,
            [](QORnetworkX &c) { return c.putDragCursor(Qt::CrossCursor); },
            [](const QORnetworkX &c) { return c.DragCursor(); }, Qt::DragMoveCursor, Qt::CrossCursor },
        { "DragCursor out of range", QORnetworkX::DispDragCursor,
            [](QORnetworkX &c) { return c.putDragCursor(-12); },
            [](const QORnetworkX &c) { return c.DragCursor(); }, Qt::DragMoveCursor, Qt::ArrowCursor },
        { "DragMode", QORnetworkX::DispDragMode,
            [](QORnetworkX &c) { return c.putDragMode(QORnetworkX::dmAutomatic); },
            [](const QORnetworkX &c) { return int(c.DragMode()); }, QORnetworkX::dmManual,
            QORnetworkX::dmAutomatic },
        { "DragMode unknown", QORnetworkX::DispDragMode,
            [](QORnetworkX &c) { return c.putDragMode(QORnetworkX::TxDragMode(7)); },
            [](const QORnetworkX &c) { return int(c.DragMode()); }, QORnetworkX::dmManual,
            QORnetworkX::dmManual },
        { "DoubleBuffered", QORnetworkX::DispDoubleBuffered,
            [](QORnetworkX &c) { return c.putDoubleBuffered(true); },
            [](const QORnetworkX &c) { return int(c.DoubleBuffered()); }, 0, 1 },
    };
    // Each case uses a fresh control. A refusing sink makes the put return Refused and keep the
    // fresh value; an agreeing one lets it through and is told that id once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QORnetworkX control;
        EXPECT_EQ(c.get(control), c.fresh);
        RecordingSink refusing;
        refusing.refused = { c.dispId };
        control.Advise(&refusing);
        EXPECT_EQ(c.put(control), QORnetworkX::Result::Refused);
        EXPECT_EQ(c.get(control), c.fresh);
        control.Unadvise(&refusing);
        RecordingSink agreeing;
        control.Advise(&agreeing);
        EXPECT_EQ(c.put(control), QORnetworkX::Result::Ok);
        EXPECT_EQ(c.get(control), c.afterPut);
        EXPECT_EQ(agreeing.changed, QList<int> { c.dispId });
    }
    QORnetworkX control;
    EXPECT_EQ(control.VisibleDockClientCount(), 0);
    RecordingSink sink;
    control.Advise(&sink);
    // InitiateAction returns Ok without asking any sink.
    EXPECT_EQ(control.InitiateAction(), QORnetworkX::Result::Ok);
    EXPECT_TRUE(sink.asked.isEmpty());
}

TEST(ControlSettings, KeepsWhatDiffersAndComesBackOnLineLast)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("qoronline.ini"));
    int port = 0;
    {
        QORnetworkX control;
        serveWithPassphrase(control);
        port = control.QORport();
        control.putQORplayer(QStringLiteral("Game Master"));
        control.setGeometry(80, 16, 153, 33);
        // The control is saved while on line as a server, then taken off line so the port is free
        // again.
        ASSERT_TRUE(ControlSettings::save(control, file));
        control.putQORconnected(false);
    }
    QSettings stored(file, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("qor"));
    // The server address is still at its default, so it is not written.
    EXPECT_FALSE(stored.contains(QStringLiteral("QORserver")));
    // The passphrase is stored only as a pbkdf2-sha256 hash string, never as its text.
    EXPECT_TRUE(stored.value(QStringLiteral("QORpassphraseHash"))
                    .toString()
                    .startsWith(QLatin1String("pbkdf2-sha256$")));
    EXPECT_EQ(stored.value(QStringLiteral("Width")).toInt(), 153);

    QORnetworkX restored;
    // Loading applies geometry, player and port before going on line, so the control listens on
    // the stored port.
    ControlSettings::load(restored, file);
    EXPECT_EQ(restored.geometry(), QRect(80, 16, 153, 33));
    EXPECT_EQ(restored.QORplayer(), QStringLiteral("Game Master"));
    EXPECT_EQ(restored.QORport(), port);
    // Stored as a listening server, it comes back as one, not as a player.
    EXPECT_TRUE(restored.QORconnected());
    EXPECT_TRUE(restored.QORisServer());
}

TEST(ControlSettings, AFileWithAStreamedValueIsNotReadAndTheControlStartsFresh)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("qoronline.ini"));
    {
        QFile hostile(file);
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
        // A list of 2^31 values: read back, it would ask for 64 GB at once.
        hostile.write("[qor]\nQORplayer=Mallory\nWidth=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
    }
    QORnetworkX restored;
    ControlSettings::load(restored, file);
    // Even the plain QORplayer line is not applied: the whole file is passed over and the control
    // keeps its fresh, empty name.
    EXPECT_TRUE(restored.QORplayer().isEmpty());
}

TEST(QORnetworkX, TheRegistrationEntryAnswersSuccess)
{
    const NamedLibrary::CallResult result = NamedLibrary::callExport(
        QStringLiteral(VELDRAKON_PROGRAM_FOLDER "/qoronline"), QStringLiteral("DllRegisterServer"));
    // called() is true only when the library loaded and the export was found. Its return of 0 is
    // the success code.
    EXPECT_TRUE(result.called()) << result.message.toStdString();
    EXPECT_EQ(result.returned, 0);
}

} // namespace
