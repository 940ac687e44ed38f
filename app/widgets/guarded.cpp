/*
 * Awaits a server action and reports the result. A VeskException becomes a cleaned error message
 * and false; success shows the optional text and gives true. Nothing is shown once the context is
 * no longer mounted.
 */
#include "widgets/guarded.h"

#include "protocol/commands.h"
#include "protocol/vesk_exception.h"
#include "widgets/message_host.h"
#include "widgets/view_context.h"

namespace vesk {

QCoro::Task<bool> guarded(QPointer<QObject> context, std::function<QCoro::Task<void>()> action,
                          QString success) {
    std::optional<QString> failure;
    try {
        co_await action();
    } catch (const VeskException &e) {
        failure = e.message();
    }
    if (failure) {
        // Mounting is checked after the await, because the view may have gone while the action
        // ran.
        if (isMounted(context))
            showMessage(context.data(), cleanError(*failure), true);
        co_return false;
    }
    if (!success.isEmpty() && isMounted(context))
        showMessage(context.data(), success);
    co_return true;
}

} // namespace vesk
