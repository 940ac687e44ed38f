// Milliseconds from a 500-account "users" answer in hand to the next frame
// that shows it: the real users screen (reading the answer, building the
// cards, the list's delegates) against a bare ListView given 500 rows of the
// same texts, in windows of the same size, side by side. Then, printed and
// not judged, the time to scroll the screen's list from top to bottom.
//
//   vesk_users_bench [--accounts N] [--rounds R]
//
// Ends with "target users_500_accounts_vs_bare_list: R (wanted <= 2x)
// met|missed" and exits non-zero when the target is missed.

#include "common/bench_figures.h"
#include "common/connected_session.h"
#include "main.h"
#include "screens/users/user_account.h"
#include "screens/users/users_screen_state.h"
#include "support/devserver_process.h"
#include "widgets/formatting.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vesk;
using vesk::bench::median;

namespace {

constexpr double wantedRatio = 2.0;

// Accounts like those of a large installation: every role, personal
// workspaces, grants, default workspaces, some without a password.
json::bj::object makeAnswer(int accounts) {
    json::bj::array users;
    for (int i = 0; i < accounts; ++i) {
        const std::string n = std::to_string(i);
        json::bj::object account;
        account["name"] = "user" + n;
        account["role"] = i % 10 == 0 ? "admin" : (i % 3 == 0 ? "viewer" : "editor");
        account["created"] = 1700000000 + i * 3600;
        if (i % 4 == 0)
            account["home"] = "u_user" + n;
        json::bj::object grants;
        grants["default"] = "write";
        grants["travel.*"] = "read";
        if (i % 2)
            grants["shop.orders"] = "write";
        account["grants"] = std::move(grants);
        account["default_workspace"] = i % 5 ? json::bj::value("default") : json::bj::value();
        account["empty_password"] = i % 7 == 0;
        account["builtin"] = false;
        users.push_back(std::move(account));
    }
    return {{"users", std::move(users)}};
}

const QByteArray screenQml = R"(
import QtQuick
import QtQuick.Controls
import Vesk.App
ApplicationWindow {
    id: window
    required property Session session
    width: 1100
    height: 760
    visible: true
    UsersScreen { anchors.fill: parent; session: window.session }
}
)";

// The same texts as a card's name line, creation line and access line.
const QByteArray bareQml = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    id: window
    required property var rows
    width: 1100
    height: 760
    visible: true
    ListView {
        objectName: "bareList"
        anchors.fill: parent
        spacing: 12
        model: window.rows
        delegate: Column {
            required property string display
            width: ListView.view.width
            Text { text: display.split("\n")[0]; font.pixelSize: 15 }
            Text { text: display.split("\n")[1]; font.pixelSize: 12 }
            Text { text: display.split("\n")[2]; font.pixelSize: 12 }
        }
    }
}
)";

QQuickWindow *load(QQmlApplicationEngine &engine, const QByteArray &qml, const QVariantMap &props,
                   const char *name) {
    engine.setInitialProperties(props);
    engine.loadData(qml, QUrl(QStringLiteral("qrc:/vesk_users_bench/") + name));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

// Runs `change` and waits for the frame after it; milliseconds.
template <typename Change> double untilNextFrame(QQuickWindow *window, Change change) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    QElapsedTimer clock;
    clock.start();
    change();
    window->requestUpdate();
    if (!swapped.wait(10000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// What the bare list shows: the texts of each card, from the same answer.
QStringList textsOf(const json::bj::object &answer) {
    QStringList rows;
    for (const User &u : readUsers(answer)) {
        QStringList access;
        for (const auto &[scope, level] : u.grants)
            access << scopeLabel(scope) + u' ' + level;
        rows << u.name + u' ' + u.role + u'\n' + QStringLiteral("Created ") +
                    formatTime(u.created) + u'\n' + access.join(QStringLiteral("  "));
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    prepareApplication(app);
    QCommandLineParser parser;
    const QCommandLineOption accountsOption("accounts", "Accounts in the answer.", "N", "500");
    const QCommandLineOption roundsOption("rounds", "Applications of each, alternating.", "R", "9");
    parser.addOptions({accountsOption, roundsOption});
    parser.addHelpOption();
    parser.process(app);
    const int accounts = std::max(1, parser.value(accountsOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    DevServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 2;
    }
    const std::unique_ptr<Session> session = bench::connectedSession(server.port());
    if (!session)
        return 2;

    QQmlApplicationEngine engine;
    engine.addImportPath(QString::fromLatin1(qmlImportPath));
    QQuickWindow *screenWindow =
        load(engine, screenQml, {{"session", QVariant::fromValue(session.get())}}, "Screen.qml");
    auto *users =
        screenWindow ? screenWindow->findChild<UsersScreenState *>("usersState") : nullptr;
    QStringListModel bareRows;
    QQuickWindow *bareWindow =
        load(engine, bareQml, {{"rows", QVariant::fromValue<QObject *>(&bareRows)}}, "Bare.qml");
    if (!users || !bareWindow) {
        std::fprintf(stderr, "the views did not load\n");
        return 2;
    }
    // The screen's own first load (the server's few accounts) is over
    // before anything is measured.
    if (!QTest::qWaitFor([&] { return users->accounts() && !users->loading(); }, 10000))
        return 2;

    const json::bj::object answer = makeAnswer(accounts);
    const json::bj::object empty{{"users", json::bj::array()}};
    std::vector<double> screenTimes, bareTimes;
    for (int round = 0; round < rounds; ++round) {
        untilNextFrame(screenWindow, [&] { users->takeAnswer(empty); });
        screenTimes.push_back(untilNextFrame(screenWindow, [&] { users->takeAnswer(answer); }));
        untilNextFrame(bareWindow, [&] { bareRows.setStringList({}); });
        bareTimes.push_back(
            untilNextFrame(bareWindow, [&] { bareRows.setStringList(textsOf(answer)); }));
    }
    if (std::any_of(screenTimes.begin(), screenTimes.end(), [](double t) { return t < 0; }) ||
        std::any_of(bareTimes.begin(), bareTimes.end(), [](double t) { return t < 0; })) {
        std::fprintf(stderr, "a frame never came\n");
        return 2;
    }

    // Scrolling the loaded screen from top to bottom, a page a frame.
    auto *list = screenWindow->contentItem()->findChild<QQuickItem *>("userList");
    QElapsedTimer scrolling;
    int frames = 0;
    if (list) {
        scrolling.start();
        const double end = list->property("contentHeight").toDouble() - list->height();
        for (double y = 0; y < end; y += list->height()) {
            untilNextFrame(screenWindow, [&] { list->setProperty("contentY", y); });
            ++frames;
        }
    }

    const double screen = median(screenTimes);
    const double bare = median(bareTimes);
    const double ratio = screen / std::max(bare, 1e-3);
    std::printf("users screen, %d accounts: %.2f ms to the next frame (median of %d)\n", accounts,
                screen, rounds);
    std::printf("bare ListView, %d rows:     %.2f ms to the next frame (median of %d)\n", accounts,
                bare, rounds);
    if (frames)
        std::printf("scrolling the screen's list: %d pages in %.1f ms (%.2f ms a page)\n", frames,
                    double(scrolling.nsecsElapsed()) / 1e6,
                    double(scrolling.nsecsElapsed()) / 1e6 / frames);
    return bench::reportTarget("users_500_accounts_vs_bare_list", ratio, "<=", wantedRatio) ? 0 : 1;
}
