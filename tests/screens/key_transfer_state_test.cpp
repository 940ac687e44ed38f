// Export and import from the data screen's state, against the development
// server: a round trip between workspaces, the closing messages, Cancel
// between keys, and import refused to a viewer.

#include "protocol/wait_for.h"
#include "screens/browser/key_transfer.h"
#include "server_fixture.h"
#include "support/loaded_session.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

// Debug commands are enabled because cancelStopsBetweenKeys fills the workspace with "debug fill".
std::unique_ptr<DevServer> startDemoServer() {
    DevServer::Options options;
    options.demo = true;
    options.debugCommands = true;
    return startServer(options);
}

// Returns the number of newline characters, or -1 when the file cannot be opened. An export writes
// one key per line, so the round trip compares this count with the figure in the export message.
int linesIn(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count('\n'));
}

} // namespace

// Each slot starts its own demo server and session, so workspaces and keys never carry over
// between slots.
class KeyTransferStateTest : public QObject {
    Q_OBJECT

private slots:
    // Exports every key of the starting workspace and imports the file into the "copy" workspace
    // in Create mode. Every key is written, finished is emitted once with false as its second
    // argument, and the session revision rises.
    void roundTripBetweenWorkspaces() {
        auto server = startDemoServer();
        server->createWorkspace("copy");
        auto session = sessionOn(server->port());
        KeyTransfer transfer;
        transfer.setSession(session.get());
        QVERIFY(transfer.canExport());
        QVERIFY(transfer.canImport());
        QTemporaryDir dir;
        const QString path = dir.filePath("sample.jsonl");

        const QString exported = vesk::waitFor(transfer.exportFile(path, "*", -1));
        const int keys = linesIn(path);
        QVERIFY(keys > 10);
        QCOMPARE(exported, "Exported " + QString::number(keys) + " keys to sample.jsonl.");
        QVERIFY(!transfer.running());

        vesk::waitFor(session->switchWorkspace("copy"));
        const int revision = session->revision();
        QSignalSpy finished(&transfer, &KeyTransfer::finished);
        const QString imported = vesk::waitFor(transfer.importFile(path, ImportMode::Create));
        QCOMPARE(imported, "Imported sample.jsonl: " + QString::number(keys) +
                               " written, 0 skipped, 0 failed.");
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        QVERIFY(session->revision() > revision);

        // The same again: every key exists now, and the first refusal is named.
        const QString again = vesk::waitFor(transfer.importFile(path, ImportMode::Create));
        QVERIFY2(again.startsWith("Imported sample.jsonl: 0 written, 0 skipped, " +
                                  QString::number(keys) + " failed. Line 1: the key "),
                 qPrintable(again));
    }

    // The progress handler cancels at the first report that is not "0 keys exported". A cancelled
    // export leaves no file behind and no request waiting.
    void cancelStopsBetweenKeys() {
        auto server = startDemoServer();
        auto session = sessionOn(server->port());
        QVERIFY(QCoro::waitFor(session->client()->exec("debug fill 5000 bulk:")).ok());
        KeyTransfer transfer;
        transfer.setSession(session.get());
        QTemporaryDir dir;
        const QString path = dir.filePath("all.jsonl");

        // Cancelled as soon as the first figures arrive.
        QObject::connect(&transfer, &KeyTransfer::progressChanged, &transfer, [&transfer] {
            if (transfer.running() && transfer.progressText() != "0 keys exported")
                transfer.cancel();
        });
        const QString exported = vesk::waitFor(transfer.exportFile(path, "*", 5071));
        QCOMPARE(exported, "Export cancelled: nothing was written.");
        QVERIFY(!QFile::exists(path));
        QCOMPARE(session->client()->pendingCount(), 0);
    }

    // This login exports user:* but may not import. importFile then returns an empty message
    // instead of running.
    void viewerMayExportButNotImport() {
        auto server = startDemoServer();
        auto session = sessionOn(server->port(), "bob", "bob-demo-2911");
        vesk::waitFor(session->switchWorkspace("default"));
        KeyTransfer transfer;
        transfer.setSession(session.get());
        QVERIFY(transfer.canExport());
        QVERIFY(!transfer.canImport());
        QTemporaryDir dir;
        QVERIFY(vesk::waitFor(transfer.exportFile(dir.filePath("b.jsonl"), "user:*", -1))
                    .startsWith("Exported "));
        QCOMPARE(vesk::waitFor(transfer.importFile(dir.filePath("b.jsonl"), ImportMode::Upsert)),
                 QString());
    }

    // The message names only the file name, not its directory, followed by the system's reason;
    // the transfer does not stay running.
    void unreadableFileIsSaidAndNothingSent() {
        auto server = startDemoServer();
        auto session = sessionOn(server->port());
        KeyTransfer transfer;
        transfer.setSession(session.get());
        const QString message =
            vesk::waitFor(transfer.importFile("/nonexistent/keys.jsonl", ImportMode::Create));
        QCOMPARE(message, "keys.jsonl cannot be read: No such file or directory.");
        QVERIFY(!transfer.running());
    }
};

QTEST_MAIN(KeyTransferStateTest)
#include "key_transfer_state_test.moc"
