#include "protocol/addresses.h"
#include "state/preferences.h"
#include "state/saved_connections.h"
#include "state/trusted_servers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

SavedConnection conn(QString user, QString host, int port = 2911, bool tls = false) {
    return SavedConnection{std::move(host), port, std::move(user), tls};
}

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
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
    }

    void keepsTheSixNewest() {
        for (int i = 1; i <= 7; ++i)
            SavedConnections::remember(conn("vesk", QString("h%1").arg(i)));
        QCOMPARE(labels(SavedConnections::load()),
                 (QStringList{"vesk@h7:2911", "vesk@h6:2911", "vesk@h5:2911", "vesk@h4:2911", "vesk@h3:2911",
                              "vesk@h2:2911"}));
    }

    void rememberingAgainMovesToTheFrontWithTheNewTlsFlag() {
        SavedConnections::remember(conn("ann", "db", 2911, false));
        SavedConnections::remember(conn("bob", "db"));
        SavedConnections::remember(conn("ann", "db", 2911, true));
        const auto list = SavedConnections::load();
        QCOMPARE(labels(list), (QStringList{"ann@db:2911", "bob@db:2911"}));
        QVERIFY(list[0].tls);
    }

    void forgetting() {
        SavedConnections::remember(conn("ann", "db"));
        SavedConnections::remember(conn("bob", "db"));
        SavedConnections::forget(conn("carl", "db"));
        QCOMPARE(labels(SavedConnections::load()), (QStringList{"bob@db:2911", "ann@db:2911"}));
        SavedConnections::forget(conn("bob", "db", 2911, true)); // the tls flag is not part of the identity
        QCOMPARE(labels(SavedConnections::load()), QStringList{"ann@db:2911"});
    }

    void storedFormIsOneJsonObjectPerEntry() {
        SavedConnections::remember(conn("ann", "db", 7000, true));
        auto settings = Preferences::open();
        QCOMPARE(settings->value("connections").toStringList(),
                 QStringList{R"({"host":"db","port":7000,"user":"ann","tls":true})"});
    }

    void damagedListReadsAsEmptyUntilTheNextWrite_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("not JSON") << QStringList{R"({"host":"a","port":1,"user":"u"})", "{broken"};
        QTest::newRow("missing member") << QStringList{R"({"host":"a","user":"u"})"};
        QTest::newRow("port as text") << QStringList{R"({"host":"a","port":"1","user":"u"})"};
    }
    void damagedListReadsAsEmptyUntilTheNextWrite() {
        QFETCH(QStringList, stored);
        Preferences::open()->setValue("connections", stored);
        QVERIFY(SavedConnections::load().isEmpty());
        SavedConnections::remember(conn("ann", "db"));
        QCOMPARE(labels(SavedConnections::load()), QStringList{"ann@db:2911"});
    }

    void trustedFingerprints() {
        QVERIFY(!TrustedServers::fingerprintOf("db", 2911));
        TrustedServers::trust(" db ", 2911, "AA:BB");
        TrustedServers::trust("other", 1, "CC");
        QCOMPARE(TrustedServers::fingerprintOf("  db", 2911).value_or(""), QStringLiteral("AA:BB"));
        QVERIFY(!TrustedServers::fingerprintOf("DB", 2911)); // the case typed is part of the name
        QVERIFY(!TrustedServers::fingerprintOf("db", 2912));
        TrustedServers::trust("db", 2911, "DD"); // replaced in place
        auto settings = Preferences::open();
        QCOMPARE(settings->value("trusted_servers").toString(), QStringLiteral(R"({"db:2911":"DD","other:1":"CC"})"));
        TrustedServers::forget("db", 2911);
        QVERIFY(!TrustedServers::fingerprintOf("db", 2911));
        QCOMPARE(TrustedServers::fingerprintOf("other", 1).value_or(""), QStringLiteral("CC"));
    }

    void damagedTrustMapMeansNoPins() {
        Preferences::open()->setValue("trusted_servers", "[not an object]");
        QVERIFY(!TrustedServers::fingerprintOf("db", 2911));
        TrustedServers::trust("db", 2911, "AA");
        QCOMPARE(TrustedServers::_all().size(), 1u);
    }

    void fileIsReadableByItsOwnerOnly() {
        SavedConnections::remember(conn("ann", "db"));
        const QString file = Preferences::open()->fileName();
        QVERIFY(file.startsWith(m_dir->path()));
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(StoresTest)
#include "stores_test.moc"
