#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace vesk {

// The sentence above the fingerprint in the trust dialog.
QString trustMessage(const QString &label);

// The fingerprint as the dialog lays it out: a zero-width space after each
// colon, so that a line breaks between two bytes and never inside one.
QString wrappableFingerprint(const QString &fingerprint);
// Text taken from the laid-out fingerprint without those break marks.
QString plainFingerprint(const QString &shown);

// QML's way to the two above.
class Fingerprint : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString wrappable(const QString &fingerprint) const {
        return wrappableFingerprint(fingerprint);
    }
    Q_INVOKABLE QString plain(const QString &shown) const { return plainFingerprint(shown); }
};

// Asks whether to trust a server certificate the platform cannot verify, the
// first time it is met. Yes only for "Trust and connect"; "Cancel", Escape and
// a view that went away answer no. Stores nothing: the caller pins the
// fingerprint when the answer is yes.
QCoro::Task<bool> askTrust(QPointer<QObject> context, QString label, QString fingerprint);

} // namespace vesk
