#pragma once

// A session on a fake server, and the small helpers its tests share.

#include "fake_server.h"
#include "state/session.h"
#include "support/async_helpers.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace vesk::test {

using namespace std::chrono_literals;

// Long enough that only the check a first load starts ever runs, unless a
// test asks for a short tick; short enough that a debounce test is quick.
inline SessionTimings quietTimings() {
    return SessionTimings{1h, 50ms};
}

inline const char *yesNo(bool b) {
    return b ? "true" : "false";
}

// Every field a screen reads, on one line, so a test can show that a failed
// operation left all of them as they were.
inline QString describe(const Session &s) {
    QStringList workspaces;
    for (const WorkspaceInfo &w : s.workspaces())
        workspaces << w.name + u'/' + w.access + u'/' + w.project.value_or(QStringLiteral("-"));
    const auto compact = s.compactAllowed();
    return QStringLiteral("user=%1 role=%2 workspace=%3 canWrite=%4 compact=%5 replica=%6 "
                          "auth=%7 version=%8 revision=%9 workspaces=[%10] activity=%11 unread=%12")
        .arg(s.user(), s.role(), s.workspace())
        .arg(yesNo(s.canWrite()))
        .arg(compact ? yesNo(*compact) : "none")
        .arg(yesNo(s.replica()))
        .arg(yesNo(s.authRequired()))
        .arg(s.version())
        .arg(s.revision())
        .arg(workspaces.join(u','))
        .arg(s.activity().size())
        .arg(s.unreadAlerts());
}

struct FakeSession {
    FakeServer server;
    std::unique_ptr<Session> session;

    explicit FakeSession(SessionTimings timings = quietTimings()) {
        session = std::make_unique<Session>(server.connectClient(), QStringLiteral(" localhost "),
                                            2911, timings);
    }

    // Loads and lets the check that the first load starts finish.
    QString load() {
        const QString failure = failureOf(session->load());
        if (!settled())
            return QStringLiteral("the session's requests were never answered");
        return failure;
    }

    // Every request the session sent has been answered.
    bool settled() {
        return waitUntil([this] { return session->client()->pendingCount() == 0; });
    }

    QTimer *healthTimer() const {
        for (QTimer *timer : session->findChildren<QTimer *>())
            if (!timer->isSingleShot())
                return timer;
        return nullptr;
    }
    qsizetype healthTimerCount() const {
        qsizetype n = 0;
        for (QTimer *timer : session->findChildren<QTimer *>())
            n += !timer->isSingleShot();
        return n;
    }
    bool anyTimerActive() const {
        for (QTimer *timer : session->findChildren<QTimer *>())
            if (timer->isActive())
                return true;
        return false;
    }
};

} // namespace vesk::test
