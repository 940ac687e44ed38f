// The data screen with big replies, each beside the bare cost of the same
// work, in one run:
//
//   open   a 50,000-member object in the key detail, from its "get" reply to
//          the first frame that shows it, against Boost.JSON parsing and
//          pretty-printing the same bytes; and the longest stall of the event
//          loop meanwhile (the largest gap of a 10 ms timer);
//   scan   a 1,000-key "scan" reply applied to the key list, up to the next
//          frame, against a bare ListView showing 1,000 fixed-height rows of
//          the same texts;
//   save   that object saved (text to JSON to the wire), against Boost.JSON
//          parsing and serializing the same text.
//
//   vesk_browser_bench [--rounds N]
//
// The replies come from a scripted peer in this process, so the server's
// own work is not measured; the save's from one in a thread of its own,
// which takes the request as it arrives, as a server does. Views are the program's own, shown on
// the offscreen platform. Ends with one "target NAME: VALUE (wanted OP LIMIT) met|missed" line per
// target and exits non-zero when one is missed.

#include "main.h"
#include "common/bench_figures.h"
#include "protocol/json.h"
#include "protocol/vesk_client.h"
#include "protocol/wait_for.h"
#include "screens/browser/browser_screen_state.h"
#include "screens/browser/key_detail_state.h"
#include "state/session.h"
#include "support/scripted_peer.h"
#include "thread_peer.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringListModel>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace vesk;
using namespace vesk::test;
using vesk::bench::median;
using vesk::bench::ThreadPeer;

namespace {

namespace bj = json::bj;

constexpr int members = 50000;
constexpr int scanKeys = 1000;

bj::object bigObject() {
    bj::object object;
    object.reserve(members);
    for (int i = 0; i < members; ++i) {
        bj::object item;
        item["name"] = "item " + std::to_string(i);
        item["price"] = i * 0.25;
        item["tags"] = bj::array{"a", "b"};
        object["sku:" + std::to_string(100000 + i)] = std::move(item);
    }
    return object;
}

QByteArray getReply(const bj::object &value) {
    bj::object reply;
    reply["found"] = true;
    reply["key"] = "catalog:big";
    reply["type"] = "object";
    reply["value"] = value;
    reply["modified"] = 1760000000;
    reply["msgpack"] = true;
    return json::encode(reply);
}

QByteArray scanReply() {
    bj::array keys;
    for (int i = 0; i < scanKeys; ++i) {
        bj::object row;
        row["key"] = "user:" + std::to_string(100000 + i);
        row["type"] = i % 3 == 0 ? "object" : "string";
        row["size"] = 100 + i;
        if (i % 10 == 0)
            row["ttl"] = 3600 + i;
        keys.push_back(std::move(row));
    }
    bj::object reply;
    reply["keys"] = std::move(keys);
    reply["total"] = scanKeys;
    reply["truncated"] = false;
    return json::encode(reply);
}

// Waits for a condition as the program's own event loop waits: woken by
// what happens, not polling on a beat of 10 ms as QTest::qWaitFor does,
// whose sleeps would count, and whose sleeping lets a window's redraw fall
// due before a socket is read. A benchmark that cannot go on says so and
// stops.
template <typename Condition> void await(Condition condition, const char *what, int ms = 60000) {
    const QDeadlineTimer deadline(ms);
    // Wakes the wait now and then, so that the deadline is seen.
    QTimer wake;
    wake.start(100);
    while (!condition()) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "bench: %s never happened\n", what);
            std::exit(2);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// When the first frame presented once `shown` holds was swapped, in ms on
// `clock`. Taken in the window's own signal: the wait around it polls, and
// any work left in that round of the event loop would count as well.
template <typename Condition>
double frameShowing(QQuickWindow *window, const QElapsedTimer &clock, Condition shown,
                    const char *what) {
    std::optional<double> at;
    auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!at && shown())
            at = clock.nsecsElapsed() / 1e6;
    });
    await(
        [&] {
            // Whatever changed has asked for its frame already; this one
            // only makes sure that a frame comes.
            if (!at && shown())
                window->requestUpdate();
            return at.has_value();
        },
        what);
    QObject::disconnect(connection);
    return *at;
}

// Waits for the next frame the window presents.
bool nextFrame(QQuickWindow *window) {
    bool swapped = false;
    auto connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; });
    window->requestUpdate();
    await([&] { return swapped; }, "a frame", 30000);
    QObject::disconnect(connection);
    return true;
}

// The largest gap between the ticks of a 10 ms timer while it runs.
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop() {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

struct Peer {
    ScriptedPeer peer;
    std::unique_ptr<Session> session;
    qsizetype answered = 1; // the hello

    Peer() {
        peer.answerHello();
        auto connect = VeskClient::connect(QStringLiteral("127.0.0.1"), peer.port(),
                                           QStringLiteral("vesk"), {}, false, std::nullopt, {});
        // The health check an hour away: one arriving in the middle of a
        // measure would take the answer meant for the screen.
        session = std::make_unique<Session>(
            vesk::waitFor(std::move(connect)), QStringLiteral("127.0.0.1"), peer.port(),
            SessionTimings{std::chrono::hours(1), std::chrono::milliseconds(250)});
        load();
    }
    // Loads the session as the program does before any screen is shown: an
    // editor inside the default workspace, so the detail can save. The
    // session's first health check is answered too, so afterwards only the
    // screens' own requests reach the peer.
    void load() {
        auto loading = session->load();
        const auto loaded = [&] {
            return loading.isReady() && session->client()->pendingCount() == 0;
        };
        for (;;) {
            await([&] { return loaded() || peer.requests().size() > answered; },
                  "the session's load");
            if (peer.requests().size() == answered)
                break;
            const QByteArray asked = peer.requests().at(answered).payload;
            ++answered;
            if (asked.contains("\"whoami\""))
                peer.reply(0, R"({"user": "vesk", "role": "editor", "workspace": "default",
                                  "can_write": true})");
            else if (asked.contains("\"workspaces\""))
                peer.reply(0, R"({"workspaces": [{"name": "default", "access": "write"}]})");
            else
                peer.reply(0, "{}");
        }
        vesk::waitFor(std::move(loading));
    }
    // Waits for the next request and answers it.
    bool answer(const QByteArray &reply) {
        if (!peer.waitForRequests(answered + 1, 30000))
            return false;
        ++answered;
        peer.reply(0, reply);
        return true;
    }
};

QQuickItem *create(QQmlEngine &engine, QQuickWindow &window, const QByteArray &qml,
                   const QVariantMap &properties) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vesk.App\n" + qml, QUrl());
    // Qt 6.4 dereferences a component that failed to compile when it is
    // created with initial properties: the error is told here instead.
    if (!component.isReady()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(component.errorString()));
        std::exit(2);
    }
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(component.errorString()));
        std::exit(2);
    }
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    return item;
}

struct Figures {
    std::vector<double> bare;
    std::vector<double> full;
    std::vector<double> stall;
};

Figures benchOpen(QQmlEngine &engine, QQuickWindow &window, const bj::object &value, int rounds) {
    Figures f;
    const QByteArray reply = getReply(value);
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        const bj::value parsed = json::parse(reply);
        const std::string text = json::prettyUtf8(parsed.at("value"));
        f.bare.push_back(clock.nsecsElapsed() / 1e6);
        (void)text;
    }
    Peer p;
    for (int r = 0; r < rounds; ++r) {
        QQuickItem *detail = create(engine, window, "KeyDetail {}",
                                    {{"session", QVariant::fromValue(p.session.get())},
                                     {"key", QStringLiteral("catalog:big")}});
        auto *state = detail->findChild<KeyDetailState *>();
        if (!p.peer.waitForRequests(p.answered + 1, 30000))
            std::exit(2);
        nextFrame(&window);
        StallMeter stalls;
        stalls.start();
        QElapsedTimer clock;
        clock.start();
        p.answer(reply);
        f.full.push_back(frameShowing(
            &window, clock, [&] { return state->phase() == u"ready"; }, "the detail's load"));
        f.stall.push_back(double(stalls.stop()));
        delete detail;
    }
    return f;
}

Figures benchScan(QQmlEngine &engine, QQuickWindow &window, int rounds) {
    Figures f;
    const QByteArray reply = scanReply();
    QStringList texts;
    // Named: a range over a member of a temporary outlives the temporary.
    const bj::object parsed = json::parseObject(reply);
    for (const bj::value &row : parsed.at("keys").as_array())
        texts << json::toQString(row.at("key").as_string());
    for (int r = 0; r < rounds; ++r) {
        QStringListModel model;
        QQuickItem *list = create(
            engine, window, "ListView { delegate: Text { height: 40; text: model.display } }", {});
        nextFrame(&window);
        QElapsedTimer clock;
        clock.start();
        model.setStringList(texts);
        list->setProperty("model", QVariant::fromValue(&model));
        f.bare.push_back(frameShowing(
            &window, clock, [] { return true; }, "the list's frame"));
        delete list;
    }
    Peer p;
    for (int r = 0; r < rounds; ++r) {
        QQuickItem *screen = create(engine, window, "BrowserScreen {}",
                                    {{"session", QVariant::fromValue(p.session.get())}});
        auto *state = screen->findChild<BrowserScreenState *>();
        if (!p.peer.waitForRequests(p.answered + 1, 30000))
            std::exit(2);
        nextFrame(&window);
        QElapsedTimer clock;
        clock.start();
        p.answer(reply);
        f.full.push_back(frameShowing(
            &window, clock, [&] { return state->keys()->rowCount() == scanKeys; },
            "the reply's effect"));
        delete screen;
    }
    return f;
}

Figures benchSave(QQmlEngine &engine, QQuickWindow &window, const bj::object &value, int rounds) {
    Figures f;
    const std::string text = json::prettyUtf8(value);
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        const bj::value parsed = json::parse(QByteArrayView(text.data(), qsizetype(text.size())));
        const std::string wire = bj::serialize(parsed);
        f.bare.push_back(clock.nsecsElapsed() / 1e6);
        (void)wire;
    }
    const QByteArray reply = getReply(value);
    ThreadPeer peer([&reply](const QByteArray &asked) -> QByteArray {
        // Every request names its operation first.
        const QByteArray head = asked.left(64);
        if (head.contains("\"op\":\"put\""))
            return "{\"ok\": true}";
        if (head.contains("\"op\":\"get\""))
            return reply;
        if (head.contains("\"whoami\""))
            return R"({"user": "vesk", "role": "editor", "workspace": "default",
                       "can_write": true})";
        if (head.contains("\"workspaces\""))
            return R"({"workspaces": [{"name": "default", "access": "write"}]})";
        return "{}";
    });
    auto connect = VeskClient::connect(QStringLiteral("127.0.0.1"), peer.port(),
                                       QStringLiteral("vesk"), {}, false, std::nullopt, {});
    Session session(vesk::waitFor(std::move(connect)), QStringLiteral("127.0.0.1"), peer.port(),
                    SessionTimings{std::chrono::hours(1), std::chrono::milliseconds(250)});
    vesk::waitFor(session.load());
    for (int r = 0; r < rounds; ++r) {
        QQuickItem *detail = create(
            engine, window, "KeyDetail {}",
            {{"session", QVariant::fromValue(&session)}, {"key", QStringLiteral("catalog:big")}});
        auto *state = detail->findChild<KeyDetailState *>();
        await([&] { return state->phase() == u"ready"; }, "the detail's load");
        state->edited(state->valueText() + u' ');
        nextFrame(&window);
        const qsizetype before = peer.requestCount();
        const auto start = std::chrono::steady_clock::now();
        state->save();
        // The put has reached the peer whole.
        await([&] { return peer.requestCount() > before; }, "the save's request");
        f.full.push_back(
            std::chrono::duration<double, std::milli>(peer.arrival(before) - start).count());
        await([&] { return !state->saving(); }, "the save's end");
        delete detail;
    }
    return f;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    prepareApplication(app);
    QCommandLineParser parser;
    QCommandLineOption roundsOption("rounds", "Repetitions of each measure.", "N", "5");
    parser.addOption(roundsOption);
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QQmlApplicationEngine engine;
    engine.addImportPath(QString::fromLatin1(qmlImportPath));
    QQuickWindow window;
    window.resize(1360, 840);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;

    const bj::object value = bigObject();
    const Figures open = benchOpen(engine, window, value, rounds);
    const Figures scan = benchScan(engine, window, rounds);
    const Figures save = benchSave(engine, window, value, rounds);

    std::printf("open 50,000 members: %.1f ms (Boost.JSON parse and print: %.1f ms), longest "
                "stall %.0f ms\n",
                median(open.full), median(open.bare), median(open.stall));
    std::printf("apply a 1,000-key scan: %.1f ms (bare ListView: %.1f ms)\n", median(scan.full),
                median(scan.bare));
    std::printf("save 50,000 members: %.1f ms (Boost.JSON parse and serialize: %.1f ms)\n",
                median(save.full), median(save.bare));
    bool met = true;
    met &= bench::reportTarget("browser_open_big_value_vs_boost_json",
                               median(open.full) / median(open.bare), "<=", 3);
    met &= bench::reportTarget("browser_open_big_value_longest_stall", median(open.stall), "<", 100,
                               " ms");
    met &= bench::reportTarget("browser_apply_scan_vs_bare_list_view",
                               median(scan.full) / median(scan.bare), "<=", 2);
    met &= bench::reportTarget("browser_save_big_value_vs_boost_json",
                               median(save.full) / median(save.bare), "<=", 3);
    return met ? 0 : 1;
}
