// Pushed change notifications and the expiry of keys.

#include "devserver_test_helpers.h"

// Each test has one watcher, subscribed in init to every key of "default", and one writer, both
// connected to a fresh server. Each test reads the watcher's pushes in order with next().
class DevServerNotifications : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyChangeReachesSubscribers();
    void onlyTheCurrentWorkspaceIsPushed();
    void aPatternNarrowsTheSubscription();
    void notificationsInterleaveWithAnswers();
    void unsubscribeStopsThePushes();
    void keysReallyExpire();
    void debugNotifyAndFlood();

private:
    // The next notification, or a text saying none came.
    static QString next(DevServerRawClient &client) {
        // Returning a text instead of an empty optional lets QCOMPARE print a readable mismatch
        // when no push arrived.
        return client.nextNotification().value_or(QStringLiteral("(nothing pushed)"));
    }

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DevServerRawClient> m_watcher;
    std::unique_ptr<DevServerRawClient> m_writer;
};

void DevServerNotifications::init() {
    m_server = startDevServer(withDebugCommands());
    m_watcher = connectClient(*m_server);
    m_writer = connectClient(*m_server);
    QCOMPARE(m_watcher->exec("subscribe *"),
             QStringList{"+subscribed to the changes of * in the workspace \"default\""});
}

// Releases both clients before the server they are connected to.
void DevServerNotifications::cleanup() {
    m_watcher.reset();
    m_writer.reset();
    m_server.reset();
}

// Each change yields one push, in the order the changes were made, whether it came through the API
// or the shell. A "change ... to ..." command is pushed as a rename.
void DevServerNotifications::everyChangeReachesSubscribers() {
    m_writer->api({{"op", "put"}, {"key", "user:42"}, {"value", 1}});
    m_writer->exec("put user:43 2");
    m_writer->exec("change `user:43` to `user:44`");
    m_writer->api({{"op", "del"}, {"key", "user:42"}});
    m_writer->exec("del user:44");
    QCOMPARE(next(*m_watcher), QString("put user:42"));
    QCOMPARE(next(*m_watcher), QString("put user:43"));
    QCOMPARE(next(*m_watcher), QString("rename user:43 user:44"));
    QCOMPARE(next(*m_watcher), QString("del user:42"));
    QCOMPARE(next(*m_watcher), QString("del user:44"));
    // Refused writes change nothing and push nothing.
    m_writer->api({{"op", "put"}, {"key", "user:45"}, {"value", 1}, {"mode", "update"}});
    // Pushes arrive in order, so receiving "put last" next proves the refused update-mode put
    // pushed nothing.
    m_writer->exec("put last 1");
    QCOMPARE(next(*m_watcher), QString("put last"));
}

void DevServerNotifications::onlyTheCurrentWorkspaceIsPushed() {
    m_writer->exec("workspace create other");
    m_writer->exec("workspace switch other");
    m_writer->exec("put elsewhere 1");
    m_writer->exec("workspace switch default");
    m_writer->exec("put here 1");
    // The write in "other" was not pushed to the watcher, which sits in "default".
    QCOMPARE(next(*m_watcher), QString("put here"));
    // The subscription follows the watcher into the workspace it switches to.
    m_watcher->exec("workspace switch other");
    // The watcher now sits in "other", so this write in "default" is not pushed and the next push
    // is "put over-there".
    m_writer->exec("put still-here 1");
    m_writer->exec("workspace switch other");
    m_writer->exec("put over-there 1");
    QCOMPARE(next(*m_watcher), QString("put over-there"));
}

void DevServerNotifications::aPatternNarrowsTheSubscription() {
    // This subscription replaces "*". The put of order:1 is then not pushed, while the rename
    // still is, because its old name matches user:*.
    m_watcher->exec("subscribe user:*");
    m_writer->exec("put order:1 1");
    m_writer->exec("put user:1 1");
    m_writer->exec("change `user:1` to `person:1`");
    QCOMPARE(next(*m_watcher), QString("put user:1"));
    QCOMPARE(next(*m_watcher), QString("rename user:1 person:1"));
}

void DevServerNotifications::notificationsInterleaveWithAnswers() {
    // The watcher's own write is pushed to it too, between its answers.
    m_watcher->send(8, R"({"op":"put","key":"mine","value":1})");
    m_watcher->send(8, R"({"op":"get","key":"mine"})");
    const auto put = m_watcher->nextResponse();
    const auto get = m_watcher->nextResponse();
    QVERIFY(put && get);
    QVERIFY(put->text().contains("\"created\":true"));
    QVERIFY(get->text().contains("\"found\":true"));
    QCOMPARE(next(*m_watcher), QString("put mine"));
}

void DevServerNotifications::unsubscribeStopsThePushes() {
    // While unsubscribed, "put unseen" is not pushed. After subscribing again, the next push is
    // "put seen".
    QCOMPARE(m_watcher->exec("unsubscribe"), QStringList{"+unsubscribed"});
    m_writer->exec("put unseen 1");
    m_watcher->exec("subscribe *");
    m_writer->exec("put seen 1");
    QCOMPARE(next(*m_watcher), QString("put seen"));
}

void DevServerNotifications::keysReallyExpire() {
    // A ttl may be a fraction of a second. This key expires after 0.2 s, while the other lasts an
    // hour.
    m_writer->api({{"op", "put"}, {"key", "brief"}, {"value", 1}, {"ttl", 0.2}});
    m_writer->api({{"op", "put"}, {"key", "lasting"}, {"value", 1}, {"ttl", 3600}});
    QCOMPARE(next(*m_watcher), QString("put brief"));
    QCOMPARE(next(*m_watcher), QString("put lasting"));
    // Both keys still have an expiry here. After the expiry is pushed, the key is gone from get
    // and scan, and ttl_keys drops to 1.
    QCOMPARE(integer(m_writer->api({{"op", "stats"}}), "ttl_keys"), qint64(2));
    QCOMPARE(next(*m_watcher), QString("expired brief"));
    QCOMPARE(m_writer->api({{"op", "get"}, {"key", "brief"}}).at("found"), json::value(false));
    QCOMPARE(keysOf(m_writer->api({{"op", "scan"}}).at("keys").as_array()), QStringList{"lasting"});
    QCOMPARE(integer(m_writer->api({{"op", "stats"}}), "ttl_keys"), qint64(1));
    // Rewriting a key without "ttl" keeps its expiry; a rename carries it along.
    m_writer->api({{"op", "put"}, {"key", "again"}, {"value", 1}, {"ttl", 0.3}});
    // This rewrite has no ttl and keeps the 0.3 s expiry. The rename then carries that expiry
    // over, which is why the last push is "expired renamed".
    m_writer->api({{"op", "put"}, {"key", "again"}, {"value", 2}});
    m_writer->exec("change `again` to `renamed`");
    QCOMPARE(next(*m_watcher), QString("put again"));
    QCOMPARE(next(*m_watcher), QString("put again"));
    QCOMPARE(next(*m_watcher), QString("rename again renamed"));
    QCOMPARE(next(*m_watcher), QString("expired renamed"));
}

void DevServerNotifications::debugNotifyAndFlood() {
    // "debug notify" pushes its text verbatim to subscribers.
    QCOMPARE(m_writer->exec("debug notify hello there"), QStringList{"+pushed"});
    QCOMPARE(next(*m_watcher), QString("hello there"));
    // "debug flood" pushes 50 notifications at 5000 a second, each labelled with the given word
    // and numbered from 1, and they must arrive in that order.
    QCOMPARE(m_writer->exec("debug flood 50 5000 burst"),
             QStringList{"+pushing 50 notifications, 5000 a second"});
    for (int i = 1; i <= 50; ++i)
        QCOMPARE(next(*m_watcher), QString("burst #%1").arg(i));
}

QTEST_GUILESS_MAIN(DevServerNotifications)
#include "tst_devserver_notifications.moc"
