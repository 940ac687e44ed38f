#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vesk {

// The sentence above the fingerprint in the trust dialog.
QString trustMessage(const QString &label);

// Asks whether to trust a server certificate the platform cannot verify, the
// first time it is met. Yes only for "Trust and connect"; "Cancel", Escape and
// a view that went away answer no. Stores nothing: the caller pins the
// fingerprint when the answer is yes.
QCoro::Task<bool> askTrust(QPointer<QObject> context, QString label, QString fingerprint);

} // namespace vesk
