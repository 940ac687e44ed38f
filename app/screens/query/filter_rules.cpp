#include "screens/query/filter_rules.h"

#include "protocol/commands.h"
#include "protocol/vesk_exception.h"

#include <QRegularExpression>

#include <cmath>

namespace vesk::query {

namespace bj = json::bj;

QStringList comparisons() {
    return {QStringLiteral("="),  QStringLiteral("!="), QStringLiteral(">"),
            QStringLiteral(">="), QStringLiteral("<"),  QStringLiteral("<=")};
}

QStringList valueKinds() {
    return {QStringLiteral("text"), QStringLiteral("number"), QStringLiteral("boolean"),
            QStringLiteral("null")};
}

namespace {

// A number as the filter reads it: an optional sign and digits make an
// integer; anything else must be a finite decimal number.
bj::value numberOf(const QString &text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return bj::value(std::int64_t(whole));
        const qulonglong positive = text.toULongLong(&ok);
        if (ok)
            return bj::value(std::uint64_t(positive));
        // Beyond 64 bits: the nearest floating-point number.
    }
    // toDouble also reads "inf" and "nan", which JSON cannot carry, and hex
    // is no number a user means here.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    const double d = decimal.match(text).hasMatch() ? text.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(d))
        throw VeskException(QStringLiteral("Enter a number."));
    return bj::value(d);
}

} // namespace

bj::value typedValue(const QString &kind, const QString &text) {
    if (kind == u"number")
        return numberOf(text.trimmed());
    if (kind == u"boolean")
        return bj::value(text.trimmed() == u"true");
    if (kind == u"null")
        return bj::value(nullptr);
    return bj::value(json::fromQString(text));
}

QString targetOf(const QString &keyPattern, const QString &field) {
    QString path = field.trimmed();
    if (path.startsWith(u'.'))
        path.remove(0, 1);
    return keyPattern.trimmed() + u'.' + path;
}

qint64 limitOf(const QString &text, qint64 fallback) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QString commandOf(const QString &target, const QString &comparison, const QString &kind,
                  const QString &valueText, const QString &limitText) {
    QString value;
    if (kind == u"null") {
        value = QStringLiteral("null");
    } else if (kind == u"number" || kind == u"boolean") {
        value = valueText.trimmed();
    } else {
        try {
            value = quote(valueText);
        } catch (const VeskException &) {
            // No quoting can hold both quote characters; the preview says so
            // instead of showing a command that would not read back.
            value = QStringLiteral("\"\u2026\"");
        }
    }
    return QStringLiteral("get where %1 %2 %3 limit %4")
        .arg(target, comparison, value, limitText.trimmed());
}

QString valueTextForKind(const QString &kind, const QString &valueText) {
    if (kind == u"boolean" && valueText != u"true" && valueText != u"false")
        return QStringLiteral("true");
    return valueText;
}

} // namespace vesk::query
