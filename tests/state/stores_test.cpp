/*
 * Tests the settings-backed stores for saved connections and pinned server fingerprints. Each test
 * runs against a fresh INI file in a temporary directory. SavedConnections keeps a newest-first
 * list, and TrustedServers keeps one JSON object that maps "host:port" to a fingerprint. Several
 * tests write raw values through Preferences::open(), or append raw bytes to the file, to stand
 * for a hand-edited or damaged store. They then check that reads come back empty or unchanged,
 * that the next write recovers, and that a damaged value is copied aside before it is replaced.
 */
#include "protocol/addresses.h"
#include "state/preferences.h"
#include "state/saved_connections.h"
#include "state/trusted_servers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

// Builds the entry in SavedConnection's own member order (host, port, user, tls), so the test
// calls can read user first. It defaults to port 2911 without TLS.
SavedConnection conn(QString user, QString host, int port = 2911, bool tls = false) {
    return SavedConnection{std::move(host), port, std::move(user), tls};
}

// Turns entries into their "user@host:port" labels so that whole lists compare in one QCOMPARE.
QStringList labels(const QList<SavedConnection> &list) {
    QStringList out;
    for (const auto &c : list)
        out << c.label();
    return out;
}

} // namespace

class StoresTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function. The new QTemporaryDir replaces the old one,
    // which removes the previous test's file, so each test starts with an empty store. The path
    // must be set before any store opens its settings.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
    }

    // Seven entries are remembered, and only the newest six survive. h1, the oldest, is dropped,
    // and the list reads newest first.
    void keepsTheSixNewest() {
        for (int i = 1; i <= 7; ++i)
            SavedConnections::remember(conn("vesk", QString("h%1").arg(i)));
        QCOMPARE(labels(SavedConnections::load()),
                 (QStringList{"vesk@h7:2911", "vesk@h6:2911", "vesk@h5:2911", "vesk@h4:2911",
                              "vesk@h3:2911", "vesk@h2:2911"}));
    }

    void rememberingAgainMovesToTheFrontWithTheNewTlsFlag() {
        SavedConnections::remember(conn("ann", "db", 2911, false));
        SavedConnections::remember(conn("bob", "db"));
        // User, host and port match ann's first entry, so the list still holds two entries, not
        // three. ann moves ahead of bob and carries the new tls value.
        SavedConnections::remember(conn("ann", "db", 2911, true));
        const auto list = SavedConnections::load();
        QCOMPARE(labels(list), (QStringList{"ann@db:2911", "bob@db:2911"}));
        QVERIFY(list[0].tls);
    }

    void forgetting() {
        SavedConnections::remember(conn("ann", "db"));
        SavedConnections::remember(conn("bob", "db"));
        // carl was never remembered, so forgetting him leaves the list as it was.
        SavedConnections::forget(conn("carl", "db"));
        QCOMPARE(labels(SavedConnections::load()), (QStringList{"bob@db:2911", "ann@db:2911"}));
        SavedConnections::forget(
            conn("bob", "db", 2911, true)); // the tls flag is not part of the identity
        QCOMPARE(labels(SavedConnections::load()), QStringList{"ann@db:2911"});
    }

    // The exact text is compared, so both the key order host, port, user, tls and the number
    // formatting are part of the stored form.
    void storedFormIsOneJsonObjectPerEntry() {
        SavedConnections::remember(conn("ann", "db", 7000, true));
        auto settings = Preferences::open();
        QCOMPARE(settings->value("connections").toStringList(),
                 QStringList{R"({"host":"db","port":7000,"user":"ann","tls":true})"});
    }

    void damagedListReadsAsEmptyUntilTheNextWrite_data() {
        QTest::addColumn<QStringList>("stored");
        // The valid first entry does not survive either: one bad entry makes the whole list read
        // as empty.
        QTest::newRow("not JSON") << QStringList{R"({"host":"a","port":1,"user":"u"})", "{broken"};
        QTest::newRow("missing member") << QStringList{R"({"host":"a","user":"u"})"};
        QTest::newRow("port as text") << QStringList{R"({"host":"a","port":"1","user":"u"})"};
    }
    void damagedListReadsAsEmptyUntilTheNextWrite() {
        QFETCH(QStringList, stored);
        Preferences::open()->setValue("connections", stored);
        QVERIFY(SavedConnections::load().isEmpty());
        // The first write after the damage starts a fresh list, and none of the old entries come
        // back.
        SavedConnections::remember(conn("ann", "db"));
        QCOMPARE(labels(SavedConnections::load()), QStringList{"ann@db:2911"});
    }

    void trustedFingerprints() {
        QVERIFY(!TrustedServers::fingerprintOf("db", 2911));
        // Surrounding spaces are trimmed on both trust and lookup, so " db " and "  db" name the
        // same server.
        TrustedServers::trust(" db ", 2911, "AA:BB");
        TrustedServers::trust("other", 1, "CC");
        QCOMPARE(TrustedServers::fingerprintOf("  db", 2911).value_or(""), QStringLiteral("AA:BB"));
        QVERIFY(!TrustedServers::fingerprintOf("DB", 2911)); // the case typed is part of the name
        QVERIFY(!TrustedServers::fingerprintOf("db", 2912));
        // The entry for db:2911 now holds DD in place of AA. The map text shows one key per
        // server, with no duplicate.
        TrustedServers::trust("db", 2911, "DD"); // replaced in place
        auto settings = Preferences::open();
        QCOMPARE(settings->value("trusted_servers").toString(),
                 QStringLiteral(R"({"db:2911":"DD","other:1":"CC"})"));
        TrustedServers::forget("db", 2911);
        QVERIFY(!TrustedServers::fingerprintOf("db", 2911));
        QCOMPARE(TrustedServers::fingerprintOf("other", 1).value_or(""), QStringLiteral("CC"));
    }

    // A stored value that is not a JSON object reads as no pins. The next trust starts a new map
    // that holds just this one entry.
    void damagedTrustMapMeansNoPins() {
        Preferences::open()->setValue("trusted_servers", "[not an object]");
        QVERIFY(!TrustedServers::fingerprintOf("db", 2911));
        TrustedServers::trust("db", 2911, "AA");
        QCOMPARE(detail::allTrustedServers().size(), 1u);
    }

    // A line the store cannot parse, elsewhere in the file, hides nothing and
    // loses nothing: every read sees the entries, and the next write keeps
    // them.
    void anUnrelatedBrokenLineLosesNothing_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no equals sign") << QByteArray("this line is no setting\n");
        QTest::newRow("unclosed section") << QByteArray("[Other\nkey=1\n");
        QTest::newRow("bytes that are no text") << QByteArray("\xff\xfe=\x01\n");
    }
    // The broken line is written behind QSettings' back. Three reads in a row must each still see
    // both stores, and writes to one store afterwards must keep the other store's entries.
    void anUnrelatedBrokenLineLosesNothing() {
        QFETCH(QByteArray, line);
        SavedConnections::remember(conn("ann", "db"));
        SavedConnections::remember(conn("bob", "db"));
        TrustedServers::trust("db", 2911, "AA");
        appendToStore(line);

        for (int read = 1; read <= 3; ++read) {
            QCOMPARE(labels(SavedConnections::load()), (QStringList{"bob@db:2911", "ann@db:2911"}));
            QCOMPARE(TrustedServers::fingerprintOf("db", 2911).value_or(""), QStringLiteral("AA"));
        }
        appendToStore(line);
        SavedConnections::remember(conn("carl", "db"));
        QCOMPARE(labels(SavedConnections::load()),
                 (QStringList{"carl@db:2911", "bob@db:2911", "ann@db:2911"}));
        appendToStore(line);
        TrustedServers::trust("other", 1, "BB");
        QCOMPARE(TrustedServers::fingerprintOf("db", 2911).value_or(""), QStringLiteral("AA"));
        QCOMPARE(TrustedServers::fingerprintOf("other", 1).value_or(""), QStringLiteral("BB"));
    }

    // A damaged value reads as empty, but is not overwritten without a copy
    // of it kept beside the store.
    void aDamagedValueIsKeptBeforeItIsReplaced_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("connections, an entry not JSON")
            << "connections"
            << QVariant(QStringList{R"({"host":"a","port":1,"user":"u"})", "{broken"})
            << QByteArray("{\"host\":\"a\",\"port\":1,\"user\":\"u\"}\n{broken");
        QTest::newRow("trusted servers, not an object")
            << "trusted_servers" << QVariant(QStringLiteral("[1]")) << QByteArray("[1]");
    }
    void aDamagedValueIsKeptBeforeItIsReplaced() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QByteArray, kept);
        Preferences::open()->setValue(key, stored);
        // Only the row's own key is damaged, so each check applies to one row; the other store
        // reads normally.
        QVERIFY(SavedConnections::load().isEmpty() || key != "connections");
        QVERIFY(detail::allTrustedServers().empty() || key != "trusted_servers");
        SavedConnections::remember(conn("ann", "db"));
        TrustedServers::trust("db", 2911, "AA");
        QCOMPARE(labels(SavedConnections::load()), QStringList{"ann@db:2911"});
        QCOMPARE(TrustedServers::fingerprintOf("db", 2911).value_or(""), QStringLiteral("AA"));

        const QString copy = Preferences::open()->fileName() + '.' + key + ".damaged";
        QFile file(copy);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(copy));
        // For the connections row, the kept bytes are the stored entries joined by a newline, with
        // no trailing newline.
        QCOMPARE(file.readAll(), kept);
        // The current-user bits are masked out, so this comparison checks the owner bits: read and
        // write only, with nothing for group or others.
        QCOMPARE(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // A second damage does not replace the first copy.
        Preferences::open()->setValue(key, stored);
        SavedConnections::remember(conn("bob", "db"));
        TrustedServers::trust("db", 2911, "BB");
        // The first copy already exists, so the second damage is kept under a ".2" suffix instead
        // of overwriting it.
        QVERIFY(QFile::exists(copy + ".2"));
    }

    // An edited store may hold any number as a port; one outside 1 to 65535
    // would reach another port once cut to 16 bits.
    void aPortOutsideItsRangeIsADamagedEntry_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-1";
        QTest::newRow("above 16 bits") << "70000";
    }
    void aPortOutsideItsRangeIsADamagedEntry() {
        QFETCH(QString, port);
        Preferences::open()->setValue(
            "connections", QStringList{R"({"host":"db","port":2911,"user":"ann"})",
                                       R"({"host":"db","port":)" + port + R"(,"user":"bob"})"});
        // A single out-of-range port empties the whole list, including the valid entry for ann.
        QVERIFY(SavedConnections::load().isEmpty());
        Preferences::open()->setValue("connections",
                                      QStringList{R"({"host":"db","port":65535,"user":"ann"})"});
        // 65535, the top of the range, is accepted.
        QCOMPARE(labels(SavedConnections::load()), QStringList{"ann@db:65535"});
    }

    // Texts that hold what looks like a placeholder are taken as they are.
    void labelsAndPinKeysTakeTheirPartsAsTheyAre() {
        // The "%1" and "%2" in the parts are kept literally in the label; they are not filled in
        // as placeholders.
        QCOMPARE(conn("ann%1", "fe80::1%2", 2911).label(), QStringLiteral("ann%1@fe80::1%2:2911"));
        // A link-local address with its zone is another server than one
        // whose address happens to read like a substituted form of it.
        TrustedServers::trust("fe80::1%2", 2911, "AA");
        // If the "%2" in the first host were replaced by the port, "fe80::1%2" would read
        // "fe80::12911", which is this host. The two pins must stay as two separate entries.
        TrustedServers::trust("fe80::12911", 2911, "BB");
        QCOMPARE(TrustedServers::fingerprintOf("fe80::1%2", 2911).value_or(""),
                 QStringLiteral("AA"));
        QCOMPARE(TrustedServers::fingerprintOf("fe80::12911", 2911).value_or(""),
                 QStringLiteral("BB"));
        QCOMPARE(detail::allTrustedServers().size(), 2u);
    }

    void fileIsReadableByItsOwnerOnly() {
        SavedConnections::remember(conn("ann", "db"));
        const QString file = Preferences::open()->fileName();
        // This confirms the store really lives in the test's temporary directory, as init()
        // arranged.
        QVERIFY(file.startsWith(m_dir->path()));
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    // The file is opened in append mode and closed when the QFile leaves scope, so the bytes reach
    // the disk before the next store access. A failed open ends only this helper, and QtTest
    // records the failure.
    static void appendToStore(const QByteArray &line) {
        QFile file(Preferences::open()->fileName());
        QVERIFY(file.open(QIODevice::Append));
        file.write(line);
    }

    // This directory holds the current test's settings file. Replacing or destroying it deletes
    // that file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The tests run without a GUI application, since only settings and files are exercised.
QTEST_GUILESS_MAIN(StoresTest)
#include "stores_test.moc"
