// A peer that sends what no VazaRI server would: impossible or enormous
// length fields, a TLS record or an HTTP request where a frame should be, a
// frame one byte at a time. Each must end the connection through the one
// shutdown path with a message that names the fault, and memory must follow
// the bytes that arrived, never what a header announced.

#include "protocol/frame_codec.h"
#include "protocol/vesk_client.h"
#include "support/async_helpers.h"
#include "support/process_memory.h"
#include "support/scripted_peer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

namespace {

constexpr quint32 maxLength = FrameCodec::maxLength;

struct Connected {
    ScriptedPeer peer;
    std::unique_ptr<VeskClient> client;

    Connected() {
        client = std::make_unique<VeskClient>(connectedSocket(peer.port()).release());
        if (!peer.waitForConnection())
            qFatal("the scripted peer saw no connection");
    }

    std::shared_ptr<Outcome<Frame>> call() {
        auto outcome = std::make_shared<Outcome<Frame>>();
        track(client->call(3, "stats"), outcome);
        return outcome;
    }
};

QByteArray header(quint32 length, quint16 status = 0) {
    QByteArray bytes = rawLength(length);
    bytes.append(char(status >> 8)).append(char(status & 0xff));
    return bytes;
}

QString tooShort(quint32 length) {
    return QStringLiteral("Connection error: the server sent a frame of length %1, too short to "
                          "hold a status.")
        .arg(length);
}

QString tooLong(quint32 length) {
    return QStringLiteral("Connection error: the server announced a frame of %1 bytes, more than "
                          "the limit of %2.")
        .arg(length)
        .arg(maxLength);
}

// The start of a TLS server's first record, as a TLS port answers anything.
QByteArray tlsRecord() {
    QByteArray bytes = QByteArray::fromHex("160301005a0200005603036c");
    bytes.append(QByteArray(32, '\x5a'));
    return bytes;
}

} // namespace

class HostilePeerTest : public QObject {
    Q_OBJECT
private slots:
    void lengthFieldEndsTheConnection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hangUp"); // the peer goes away after sending
        QTest::addColumn<QString>("message");

        QTest::newRow("length 0") << header(0) << false << tooShort(0);
        QTest::newRow("length 1") << header(1) << false << tooShort(1);
        QTest::newRow("length 0 without its status bytes") << rawLength(0) << false << tooShort(0);
        QTest::newRow("length 0xFFFFFFFF")
            << header(0xFFFFFFFFu) + QByteArray(100, 'x') << false << tooLong(0xFFFFFFFFu);
        QTest::newRow("TLS record read as a length (0x16030100)")
            << tlsRecord() << false << tooLong(0x16030100u);
        QTest::newRow("\"GET \" read as a length (0x47455420)")
            << QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n") << false
            << tooLong(0x47455420u);
        QTest::newRow("one more than the maximum")
            << header(maxLength + 1) + QByteArray(1000, 'x') << false << tooLong(maxLength + 1);
        // The largest length is a valid header: the connection ends when the
        // peer does, with the bytes of the unfinished frame let go.
        QTest::newRow("the maximum, then the peer hangs up")
            << header(maxLength) + QByteArray(64 * 1024, 'x') << true
            << QStringLiteral("The server closed the connection.");
    }

    void lengthFieldEndsTheConnection() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hangUp);
        QFETCH(QString, message);
        Connected c;
        auto waiting = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        QSignalSpy closed(c.client.get(), &VeskClient::closed);
        QElapsedTimer clock;
        double shutdownMs = -1;
        QObject::connect(c.client.get(), &VeskClient::closed, c.client.get(),
                         [&] { shutdownMs = clock.nsecsElapsed() / 1e6; });
        clock.start();
        c.peer.send(bytes);
        qsizetype heldBeforeEnd = 0;
        if (hangUp) {
            // Everything sent is held, and nothing more than that.
            QTRY_COMPARE(c.client->bufferedBytes(), bytes.size());
            heldBeforeEnd = c.client->bufferedBytes();
            QVERIFY(!waiting->done);
            clock.start();
            c.peer.hangUp();
        }
        QTRY_VERIFY(waiting->done);

        QCOMPARE(waiting->failure, message);
        QCOMPARE(c.client->closeReason(), message);
        QVERIFY(c.client->isClosed());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(c.client->bufferedBytes(), 0);
        QCOMPARE(failureOf(awaitPending(c.client->call(3, "late"))),
                 QStringLiteral("Not connected."));
        qInfo("%s: shut down %.3f ms after the %s; %lld bytes sent, %lld held at most",
              QTest::currentDataTag(), shutdownMs, hangUp ? "hang-up" : "bytes were sent",
              qint64(bytes.size()), qint64(heldBeforeEnd));
    }

    // A header that announces 256 MiB followed by a little data: the client
    // holds that little data, and the process does not grow by the
    // announcement.
    void announcedSizeIsNeverAllocated() {
        Connected c;
        auto waiting = c.call();
        QVERIFY(c.peer.waitForRequests(1));
        const qint64 rssBefore = residentBytes();
        const qint64 heapBefore = heapInUse();

        QByteArray sent = header(maxLength);
        c.peer.send(sent);
        const QByteArray piece(256 * 1024, 'p');
        for (int i = 0; i < 4; ++i) {
            c.peer.send(piece);
            sent += piece;
            QTRY_COMPARE(c.client->bufferedBytes(), sent.size());
        }
        const qint64 rssGrowth = residentBytes() - rssBefore;
        const qint64 heapGrowth = heapInUse() - heapBefore;
        qInfo("a header announcing %u bytes, then %lld bytes: held %lld, resident %+lld KiB, heap "
              "%+lld KiB",
              maxLength, qint64(sent.size()), qint64(c.client->bufferedBytes()), rssGrowth / 1024,
              heapGrowth / 1024);
        QVERIFY(!waiting->done);
        // Room for the held bytes' doubling growth and the socket's buffers;
        // a single allocation of what was announced would be 256 MiB.
        QVERIFY2(heapGrowth < 4 * sent.size() + 8 * MiB, qPrintable(QString::number(heapGrowth)));
        QVERIFY2(rssGrowth < 64 * MiB, qPrintable(QString::number(rssGrowth)));

        c.client->close();
        QTRY_VERIFY(waiting->done);
        QCOMPARE(waiting->failure, QStringLiteral("Disconnected."));
        QCOMPARE(c.client->bufferedBytes(), 0);
    }

    // Every byte arrives on its own. The client holds the bytes of the frame
    // being received, never more, and lets them go when the frame is whole.
    void tricklingPeerHoldsAtMostOneFrame() {
        Connected c;
        auto first = c.call();
        auto second = c.call();
        QVERIFY(c.peer.waitForRequests(2));
        QSignalSpy events(c.client.get(), &VeskClient::notification);
        const QList<QByteArray> frames = {frame(0, QByteArray(200, 'a')), frame(9, "put user:1"),
                                          frame(0, "b")};

        qsizetype largest = 0;
        for (const QByteArray &f : frames) {
            for (qsizetype i = 0; i < f.size(); ++i) {
                c.peer.send(f.mid(i, 1));
                const qsizetype expected = i + 1 < f.size() ? i + 1 : 0;
                QVERIFY2(QTest::qWaitFor([&] { return c.client->bufferedBytes() == expected; }),
                         qPrintable(QStringLiteral("byte %1 of a frame of %2: holding %3")
                                        .arg(i + 1)
                                        .arg(f.size())
                                        .arg(c.client->bufferedBytes())));
                largest = std::max(largest, c.client->bufferedBytes());
            }
        }
        QTRY_VERIFY(second->done);
        QCOMPARE(first->value->payload().toByteArray(), QByteArray(200, 'a'));
        QCOMPARE(second->value->payload().toByteArray(), QByteArray("b"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(largest, frames[0].size() - 1);
        QVERIFY(!c.client->isClosed());
    }
};

QTEST_GUILESS_MAIN(HostilePeerTest)
#include "hostile_peer_test.moc"
