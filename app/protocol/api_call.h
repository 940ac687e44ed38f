#pragma once

#include "protocol/commands.h"
#include "protocol/frame_codec.h"
#include "protocol/json.h"
#include "protocol/pending.h"
#include "protocol/vesk_exception.h"
#include "protocol/wait_for.h"

#include <qcoro/qcorotask.h>

#include <utility>

namespace vesk {

// The answer to one JSON call, which was sent when the call was made. Awaiting
// it gives the reply object; a refusal (status 1) is raised as VeskException
// with the cleaned text.
//
// It is no coroutine of its own: calls are made in great numbers (pipelined,
// a thousand in flight), and a task per call cost a frame and two vectors on
// the heap, and locked counting, for nothing the caller needs. Whoever keeps
// the call or hands it on as a task converts it to one.
class ApiCall {
public:
    explicit ApiCall(Pending<Frame> response) : m_response(std::move(response)) {}

    class Awaiter {
    public:
        explicit Awaiter(const Pending<Frame> &response) : m_frame(response, -1) {}
        bool await_ready() const noexcept { return m_frame.await_ready(); }
        void await_suspend(std::coroutine_handle<> h) { m_frame.await_suspend(h); }
        json::bj::object await_resume() { return replyOf(m_frame.await_resume()); }

    private:
        Pending<Frame>::Awaiter m_frame;
    };

    Awaiter operator co_await() const { return Awaiter(m_response); }

    // The same call as a task.
    operator QCoro::Task<json::bj::object>() && { return asTask(std::move(m_response)); }

    // The reply object carried by the answer to a JSON call.
    static json::bj::object replyOf(const Frame &frame) {
        if (frame.status() == 1)
            throw VeskException(withoutPermissionDenied(frame.text()));
        return json::parseObject(frame.payload());
    }

private:
    static QCoro::Task<json::bj::object> asTask(Pending<Frame> response) {
        const Frame frame = co_await response;
        co_return replyOf(frame);
    }

    Pending<Frame> m_response;
};

// Runs the call to its end in a nested event loop, as waitFor runs a task.
inline json::bj::object waitFor(ApiCall call) {
    return vesk::waitFor(QCoro::Task<json::bj::object>(std::move(call)));
}

} // namespace vesk
