#include "typed_value.h"

#include "protocol/json_typed.h"
#include "state/session.h"

#include <charconv>
#include <cmath>

namespace vesk {

namespace bj = json::bj;

namespace {

const QString kString = QStringLiteral("string");
const QString kNumber = QStringLiteral("number");
const QString kBoolean = QStringLiteral("boolean");
const QString kNull = QStringLiteral("null");
const QString kArray = QStringLiteral("array");
const QString kObject = QStringLiteral("object");
const QString kBytes = QStringLiteral("bytes");
const QString kDate = QStringLiteral("date");
const QString kDateTime = QStringLiteral("datetime");
const QString kTime = QStringLiteral("time");

// The shortest decimal text that reads back as the same number; what the
// user sees and, unchanged, what the server parses again on a save.
QString numberText(const bj::value &value) {
    char buf[32];
    std::to_chars_result end{};
    switch (value.kind()) {
    case bj::kind::int64:
        end = std::to_chars(buf, buf + sizeof buf, value.get_int64());
        break;
    case bj::kind::uint64:
        end = std::to_chars(buf, buf + sizeof buf, value.get_uint64());
        break;
    default:
        if (!std::isfinite(value.get_double()))
            return QString::fromUtf8(json::encode(value));
        end = std::to_chars(buf, buf + sizeof buf, value.get_double());
    }
    return QString::fromLatin1(buf, qsizetype(end.ptr - buf));
}

// A scalar as a person reads it: a string without quotes, a number in
// decimal, true or false; nothing for null. A container that arrives under a
// scalar kind is shown as its JSON, so nothing of it is hidden.
QString plainText(const bj::value &value) {
    switch (value.kind()) {
    case bj::kind::string:
        return json::toQString(value.get_string());
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
        return numberText(value);
    case bj::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case bj::kind::null:
        return QString();
    case bj::kind::array:
    case bj::kind::object:
        return json::pretty(value);
    }
    return QString();
}

bj::value trimmedString(const QString &text) {
    return json::fromQString(text.trimmed());
}

} // namespace

const QStringList &valueKinds() {
    static const QStringList kinds = {kString, kNumber, kBoolean, kNull,     kArray,
                                      kObject, kBytes,  kDate,    kDateTime, kTime};
    return kinds;
}

bool isValueKind(const QString &kind) {
    return valueKinds().contains(kind);
}

KindTone toneOfKind(const QString &kind) {
    if (kind == kString)
        return KindTone::Text;
    if (kind == kNumber)
        return KindTone::Number;
    if (kind == kBoolean)
        return KindTone::Truth;
    if (kind == kArray)
        return KindTone::List;
    if (kind == kObject)
        return KindTone::Record;
    if (kind == kBytes)
        return KindTone::Binary;
    if (kind == kDate || kind == kDateTime || kind == kTime)
        return KindTone::Moment;
    return KindTone::Plain;
}

bool isStructuredKind(const QString &kind) {
    return kind == kArray || kind == kObject;
}

QStringList veskTypesOf(bool isV2) {
    // The dates and times come last, so a version 1 server offers the first
    // seven in the same places.
    return isV2 ? valueKinds() : valueKinds().first(7);
}

QStringList veskTypesOf(const Session &session) {
    return veskTypesOf(session.isV2());
}

QString valueToText(const QString &kind, const bj::value &value) {
    if (isStructuredKind(kind))
        return json::pretty(value);
    if (kind == kNull)
        return QString();
    return plainText(value);
}

bj::value textToValue(const QString &kind, const QString &text) {
    if (kind == kString)
        return json::fromQString(text);
    if (kind == kNumber) {
        // Sent as text: the server reads the number, so no digit is lost to
        // a double on the way.
        if (text.trimmed().isEmpty())
            throw ValueFormatError(QStringLiteral("Enter a number."));
        return trimmedString(text);
    }
    if (kind == kBoolean)
        return text.trimmed() == QLatin1String("true");
    if (kind == kNull)
        return nullptr;
    if (kind == kBytes)
        return trimmedString(text);
    if (kind == kDate || kind == kDateTime || kind == kTime) {
        if (text.trimmed().isEmpty())
            throw ValueFormatError(QStringLiteral("Enter a %1.").arg(kind));
        return trimmedString(text);
    }
    QString reason;
    std::optional<bj::value> parsed = json::parseTyped(QStringView(text), reason);
    if (!parsed)
        throw ValueFormatError(QStringLiteral("Invalid JSON: %1").arg(reason));
    if (kind == kArray && !parsed->is_array())
        throw ValueFormatError(QStringLiteral("An array is written between [ and ]."));
    if (kind == kObject && !parsed->is_object())
        throw ValueFormatError(QStringLiteral("An object is written between { and }."));
    return std::move(*parsed);
}

} // namespace vesk
