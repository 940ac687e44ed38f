#include "widgets/trust_dialog.h"

#include "widgets/dialog_host.h"

namespace vesk {

QString trustMessage(const QString &label) {
    return QStringLiteral("This is the first encrypted connection to %1. Its certificate has this "
                          "SHA-256 fingerprint:")
        .arg(label);
}

QCoro::Task<bool> askTrust(QPointer<QObject> context, QString label, QString fingerprint) {
    // A named value, not a temporary: GCC 12 destroys a temporary argument of a
    // coroutine called inside co_await twice.
    Question::Text text{QStringLiteral("trust"),
                        QStringLiteral("Trust this server?"),
                        trustMessage(label),
                        {},
                        std::move(fingerprint)};
    co_return co_await DialogHost::ask(std::move(context), std::move(text));
}

} // namespace vesk
