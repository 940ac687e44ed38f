#pragma once

// Development servers started in this process for the screen tests, and the
// requests that reach them.

#include "devserver/dev_server.h"
#include "screens/vesk_studio_app_state.h"
#include "support/dev_server_start.h"

#include <QTcpServer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vesk::test {

// Answers every trust question with `yes`, counting them.
struct TrustAnswer {
    bool yes = true;
    int asked = 0;
    QString fingerprint;
};

inline QCoro::Task<bool> answerTrust(std::shared_ptr<TrustAnswer> answer, QString fingerprint) {
    ++answer->asked;
    answer->fingerprint = fingerprint;
    co_return answer->yes;
}

inline ConnectRequest requestTo(quint16 port, QString host = QStringLiteral("127.0.0.1"),
                                QString user = QStringLiteral("vesk"), QString password = {},
                                bool tls = false, std::shared_ptr<TrustAnswer> trust = {}) {
    ConnectRequest request{std::move(host), port, std::move(user), std::move(password), tls, {}};
    if (trust)
        request.askTrust = [trust](const QString &fingerprint) {
            return answerTrust(trust, fingerprint);
        };
    return request;
}

} // namespace vesk::test
