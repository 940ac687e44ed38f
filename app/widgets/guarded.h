#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vesk {

// Runs a user action that talks to the server and reports its outcome: a
// VeskException becomes a red message (its text cleaned of "Error: " and
// "permission denied: ") and false; success shows `success` when one is given
// and gives true. Nothing is shown once the view has gone. Other exceptions
// pass through to the caller.
QCoro::Task<bool> guarded(QPointer<QObject> context, std::function<QCoro::Task<void>()> action,
                          QString success = {});

} // namespace vesk
