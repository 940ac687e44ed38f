// From a "query" reply of 1,000 documents of about 1 KB each to the first
// frame that shows their tiles in the filter view, against the bare cost of
// the same work: parsing the same bytes with Boost.JSON and showing 1,000
// fixed rows in a ListView. Both sides run in the same shown window (on the
// offscreen platform), alternating, and the medians are compared.
//
//   vesk_query_bench [--rounds R]
//
// The reply comes from a scripted peer over loopback, so the client's framing
// and parsing are inside the measured time. Ends with
// "target query_results_first_frame: R (wanted <= 2x) met|missed" and exits
// non-zero when the target is missed.

#include "main.h"
#include "common/bench_figures.h"
#include "protocol/json.h"
#include "screens/query/filter_query_state.h"
#include "support/scripted_peer.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vesk;
using namespace std::chrono_literals;
using vesk::bench::median;

namespace {

constexpr double wantedRatio = 2.0;
constexpr int documents = 1000;

// 1,000 documents of about 1 KB: nested objects, lists and text, as a user
// document looks.
QByteArray makeReply() {
    namespace bj = json::bj;
    bj::array rows;
    for (int i = 0; i < documents; ++i) {
        bj::object address{{"street", "12 rue des Lilas"}, {"city", "Lyon"}, {"zip", "69003"}};
        bj::array tags{"alpha", "beta", "gamma", "delta"};
        bj::array history;
        for (int h = 0; h < 6; ++h)
            history.push_back(bj::object{
                {"at", 1700000000 + i * 60 + h}, {"event", "login"}, {"ok", h % 2 == 0}});
        bj::object value{{"name", "Member " + std::to_string(i)},
                         {"role", i % 3 ? "editor" : "admin"},
                         {"age", 20 + i % 50},
                         {"score", 0.5 + i / 2000.0},
                         {"address", std::move(address)},
                         {"tags", std::move(tags)},
                         {"history", std::move(history)},
                         {"note", std::string(420, 'x')}};
        char key[32];
        std::snprintf(key, sizeof key, "user:%05d", i);
        rows.push_back(bj::object{{"key", key}, {"value", std::move(value)}});
    }
    bj::object reply{{"rows", std::move(rows)}, {"count", documents}};
    return json::encode(reply);
}

// Runs the event loop until a frame is shown for which `shows` holds, and
// returns when that was. The frames are rendered on this thread (the basic
// render loop), so `shows` looks at the scene as the frame drew it.
template <typename Shows>
qint64 firstFrameWhere(QQuickWindow *window, const QElapsedTimer &clock, Shows shows) {
    qint64 at = -1;
    const QMetaObject::Connection c = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (at < 0 && shows())
                at = clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    while (at < 0) {
        window->requestUpdate();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(c);
    return at;
}

// Lets the window draw what it now holds.
void settle(QQuickWindow *window) {
    QElapsedTimer clock;
    clock.start();
    firstFrameWhere(window, clock, [] { return true; });
}

// The measured side: the filter view on a session whose peer answers the
// explain at once and the query with the prepared bytes.
class FilterSide {
public:
    FilterSide(QQmlEngine &engine, QQuickItem *parent, const QByteArray &reply) : m_reply(reply) {
        auto *socket = new QTcpSocket;
        socket->connectToHost(QHostAddress::LocalHost, m_peer.port());
        if (!socket->waitForConnected(5000) || !m_peer.waitForConnection())
            qFatal("the scripted peer saw no connection");
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_peer.socket()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_session = std::make_unique<Session>(std::make_unique<VeskClient>(socket), "127.0.0.1",
                                              m_peer.port(), SessionTimings{1h, 250ms});
        QQmlComponent component(&engine);
        component.setData("import Vesk.App\nFilterQuery { anchors.fill: parent }", QUrl());
        m_state = new FilterQueryState;
        m_state->setSession(m_session.get());
        m_view = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{"query", QVariant::fromValue(m_state)}}));
        if (!m_view)
            qFatal("the filter view did not load: %s", qPrintable(component.errorString()));
        m_state->setParent(m_view);
        m_view->setParentItem(parent);
        m_view->setVisible(false);
    }
    ~FilterSide() { delete m_view; }

    // Nanoseconds from the query reply's bytes to the first frame with tiles.
    qint64 run(QQuickWindow *window) {
        m_view->setVisible(true);
        const qsizetype sent = m_peer.requests().size();
        m_state->run();
        m_peer.waitForRequests(sent + 1);
        m_peer.reply(0, R"({"plan": {"strategy": "PREFIX SCAN", "candidates": 1000,
                            "total_keys": 1000}, "suggestion": null})");
        m_peer.waitForRequests(sent + 2);
        QElapsedTimer clock;
        clock.start();
        m_peer.reply(0, m_reply);
        const qint64 shown = firstFrameWhere(
            window, clock, [this] { return !m_state->running() && hasTile(m_view); });
        if (m_state->results()->rowCount() != documents || m_state->hasError())
            qFatal("the query was not shown: %s", qPrintable(m_state->error()));
        m_view->setVisible(false);
        m_state->results()->setResults({});
        settle(window);
        return shown;
    }

private:
    static bool hasTile(QQuickItem *item) {
        if (item->objectName() == u"resultTile_user:00000")
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.begin(), children.end(), hasTile);
    }

    test::ScriptedPeer m_peer;
    std::unique_ptr<Session> m_session;
    FilterQueryState *m_state = nullptr;
    QQuickItem *m_view = nullptr;
    QByteArray m_reply;
};

// The baseline: the same bytes parsed by Boost.JSON alone, then a ListView
// of 1,000 fixed rows.
class BareSide {
public:
    BareSide(QQmlEngine &engine, QQuickItem *parent, const QByteArray &reply) : m_reply(reply) {
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
ListView {
    anchors.fill: parent
    clip: true
    spacing: 10
    delegate: Rectangle {
        required property int index
        width: ListView.view.width
        height: 120
        radius: 14
        color: "#111620"
        Text { x: 18; y: 18; text: "user:" + index; color: "white" }
    }
})",
                          QUrl());
        m_view = qobject_cast<QQuickItem *>(component.create());
        if (!m_view)
            qFatal("the bare list did not load: %s", qPrintable(component.errorString()));
        m_view->setParentItem(parent);
        m_view->setVisible(false);
    }
    ~BareSide() { delete m_view; }

    qint64 run(QQuickWindow *window) {
        m_view->setVisible(true);
        QElapsedTimer clock;
        clock.start();
        boost::system::error_code ec;
        json::bj::value parsed =
            json::bj::parse(json::bj::string_view(m_reply.constData(), size_t(m_reply.size())), ec);
        if (ec || parsed.at("rows").as_array().size() != documents)
            qFatal("the reply did not parse");
        m_view->setProperty("model", documents);
        const qint64 shown = firstFrameWhere(
            window, clock, [this] { return m_view->property("count").toInt() == documents; });
        m_view->setProperty("model", 0);
        m_view->setVisible(false);
        settle(window);
        return shown;
    }

private:
    QQuickItem *m_view = nullptr;
    QByteArray m_reply;
};

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    prepareApplication(app);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption("rounds", "Runs of each, alternating.", "R", "9");
    parser.addOption(roundsOption);
    parser.addHelpOption();
    parser.process(app);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    QQmlApplicationEngine engine;
    engine.addImportPath(QString::fromLatin1(qmlImportPath));
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import Vesk.App
ApplicationWindow { width: 1100; height: 800; visible: true; color: VeskColors.background }
)",
                    QUrl(QStringLiteral("qrc:/vesk_query_bench/Window.qml")));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 2;
    const QByteArray reply = makeReply();
    FilterSide filter(engine, window->contentItem(), reply);
    BareSide bare(engine, window->contentItem(), reply);

    std::vector<double> filterRuns, bareRuns;
    // One round of each first, unmeasured: QML compiles its delegates once.
    filter.run(window);
    bare.run(window);
    for (int round = 0; round < rounds; ++round) {
        filterRuns.push_back(double(filter.run(window)) / 1e6);
        bareRuns.push_back(double(bare.run(window)) / 1e6);
    }
    const double filterMs = median(filterRuns);
    const double bareMs = median(bareRuns);
    const double ratio = filterMs / bareMs;
    std::printf("query reply of %d documents (%.0f KB), %d rounds, medians\n", documents,
                double(reply.size()) / 1024, rounds);
    std::printf("  filter view, reply to first frame with tiles  %8.1f ms\n", filterMs);
    std::printf("  Boost.JSON parse + 1,000 fixed rows           %8.1f ms\n", bareMs);
    return bench::reportTarget("query_results_first_frame", ratio, "<=", wantedRatio) ? 0 : 1;
}
