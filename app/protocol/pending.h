#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace vesk {

// Thrown out of Pending::withTimeout when the time ran out first.
struct PendingTimeout : std::exception {
    const char *what() const noexcept override { return "timed out"; }
};

// A one-shot result that a coroutine can co_await and that someone else
// completes later: the completer/future pair of an asynchronous request.
//
// Both sides share the state, so either may go away first. Success resumes the
// waiting coroutine at once (cheap, keeps frame order); failure resumes it from
// the event loop, so a coroutine woken by a shutdown never runs inside the
// destructor or signal handler that caused it.
template <typename T> class Pending {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        QTimer *timer = nullptr;
        bool timedOut = false;

        bool done() const { return value.has_value() || error != nullptr; }
        void stopTimer() {
            if (timer) {
                timer->stop();
                timer->deleteLater();
                timer = nullptr;
            }
        }
    };

public:
    Pending() : m_state(std::make_shared<State>()) {}

    bool isDone() const { return m_state->done(); }

    void complete(T value) {
        if (m_state->done())
            return;
        m_state->value.emplace(std::move(value));
        if (auto h = std::exchange(m_state->waiter, {}))
            h.resume();
    }

    // Completes without resuming the waiter on the spot: it resumes from the
    // event loop, after whatever is running now has returned.
    void completeLater(T value) {
        if (m_state->done())
            return;
        m_state->value.emplace(std::move(value));
        resumeLater();
    }

    void fail(std::exception_ptr error) {
        if (m_state->done())
            return;
        m_state->error = std::move(error);
        resumeLater();
    }

    template <typename E> void fail(E error) { fail(std::make_exception_ptr(std::move(error))); }

private:
    void resumeLater() {
        if (!m_state->waiter)
            return;
        auto *app = QCoreApplication::instance();
        if (!app) {
            std::exchange(m_state->waiter, {}).resume();
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [state = m_state] {
                if (auto h = std::exchange(state->waiter, {}))
                    h.resume();
            },
            Qt::QueuedConnection);
    }

public:
    class Awaiter {
    public:
        Awaiter(std::shared_ptr<State> state, int timeoutMs)
            : m_state(std::move(state)), m_timeoutMs(timeoutMs) {}

        bool await_ready() const noexcept { return m_state->done(); }

        void await_suspend(std::coroutine_handle<> h) {
            m_state->waiter = h;
            if (m_timeoutMs < 0)
                return;
            auto *timer = new QTimer;
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            m_state->timer = timer;
            std::weak_ptr<State> weak = m_state;
            QObject::connect(timer, &QTimer::timeout, timer, [weak] {
                auto state = weak.lock();
                if (!state || !state->waiter)
                    return;
                state->timedOut = true;
                std::exchange(state->waiter, {}).resume();
            });
            timer->start(m_timeoutMs);
        }

        T await_resume() {
            m_state->stopTimer();
            if (m_state->timedOut) {
                m_state->timedOut = false;
                throw PendingTimeout{};
            }
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            return std::move(*m_state->value);
        }

    private:
        std::shared_ptr<State> m_state;
        int m_timeoutMs;
    };

    Awaiter operator co_await() const { return Awaiter(m_state, -1); }

    // Waits at most `ms` milliseconds; throws PendingTimeout when the time runs
    // out. The pending result itself is left in place for whoever completes it.
    Awaiter withTimeout(int ms) const { return Awaiter(m_state, ms); }

private:
    std::shared_ptr<State> m_state;
};

} // namespace vesk
