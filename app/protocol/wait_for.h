#pragma once

#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace vesk {

namespace detail {

template <typename T>
QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::optional<T> *result, std::exception_ptr *error,
                           bool *done, QEventLoop *loop) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<void> runToEnd(QCoro::Task<void> task, std::exception_ptr *error, bool *done,
                                  QEventLoop *loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

} // namespace detail

// Runs a task to its end in a nested event loop and returns its result, or
// rethrows what it failed with. (QCoro's own waitFor never returns when the
// task throws.) For the command line and tests; the desktop program awaits.
template <typename T> T waitFor(QCoro::Task<T> task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        detail::runToEnd(std::move(task), &error, &done, &loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        detail::runToEnd(std::move(task), &result, &error, &done, &loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace vesk
