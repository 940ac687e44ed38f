#pragma once

// How a coroutine ended, for tests: run it to its end, or let it run and look
// at its outcome later (for requests that must complete in a given order, or
// not yet).

#include "protocol/pending.h"
#include "protocol/vesk_exception.h"
#include "protocol/wait_for.h"
#include "support/wait.h"

#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <QTest>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace vesk::test {

// Its value (true for a task without one) or the message of the
// VeskException it failed with, once `done`.
template <typename T> struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    QString failure;
    bool done = false;
};

template <typename T> QCoro::Task<T> awaitPending(Pending<T> pending) {
    co_return co_await pending;
}

template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (const VeskException &e) {
        outcome->failure = e.message();
    }
    outcome->done = true;
}

// Starts the task and returns its outcome, filled in when it ends.
template <typename T> std::shared_ptr<Outcome<T>> track(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    settle(std::move(task), outcome);
    return outcome;
}
// Fills `outcome` in when the pending result arrives.
template <typename T> void track(Pending<T> pending, std::shared_ptr<Outcome<T>> outcome) {
    settle(awaitPending(std::move(pending)), std::move(outcome));
}

// Runs the task to its end in a nested event loop. (QCoro::waitFor cannot be
// used for this: a task that throws never ends its loop.)
template <typename T> Outcome<T> outcomeOf(QCoro::Task<T> task, int ms = 10000) {
    const std::shared_ptr<Outcome<T>> outcome = track(std::move(task));
    if (!waitUntil([&] { return outcome->done; }, ms))
        qFatal("an operation never finished");
    return std::move(*outcome);
}

// The message the task failed with, or "" when it succeeded.
template <typename T> QString failureOf(QCoro::Task<T> task) {
    return outcomeOf(std::move(task)).failure;
}

inline std::unique_ptr<QTcpSocket> connectedSocket(quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        qFatal("could not reach the scripted peer");
    return socket;
}

} // namespace vesk::test
