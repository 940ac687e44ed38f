#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <coroutine>
#include <exception>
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
//
// Everything runs on the one UI thread, so the shared state counts its owners
// without atomic operations: a pipelined client makes one of these per
// request, and locked counting was a good part of a request's cost.
template <typename T> class Pending {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        QTimer *timer = nullptr;
        int owners = 1;
        bool timedOut = false;

        ~State() { stopTimer(); }
        bool done() const { return value.has_value() || error != nullptr; }
        void stopTimer() {
            if (timer) {
                // Possibly from inside the timer's own signal.
                timer->stop();
                timer->deleteLater();
                timer = nullptr;
            }
        }
    };

    // One owner more of a state, and one less.
    static State *share(State *state) {
        ++state->owners;
        return state;
    }
    static void release(State *state) {
        if (state && --state->owners == 0)
            delete state;
    }

public:
    Pending() : m_state(new State) {}
    Pending(const Pending &other) : m_state(share(other.m_state)) {}
    Pending(Pending &&other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}
    Pending &operator=(const Pending &other) {
        State *previous = std::exchange(m_state, share(other.m_state));
        release(previous);
        return *this;
    }
    Pending &operator=(Pending &&other) noexcept {
        if (this != &other)
            release(std::exchange(m_state, std::exchange(other.m_state, nullptr)));
        return *this;
    }
    ~Pending() { release(m_state); }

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
            [kept = *this] {
                if (auto h = std::exchange(kept.m_state->waiter, {}))
                    h.resume();
            },
            Qt::QueuedConnection);
    }

public:
    class Awaiter {
    public:
        Awaiter(const Pending &pending, int timeoutMs)
            : m_pending(pending), m_timeoutMs(timeoutMs) {}
        // A copy waits nowhere yet.
        Awaiter(const Awaiter &other)
            : m_pending(other.m_pending), m_timeoutMs(other.m_timeoutMs) {}
        Awaiter &operator=(const Awaiter &) = delete;
        // A caller can be destroyed while it waits (a generator dropped in
        // the middle of an await destroys its frame): it then takes itself
        // off the state and stops its time limit, so that neither the answer,
        // a failure nor the timer resumes a frame that is gone.
        ~Awaiter() {
            State *state = m_pending.m_state;
            if (m_waiting && state->waiter == m_waiting) {
                state->waiter = {};
                state->stopTimer();
            }
        }

        bool await_ready() const noexcept { return m_pending.m_state->done(); }

        void await_suspend(std::coroutine_handle<> h) {
            State *state = m_pending.m_state;
            state->waiter = h;
            m_waiting = h;
            if (m_timeoutMs < 0)
                return;
            auto *timer = new QTimer;
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            state->timer = timer;
            // The state stops and lets go of its timer when it goes, so the
            // timer never fires for a state that is gone.
            QObject::connect(timer, &QTimer::timeout, timer, [state] {
                if (!state->waiter)
                    return;
                const Pending kept(share(state));
                state->timedOut = true;
                std::exchange(state->waiter, {}).resume();
            });
            timer->start(m_timeoutMs);
        }

        T await_resume() {
            m_waiting = {};
            State *state = m_pending.m_state;
            state->stopTimer();
            if (state->timedOut) {
                state->timedOut = false;
                throw PendingTimeout{};
            }
            if (state->error)
                std::rethrow_exception(state->error);
            return std::move(*state->value);
        }

    private:
        Pending m_pending;
        int m_timeoutMs;
        // The caller, while it is suspended here.
        std::coroutine_handle<> m_waiting;
    };

    Awaiter operator co_await() const { return Awaiter(*this, -1); }

    // Waits at most `ms` milliseconds; throws PendingTimeout when the time runs
    // out. The pending result itself is left in place for whoever completes it.
    Awaiter withTimeout(int ms) const { return Awaiter(*this, ms); }

private:
    explicit Pending(State *state) : m_state(state) {}

    State *m_state;
};

} // namespace vesk
