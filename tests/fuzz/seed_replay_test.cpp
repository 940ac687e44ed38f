// Replays every kept fuzz input through the same entry functions the fuzzers
// run, so a fault once found stays fixed without clang or libFuzzer.

#include "fuzz_input.h"
#include "fuzz_targets.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <stdexcept>
#include <string>

namespace {

// Thrown by the failure handler instead of aborting, so one broken seed fails its own row and the
// remaining rows still run.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keeps the handler's rule of never returning by throwing; the message puts file and line ahead of
// the failed condition.
[[noreturn]] void throwBroken(const char *what, const char *file, int line) {
    throw Broken(std::string(file) + ":" + std::to_string(line) + ": " + what);
}

using Entry = int (*)(const uint8_t *, size_t);

struct Target {
    const char *folder;
    Entry entry;
};

// Folder names under VESK_FUZZ_SEEDS; the index into this array is what each replay row carries in
// its target column.
const Target targets[] = {
    {"frame_codec", &vesk::fuzz::fuzzFrameCodec},
    {"exec_result", &vesk::fuzz::fuzzExecResult},
    {"json_reply", &vesk::fuzz::fuzzJsonReply},
    {"vsk", &vesk::fuzz::fuzzVsk},
};

} // namespace

class SeedReplayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vesk::fuzz::setFailureHandler(&throwBroken); }
    // Passing nullptr restores the aborting handler once the run is over.
    void cleanupTestCase() { vesk::fuzz::setFailureHandler(nullptr); }

    // An empty or missing folder fails here, since replay would otherwise just produce no rows for
    // it and pass.
    void everyTargetHasSeeds() {
        for (const Target &t : targets) {
            const QDir dir(QStringLiteral(VESK_FUZZ_SEEDS "/") + QLatin1String(t.folder));
            QVERIFY2(!dir.entryList(QDir::Files).isEmpty(), t.folder);
        }
    }

    void replay_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        for (int i = 0; i < int(std::size(targets)); ++i) {
            const QDir dir(QStringLiteral(VESK_FUZZ_SEEDS "/") + QLatin1String(targets[i].folder));
            // Sorted by name so the rows come in a stable order, each labelled folder/file.
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(QLatin1String(targets[i].folder) + u'/' + name))
                    << i << dir.filePath(name);
        }
    }

    void replay() {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QByteArray bytes = file.readAll();
        // Only Broken is caught; an abort or any other exception from the code under test still
        // ends the whole run.
        try {
            targets[target].entry(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                  size_t(bytes.size()));
        } catch (const Broken &e) {
            QFAIL(e.what());
        }
    }
};

QTEST_GUILESS_MAIN(SeedReplayTest)
#include "seed_replay_test.moc"
