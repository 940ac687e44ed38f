// The development server, run as a child process, is killed by a signal in the
// middle of a burst of pipelined requests, fifty times over. The client must
// not crash; the requests answered before are a prefix of the burst, every
// request still waiting fails with the cause, and the end is announced once.

#include "protocol/vesk_client.h"
#include "protocol/wait_for.h"
#include "support/async_helpers.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace vesk;
using namespace vesk::test;

namespace {

namespace bj = json::bj;

// One vazari-devserver child on a free port of 127.0.0.1.
class DevServerChild {
public:
    ~DevServerChild() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start() {
        m_process.setProgram(QStringLiteral(VAZARI_DEVSERVER));
        m_process.setArguments({"--host", "127.0.0.1", "--port", "0", "--debug-commands"});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        const QByteArray marker = "listening on 127.0.0.1:";
        QByteArray out;
        return QTest::qWaitFor(
            [&] {
                out += m_process.readAllStandardOutput();
                const qsizetype at = out.indexOf(marker);
                if (at < 0 || out.indexOf('\n', at) < 0)
                    return false;
                m_port = out.mid(at + marker.size()).trimmed().toInt();
                return true;
            },
            20000);
    }

    int port() const { return m_port; }
    void killBySignal() { ::kill(pid_t(m_process.processId()), SIGKILL); }
    bool waitForEnd() {
        return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, 10000);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

QCoro::Task<void> execOne(VeskClient *client) {
    co_await client->exec(QStringLiteral("ping"));
}
QCoro::Task<void> apiOne(VeskClient *client) {
    bj::object request;
    request["op"] = "whoami";
    co_await client->api(std::move(request));
}

QCoro::Task<void> fill(VeskClient *client, int round) {
    co_await client->exec(QStringLiteral("debug fill 1000000 round%1:").arg(round));
}

QCoro::Task<void> countEnd(VeskClient *client, int *ends) {
    co_await client->whenClosed();
    ++*ends;
}

} // namespace

class KilledServerTest : public QObject {
    Q_OBJECT
private slots:
    void killedInTheMiddleOfABurst() {
        constexpr int rounds = 50;
        constexpr int burst = 400;
        int waitingAtKill = 0;
        for (int round = 0; round < rounds; ++round) {
            DevServerChild server;
            QVERIFY2(server.start(), "the development server did not start");
            std::unique_ptr<VeskClient> client = vesk::waitFor(
                VeskClient::connect(QStringLiteral("127.0.0.1"), server.port(),
                                    QStringLiteral("vesk"), QString(), false, std::nullopt, {}));
            QSignalSpy closed(client.get(), &VeskClient::closed);
            int ends = 0;
            countEnd(client.get(), &ends);

            // Pipelined requests: a first part of a different length each
            // round is answered; then the rest goes out behind a slow
            // request, and the server is killed while it works on that one.
            const int answeredPart = 1 + (round * 37) % 150;
            QList<std::shared_ptr<Outcome<void>>> answers;
            auto send = [&](int from, int to) {
                for (int i = from; i < to; ++i) {
                    answers << std::make_shared<Outcome<void>>();
                    if (i == answeredPart)
                        settle(fill(client.get(), round), answers.last());
                    else
                        settle(i % 2 ? apiOne(client.get()) : execOne(client.get()),
                               answers.last());
                }
            };
            auto answered = [&] {
                return int(
                    std::count_if(answers.begin(), answers.end(), [](auto &a) { return a->done; }));
            };
            send(0, answeredPart);
            QVERIFY(QTest::qWaitFor([&] { return answered() == answeredPart; }, 10000));
            send(answeredPart, burst);
            // Half the rounds let the requests reach the server first.
            if (round % 2)
                QCoreApplication::processEvents();
            server.killBySignal();
            waitingAtKill += int(client->pendingCount());

            QVERIFY(QTest::qWaitFor([&] { return answered() == burst; }, 10000));
            QVERIFY(server.waitForEnd());
            QTRY_COMPARE(ends, 1);
            QCOMPARE(closed.size(), 1);
            const QString cause = client->closeReason();
            QVERIFY2(cause == QStringLiteral("The server closed the connection.") ||
                         cause.startsWith(QStringLiteral("Connection error: ")),
                     qPrintable(cause));
            // Answers come oldest first, so those answered are the first ones.
            int i = 0;
            while (i < burst && answers[i]->value)
                ++i;
            for (; i < burst; ++i)
                QVERIFY2(!answers[i]->value && answers[i]->failure == cause,
                         qPrintable(QStringLiteral("round %1, request %2: %3")
                                        .arg(round)
                                        .arg(i)
                                        .arg(answers[i]->value ? QStringLiteral("answered")
                                                               : answers[i]->failure)));
            QTest::qWait(5);
            QCOMPARE(ends, 1);
            QCOMPARE(closed.size(), 1);
            client.reset();
        }
        qInfo("%d requests were waiting when the server was killed, over %d rounds", waitingAtKill,
              rounds);
        QVERIFY(waitingAtKill > 0);
    }
};

QTEST_GUILESS_MAIN(KilledServerTest)
#include "killed_server_test.moc"
