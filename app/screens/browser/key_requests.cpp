/*
 * Builds the JSON request objects for key operations and checks rename input. Save, expiry and
 * create all send "put", told apart by mode and by whether ttl is sent.
 */
#include "screens/browser/key_requests.h"

#include <algorithm>

namespace vesk::keys {

namespace bj = json::bj;

bj::object scan(const QString &pattern, int limit) {
    bj::object request;
    request["op"] = "scan";
    request["pattern"] = json::fromQString(pattern);
    request["limit"] = limit;
    return request;
}

bj::object get(const QString &key) {
    bj::object request;
    request["op"] = "get";
    request["key"] = json::fromQString(key);
    return request;
}

// Uses mode "update" and sends no ttl member.
bj::object save(const QString &key, const QString &kind, bj::value value) {
    bj::object request;
    request["op"] = "put";
    request["key"] = json::fromQString(key);
    request["type"] = json::fromQString(kind);
    request["value"] = std::move(value);
    request["mode"] = "update";
    return request;
}

// The kind and value are passed as JSON values exactly as received, so only ttl differs from what
// was stored.
bj::object expire(const QString &key, const bj::value &kind, const bj::value &value, qint64 ttl) {
    bj::object request;
    request["op"] = "put";
    request["key"] = json::fromQString(key);
    request["type"] = kind;
    request["value"] = value;
    request["ttl"] = ttl;
    request["mode"] = "update";
    return request;
}

bj::object create(const QString &key, const QString &kind, bj::value value, qint64 ttl) {
    bj::object request;
    request["op"] = "put";
    request["key"] = json::fromQString(key);
    request["type"] = json::fromQString(kind);
    request["value"] = std::move(value);
    request["mode"] = "create";
    request["ttl"] = ttl;
    return request;
}

bj::object remove(const QString &key) {
    bj::object request;
    request["op"] = "del";
    request["key"] = json::fromQString(key);
    return request;
}

// For example, from a and to b gives: change `a` to `b`.
QString renameCommand(const QString &from, const QString &to) {
    return QStringLiteral("change `%1` to `%2`").arg(from, to);
}

QString renameProblem(const QString &from, const QString &to) {
    // The command puts both names between backticks: a backtick or a line
    // break inside one would end it early and let the rest be read as more
    // of the command.
    const auto unsafe = [](QChar c) { return c == u'`' || c.isSpace(); };
    // The new name is held to a stricter rule than the old one. Any whitespace is refused in the
    // new name, while the old name is refused only for a backtick, \n or \r, so an existing key
    // containing a space can still be renamed.
    if (std::any_of(to.cbegin(), to.cend(), unsafe))
        return QStringLiteral("A key name cannot contain spaces or backticks.");
    if (std::any_of(from.cbegin(), from.cend(),
                    [](QChar c) { return c == u'`' || c == u'\n' || c == u'\r'; }))
        return QStringLiteral(
            "A key whose name holds a backtick or a line break cannot be renamed.");
    return {};
}

// Parses the trimmed text as a whole number, and anything unparsable gives 0.
qint64 secondsOf(const QString &text) {
    bool ok = false;
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    return ok ? seconds : 0;
}

} // namespace vesk::keys
