/*
 * Drives the network configuration window end to end. Each test builds one or more Station
 * objects, each pairing a QORnetwork with the TformConfig window that views it, puts them on-line
 * through the network's setters, and checks the docked sub-windows' widgets. A server station
 * serves on a free port, and players join its listening port with the same passphrase, so several
 * stations in one process talk over real sockets. Waiting is done with waitUntil polling a
 * widget's state. DialogHook answers message boxes and records the caption and text of each one
 * shown.
 */
#include "NetworkTestSupport.h"

#include "platform/sys/DialogHook.h"
#include "qor/QORnetwork.h"
#include "qor/screens/TformCommand.h"
#include "qor/screens/TformConfig.h"
#include "qor/screens/TformConnectDetails.h"
#include "qor/screens/TformMessages.h"
#include "qor/screens/TformPlayerList.h"
#include "qor/screens/TformWeb.h"
#include "tests/support/FreePort.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace NetworkTest;

namespace {

// A component with its window, on-line as server or as player.
struct Station
{
    // Declared before window, so it is constructed first and destroyed after it; the window is
    // given its address at construction.
    QORnetwork network;
    TformConfig window { &network };

    // Sets the passphrase, the port and the server role before SetQORconnected(true), the call
    // that puts the station on-line; FreeTcpPort supplies a port not already taken.
    void serve()
    {
        network.engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
        network.SetQORport(FreeTcpPort());
        network.SetQORisServer(true);
        network.SetQORconnected(true);
    }
    // Uses the server's actual listening port and the same passphrase, then waits until this
    // station's own label reads exactly "Status: On-Line"; a server's label carries a client count
    // instead, so this wait fits players only.
    void join(const Station &server, const QString &name)
    {
        network.SetQORplayer(name);
        network.engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
        network.SetQORport(server.network.engine()->listeningPort());
        network.SetQORconnected(true);
        waitUntil([this] { return window.labOnline->text() == QLatin1String("Status: On-Line"); });
    }
    // Reads one column top to bottom; a cell with no item gives an empty string, so the list
    // length always equals rowCount and positions line up with rows.
    QStringList column(QTableWidget *grid, int column) const
    {
        QStringList cells;
        for (int row = 0; row < grid->rowCount(); ++row)
            cells.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return cells;
    }
};

// Checks the seven pages in tab order, the two nested web tabs, and the defaults each sub-window
// opens with: a hidden expanded-message panel, port 7777, the loopback address, a masked
// passphrase and two preset commands.
TEST(TformConfig, DocksTheWindowsAsPagesInOrder)
{
    Station station;
    EXPECT_EQ(station.window.windowTitle(), QStringLiteral("Veldrakon Network Configuration"));
    QStringList tabs;
    for (int i = 0; i < station.window.page->count(); ++i)
        tabs.append(station.window.page->tabText(i));
    EXPECT_EQ(tabs,
        (QStringList { QStringLiteral("Show Windows"), QStringLiteral("Options"),
            QStringLiteral("Send Message"), QStringLiteral("Player List"), QStringLiteral("Connect Details"),
            QStringLiteral("Command"), QStringLiteral("Web Page") }));
    EXPECT_EQ(station.window.webWindow->PageControl1->tabText(0), QStringLiteral("Game Template"));
    EXPECT_EQ(station.window.webWindow->PageControl1->tabText(1), QStringLiteral("Web Requests"));
    EXPECT_TRUE(station.window.messagesWindow->panBottom->isHidden());
    EXPECT_EQ(station.window.connectDetailsWindow->edPort->text(), QStringLiteral("7777"));
    EXPECT_EQ(station.window.connectDetailsWindow->edThisIP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(station.window.connectDetailsWindow->edPassphrase->echoMode(), QLineEdit::Password);
    EXPECT_EQ(station.window.commandWindow->cmbCommand->count(), 2);
    EXPECT_EQ(station.window.webWindow->memo->toPlainText(), QStringLiteral("memo"));

    // At the size it opens with, every tab is in sight.
    station.window.show();
    // If the last tab's right edge lies within the bar's width, no tab is scrolled out of view
    // when the window first shows.
    const QTabBar *tabBar = station.window.page->tabBar();
    EXPECT_LE(tabBar->tabRect(tabBar->count() - 1).right(), tabBar->width());
    EXPECT_GE(station.window.width(), 508);
}

TEST(TformConfig, ShowsTheStatusAndLocksTheFieldsWhileOnLine)
{
    Station server;
    server.serve();
    // A server on-line with no players: both status labels carry the client count, the button
    // offers going off-line, and the port box is locked.
    EXPECT_EQ(server.window.labOnline->text(), QStringLiteral("Status: On-Line: 0 Clients"));
    EXPECT_EQ(
        server.window.connectDetailsWindow->labOnline->text(), QStringLiteral("Status: On-Line: 0 Clients"));
    EXPECT_EQ(server.window.butOnLine->text(), QStringLiteral("Go Off-Line"));
    EXPECT_FALSE(server.window.connectDetailsWindow->edPort->isEnabled());
    EXPECT_TRUE(server.window.connectDetailsWindow->chkServer->isChecked());

    Station player;
    // After the player joins, the server's count goes to 1, and the player list shows the name in
    // column 1 and the loopback address in column 2.
    player.join(server, QStringLiteral("Aria"));
    ASSERT_TRUE(waitUntil(
        [&] { return server.window.labOnline->text() == QLatin1String("Status: On-Line: 1 Clients"); }));
    EXPECT_EQ(server.column(server.window.playerListWindow->grid, 1), QStringList { QStringLiteral("Aria") });
    EXPECT_EQ(
        server.column(server.window.playerListWindow->grid, 2), QStringList { QStringLiteral("127.0.0.1") });
}

TEST(TformConfig, GoingOffLineAsksFirst)
{
    Station server;
    server.serve();
    {
        DialogHook hook;
        // Answering No shows exactly one confirmation box and keeps the station connected.
        hook.expect(DialogKind::Message, DialogResult::No);
        server.window.butOnLineClick();
        ASSERT_EQ(hook.shown().size(), 1);
        EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Confirmation"));
        EXPECT_EQ(hook.shown()[0].text, QStringLiteral("Are you sure you want to go off-line"));
        EXPECT_TRUE(server.network.GetQORconnected());
    }
    DialogHook hook;
    // Answering Yes disconnects; the button text and the unlocked port box follow at once, without
    // a turn of the event loop.
    hook.expect(DialogKind::Message, DialogResult::Yes);
    server.window.butOnLineClick();
    EXPECT_FALSE(server.network.GetQORconnected());
    EXPECT_EQ(server.window.butOnLine->text(), QStringLiteral("Go On-Line"));
    EXPECT_TRUE(server.window.connectDetailsWindow->edPort->isEnabled());
}

TEST(TformConfig, AFailedStartIsShownAsNetworkingError)
{
    Station server;
    DialogHook hook;
    hook.expect(DialogKind::Message, DialogResult::Ok);
    // As a server, port 0 makes the start fail.
    server.network.SetQORport(0);
    server.network.SetQORisServer(true);
    server.window.butOnLineClick();
    // The box waits until the engine has finished with the failure, so it never stands over "On-Line".
    EXPECT_TRUE(hook.shown().isEmpty());
    EXPECT_EQ(server.window.labOnline->text(), QStringLiteral("Status: Off-Line"));
    // One turn of the event loop delivers the deferred error box, and the status still reads
    // Off-Line after it.
    QCoreApplication::processEvents();
    ASSERT_EQ(hook.shown().size(), 1);
    EXPECT_EQ(hook.shown()[0].caption, QStringLiteral("Networking error"));
    EXPECT_TRUE(hook.shown()[0].text.startsWith(QLatin1String("Couldn't start Veldrakon as a server on port 0")));
    EXPECT_EQ(server.window.labOnline->text(), QStringLiteral("Status: Off-Line"));
}

TEST(TformConfig, ChatShowsEachMessageOnceInEveryWindow)
{
    Station server;
    server.serve();
    Station aria;
    aria.join(server, QStringLiteral("Aria"));
    TformMessages *ariaMessages = aria.window.messagesWindow;
    // No recipient ticked sends the message all the same.
    ariaMessages->memoMessage->setPlainText(QStringLiteral("<b>hello</b>\nsecond line"));
    ariaMessages->butSend->click();
    // The sender's own grid shows its message once, as a single row.
    ASSERT_TRUE(waitUntil([&] { return ariaMessages->gridMessage->rowCount() == 1; }));
    EXPECT_EQ(aria.column(ariaMessages->gridMessage, 1), QStringList { QStringLiteral("Aria") });
    EXPECT_EQ(aria.column(ariaMessages->gridMessage, 2),
        QStringList { QStringLiteral("<b>hello</b>\nsecond line") });
    EXPECT_EQ(ariaMessages->memoMessage->toPlainText(), QStringLiteral("<b>hello</b>\nsecond line"));

    // radMessAll addresses every player; the server appears as DM in the sender column.
    server.window.messagesWindow->radMessAll->setChecked(true);
    server.window.messagesWindow->memoMessage->setPlainText(QStringLiteral("from the DM"));
    server.window.messagesWindow->butSend->click();
    ASSERT_TRUE(waitUntil([&] { return ariaMessages->gridMessage->rowCount() == 2; }));
    // The server's grid: the join, Aria's message, its own message; each once.
    EXPECT_EQ(server.column(server.window.messagesWindow->gridMessage, 0),
        (QStringList { QStringLiteral("System"), QStringLiteral("Message"), QStringLiteral("Message") }));
    EXPECT_EQ(server.column(server.window.messagesWindow->gridMessage, 1),
        (QStringList { QStringLiteral("Aria"), QStringLiteral("Aria"), QStringLiteral("DM") }));

    // Selecting a row fills the expanded view even while it is hidden.
    ariaMessages->gridMessage->setCurrentCell(0, 0);
    EXPECT_EQ(ariaMessages->edExpandPlayer->text(), QStringLiteral("Aria"));
    EXPECT_EQ(ariaMessages->memoExpanded->toPlainText(), QStringLiteral("<b>hello</b>\nsecond line"));
    // Clicking the check box is what shows panBottom, which has been hidden since the window was
    // built.
    ariaMessages->chkExpanded->click();
    EXPECT_FALSE(ariaMessages->panBottom->isHidden());
}

TEST(TformConfig, AChatFloodKeepsTheNewestRowsWithinTheirBounds)
{
    Station station;
    TformMessages *messages = station.window.messagesWindow;
    // Sums the characters of every cell in the three columns, for comparison with the window's own
    // running count, which must still match after cells are cut and rows dropped.
    const auto keptCharacters = [&] {
        qsizetype total = 0;
        for (int column = 0; column < 3; ++column)
            for (const QString &cell : station.column(messages->gridMessage, column))
                total += cell.size();
        return total;
    };
    // 200 messages of 256 KiB: each is cut, and the oldest go once the kept text is full.
    const QByteArray big(256 * 1024, 'x');
    for (int i = 0; i < 200; ++i)
        messages->ShowChatMessage(MessagePacket(QStringLiteral("Message"), QStringLiteral("Bram"), big));
    EXPECT_LE(keptCharacters(), TformMessages::maxKeptCharacters);
    EXPECT_EQ(keptCharacters(), messages->keptCharacters());
    // Each 256 KiB message is 262144 characters. Its cell keeps maxShownCharacters of them and
    // ends with a note counting the other 262144 minus maxShownCharacters.
    const QString last = messages->gridMessage->item(messages->gridMessage->rowCount() - 1, 2)->text();
    EXPECT_TRUE(last.startsWith(QString(TformMessages::maxShownCharacters, u'x')));
    EXPECT_TRUE(last.endsWith(QStringLiteral("[%1 more characters not shown]")
                                  .arg(big.size() - TformMessages::maxShownCharacters)));
    // Many short ones: the row count is bounded and the newest is the last row.
    for (int i = 0; i < TformMessages::maxKeptRows + 50; ++i)
        messages->ShowChatMessage(
            MessagePacket(QStringLiteral("Message"), QStringLiteral("Bram"), QString::number(i)));
    // maxKeptRows + 50 short rows follow the 200 long ones. Every long row and the short rows 0 to
    // 49 are dropped, so exactly maxKeptRows rows remain, running from "50" to maxKeptRows + 49.
    EXPECT_EQ(messages->gridMessage->rowCount(), TformMessages::maxKeptRows);
    EXPECT_EQ(
        station.column(messages->gridMessage, 2).last(), QString::number(TformMessages::maxKeptRows + 49));
    EXPECT_EQ(station.column(messages->gridMessage, 2).first(), QStringLiteral("50"));
    EXPECT_EQ(keptCharacters(), messages->keptCharacters());
}

TEST(TformConfig, ShowNewMessagesBringsTheMessagesBack)
{
    Station server;
    server.serve();
    // With this option ticked, a hidden window left on the first page is shown again and turned to
    // the messages page when the join message arrives.
    server.window.chkShowNewMessages->setChecked(true);
    server.window.page->setCurrentIndex(0);
    server.window.hide();
    Station aria;
    aria.join(server, QStringLiteral("Aria"));
    ASSERT_TRUE(waitUntil([&] { return server.window.messagesWindow->gridMessage->rowCount() == 1; }));
    EXPECT_TRUE(server.window.isVisible());
    EXPECT_EQ(server.window.page->currentWidget(), server.window.messagesWindow);
}

TEST(TformConfig, EachCommandRowGetsItsOwnAnswer)
{
    Station server;
    server.serve();
    // The server answers each command with its text prefixed by "re " and sends it back with the
    // id the command came with.
    QObject::connect(&server.network, &QORnetwork::OnServerRecieveCommand, &server.network,
        [&server](QObject *, const QString &mess, int id) {
            server.network.SendCommandResponse(QStringLiteral("re ") + mess, id);
        });
    Station aria;
    aria.join(server, QStringLiteral("Aria"));
    TformCommand *commands = aria.window.commandWindow;
    // Three commands are sent back to back without waiting; each answer must land in the row its
    // id belongs to.
    for (const QString &command :
        { QStringLiteral("GetPlayerList"), QStringLiteral("GetCurrentCreatureList"), QStringLiteral("x") }) {
        commands->cmbCommand->setCurrentText(command);
        commands->butSendCommand->click();
    }
    // Waits on the last row's answer, then checks all rows.
    ASSERT_TRUE(waitUntil([&] { return aria.column(commands->grid, 3).last() == QLatin1String("re x"); }));
    EXPECT_EQ(aria.column(commands->grid, 0),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
    EXPECT_EQ(aria.column(commands->grid, 3),
        (QStringList { QStringLiteral("re GetPlayerList"), QStringLiteral("re GetCurrentCreatureList"),
            QStringLiteral("re x") }));
    EXPECT_EQ(commands->memoResult->toPlainText(), QStringLiteral("re x"));
    // Selecting row 0 shows that row's answer in memoResult, but lastResult stays at the newest
    // answer.
    commands->grid->setCurrentCell(0, 0);
    EXPECT_EQ(commands->memoResult->toPlainText(), QStringLiteral("re GetPlayerList"));
    EXPECT_EQ(commands->lastResult, QStringLiteral("re x"));
}

TEST(TformConnectDetails, CopiesOnlyTypedNamesAndKeepsThePassphraseHashed)
{
    Station station;
    TformConnectDetails *details = station.window.connectDetailsWindow;
    // A name set by code is not copied to the network; SetQORplayer then fills both name boxes.
    details->edName->setText(QStringLiteral("set by code"));
    EXPECT_EQ(station.network.GetQORplayer(), QString());
    station.network.SetQORplayer(QStringLiteral("Aria"));
    EXPECT_EQ(details->edName->text(), QStringLiteral("Aria"));
    EXPECT_EQ(station.window.edName->text(), QStringLiteral("Aria"));

    // Finishing the edit stores the passphrase in the engine as a hash and empties the box.
    details->edPassphrase->setText(QStringLiteral("moonstone"));
    emit details->edPassphrase->editingFinished();
    EXPECT_TRUE(details->edPassphrase->text().isEmpty());
    EXPECT_TRUE(station.network.engine()->passphraseHash().matches(QStringLiteral("moonstone")));
}

// At start the stored hash reaches the component after its windows were made: the box still says a
// passphrase is set, and says so no longer once it is taken away.
TEST(TformConnectDetails, ShowsThatAStoredPassphraseIsSet)
{
    // This separate component only produces a hash to hand over.
    QORnetwork stored;
    stored.engine()->setPassphrase(QStringLiteral("moonstone"), fewIterations);
    Station station;
    QLineEdit *box = station.window.connectDetailsWindow->edPassphrase;
    ASSERT_TRUE(box->placeholderText().isEmpty());
    // The hash arrives after the window exists. The placeholder must then show that a passphrase
    // is set while the box stays empty, and clearing the passphrase removes the placeholder.
    ASSERT_TRUE(station.network.SetQORpassphraseHash(stored.GetQORpassphraseHash()));
    EXPECT_FALSE(box->placeholderText().isEmpty());
    EXPECT_TRUE(box->text().isEmpty());
    station.network.SetQORpassphrase(QString());
    EXPECT_TRUE(box->placeholderText().isEmpty());
}

} // namespace
