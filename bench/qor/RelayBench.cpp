// A server with 16 players on loopback, relaying chat for 10 s (VELDRAKON_RELAY_SECONDS to change it):
// each player sends 50 messages a second, numbered; every player checks that each message of every
// sender reaches it once and in order ("lost", "repeated", "out_of_order" must be 0). Meanwhile the
// players take turns sending a command every 20 ms, and the round trip of each is timed to its answer;
// the goal is a median ("rtt_median_ms") under 2 ms. The server runs on a thread of its own, as it would
// on the game master's machine, with its own limits for joining: the players connect together from one
// address, as a club behind one router would. The players share the benchmark's thread. A player who
// does not join, or a message lost, repeated or out of order fails the benchmark (and so `make bench`).

#include "bench/qor/RelayTally.h"
#include "qor/NetworkEngine.h"
#include "tests/support/FreePort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int playerCount = 16;
constexpr int messageIntervalMs = 20;
constexpr int commandIntervalMs = 20;
constexpr int fewIterations = 1000;

int relaySeconds()
{
    const int seconds = qEnvironmentVariableIntValue("VELDRAKON_RELAY_SECONDS");
    return seconds > 0 ? seconds : 10;
}

void processUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Player
{
    std::unique_ptr<NetworkEngine> engine;
    QString name;
    int sent = 0;
    RelayTally tally;
};

void BM_RelayChat16Players(benchmark::State &state)
{
    for (auto _ : state) {
        QThread serverThread;
        auto *server = new NetworkEngine;
        server->setPassphrase(QStringLiteral("moonstone"), fewIterations);
        server->setServerChecked(true);
        server->setPortText(QString::number(FreeTcpPort()));
        server->SetOnline(true);
        QObject::connect(server, &NetworkEngine::serverCommandReceived, server,
            [server](const QString &text, qint32 id) { server->SendCommandResponse(text, id); });
        const quint16 port = server->listeningPort();
        server->moveToThread(&serverThread);
        serverThread.start();

        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < playerCount; ++i) {
            auto player = std::make_unique<Player>();
            player->name = QStringLiteral("P%1").arg(i);
            player->engine = std::make_unique<NetworkEngine>();
            player->engine->setPlayerName(player->name);
            player->engine->setPassphrase(QStringLiteral("moonstone"), fewIterations);
            player->engine->setPortText(QString::number(port));
            Player *p = player.get();
            QObject::connect(p->engine.get(), &NetworkEngine::frameShown, p->engine.get(),
                [p](const MessagePacket &packet) { p->tally.Received(packet.name, packet.payloadText().toInt()); });
            player->engine->SetOnline(true);
            players.push_back(std::move(player));
        }
        processUntil(
            [&] {
                return std::all_of(players.begin(), players.end(), [](const auto &p) {
                    return p->engine->statusLine() == QLatin1String("Status: On-Line");
                });
            },
            20000);
        const auto joined = std::count_if(players.begin(), players.end(),
            [](const auto &p) { return p->engine->statusLine() == QLatin1String("Status: On-Line"); });

        std::vector<double> roundTrips;
        std::map<int, qint64> commandStarted; // ticket * playerCount + player -> start, in ns
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < playerCount; ++i) {
            Player *p = players[size_t(i)].get();
            QObject::connect(p->engine.get(), &NetworkEngine::commandAnswered, p->engine.get(),
                [&, i](int ticket, const QString &, qint32) {
                    const auto started = commandStarted.find(ticket * playerCount + i);
                    if (started != commandStarted.end()) {
                        roundTrips.push_back(double(clock.nsecsElapsed() - started->second) / 1e6);
                        commandStarted.erase(started);
                    }
                });
        }
        QTimer chat;
        chat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&chat, &QTimer::timeout, [&] {
            for (const auto &p : players)
                p->engine->SendChatMessage(QStringLiteral("All"), QString::number(++p->sent));
        });
        int nextCommander = 0;
        QTimer commands;
        commands.setTimerType(Qt::PreciseTimer);
        QObject::connect(&commands, &QTimer::timeout, [&] {
            const int i = nextCommander++ % playerCount;
            const qint64 start = clock.nsecsElapsed();
            const int ticket = players[size_t(i)]->engine->sendCommand(QStringLiteral("GetPlayerList"));
            commandStarted[ticket * playerCount + i] = start;
        });
        chat.start(messageIntervalMs);
        // Half a period later, so a command is not always sent at the same moment as a burst of chat.
        QTimer::singleShot(
            commandIntervalMs / 2, &commands, [&commands] { commands.start(commandIntervalMs); });
        processUntil([] { return false; }, relaySeconds() * 1000);
        chat.stop();
        commands.stop();
        // Whatever is still on its way arrives before the count.
        qint64 expected = 0;
        std::map<QString, int> sent;
        for (const auto &p : players) {
            expected += p->sent;
            sent[p->name] = p->sent;
        }
        processUntil(
            [&] {
                return std::all_of(players.begin(), players.end(),
                    [&](const auto &p) { return p->tally.Delivered() >= expected; });
            },
            10000);

        RelayTally::Count count;
        for (const auto &p : players)
            count += p->tally.Counted(sent);
        std::sort(roundTrips.begin(), roundTrips.end());
        const auto quantile = [&](double q) {
            return roundTrips.empty() ? -1.0 : roundTrips[size_t(q * double(roundTrips.size() - 1))];
        };
        state.counters["messages_sent"] = double(expected);
        state.counters["deliveries"] = double(count.delivered);
        state.counters["lost"] = double(count.lost);
        state.counters["repeated"] = double(count.repeated);
        state.counters["out_of_order"] = double(count.outOfOrder);
        state.counters["commands"] = double(roundTrips.size());
        state.counters["rtt_median_ms"] = quantile(0.5);
        state.counters["rtt_p99_ms"] = quantile(0.99);
        state.counters["joined"] = double(joined);
        if (joined < playerCount)
            state.SkipWithError("not every player joined");
        else if (const QString failure = RelayTally::Failure(count); !failure.isEmpty())
            state.SkipWithError(failure.toStdString().c_str());

        players.clear();
        QMetaObject::invokeMethod(
            server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    }
}

BENCHMARK(BM_RelayChat16Players)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
