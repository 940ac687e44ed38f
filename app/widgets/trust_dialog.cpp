/*
 * Words the first-connection trust question, formats the certificate fingerprint so the dialog can
 * wrap it, and asks the question through DialogHost.
 */
#include "widgets/trust_dialog.h"

#include "widgets/dialog_host.h"

namespace vesk {

QString trustMessage(const QString &label) {
    return QStringLiteral("This is the first encrypted connection to %1. Its certificate has this "
                          "SHA-256 fingerprint:")
        .arg(label);
}

namespace {
constexpr QChar breakMark(0x200B);
}

// Adds a zero-width space after each colon, so "AB:CD" becomes "AB:", the mark, then "CD", and a
// line may break there. The reserve allows one mark for every three characters.
QString wrappableFingerprint(const QString &fingerprint) {
    QString shown;
    shown.reserve(fingerprint.size() + fingerprint.size() / 3 + 1);
    for (const QChar c : fingerprint) {
        shown += c;
        if (c == QLatin1Char(':'))
            shown += breakMark;
    }
    return shown;
}

// Undoes wrappableFingerprint by removing every mark.
QString plainFingerprint(const QString &shown) {
    QString plain = shown;
    plain.remove(breakMark);
    return plain;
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
