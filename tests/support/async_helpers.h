#pragma once

// Small helpers for driving coroutines from QtTest functions.

#include "protocol/pending.h"
#include "protocol/vesk_exception.h"
#include "protocol/wait_for.h"

#include <QTcpSocket>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vesk::test {

template <typename T> QCoro::Task<T> awaitPending(Pending<T> pending) { co_return co_await pending; }

// Runs the task to its end and returns the message it failed with, or an
// empty text when it succeeded.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    try {
        vesk::waitFor(std::move(task));
    } catch (const VeskException &e) {
        return e.message();
    }
    return {};
}

// A task that records its outcome, so a test can check it after the fact
// (for requests that must complete in a given order or not yet).
template <typename T> struct Outcome {
    bool done = false;
    std::optional<T> value;
    QString error;
};

template <typename T>
QCoro::Task<void> track(Pending<T> pending, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value.emplace(co_await pending);
    } catch (const VeskException &e) {
        outcome->error = e.message();
    }
    outcome->done = true;
}

inline std::unique_ptr<QTcpSocket> connectedSocket(quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        qFatal("could not reach the scripted peer");
    return socket;
}

} // namespace vesk::test
