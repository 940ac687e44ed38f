/*
 * Produces the query vector for a similarity search, either by parsing the typed text or by
 * walking a field path into the value of a "get" reply. Each failure becomes a VeskException
 * carrying the message the user sees.
 */
#include "screens/query/query_vector.h"

#include "protocol/vesk_exception.h"

#include <QStringList>

namespace vesk::query {

namespace bj = json::bj;

bj::array typedVector(const QString &text) {
    const auto refuse = [] {
        return VeskException(QStringLiteral(
            "The vector is written as a JSON list of numbers, e.g. [0.12, -0.4, 0.9]."));
    };
    bj::value parsed;
    try {
        parsed = json::parse(text.toUtf8());
    } catch (const VeskException &) {
        // Any parse error is replaced by one message that shows the expected form.
        throw refuse();
    }
    if (!parsed.is_array() || parsed.get_array().empty())
        throw refuse();
    for (const bj::value &item : parsed.get_array())
        if (!item.is_number())
            throw refuse();
    return std::move(parsed.get_array());
}

bj::array storedVector(const bj::object &getReply, const QString &key, const QString &field) {
    const bj::value *found = getReply.if_contains("found");
    if (!found || !found->is_bool() || !found->get_bool())
        throw VeskException(QStringLiteral("The key \"%1\" does not exist.").arg(key));

    const QString typed = field.trimmed();
    QString path = typed;
    if (path.startsWith(u'.'))
        path.remove(0, 1);
    const bj::value *current = getReply.if_contains("value");
    // Example: the field " .meta.vec " becomes "meta.vec" and is looked up as meta, then vec. A
    // missing name or a non-object step leaves current null.
    for (const QString &name : path.split(u'.')) {
        if (!current || !current->is_object()) {
            current = nullptr;
            break;
        }
        current = current->get_object().if_contains(json::fromQString(name));
    }
    if (!current || !current->is_array())
        throw VeskException(
            QStringLiteral("\"%1\" has no vector in the field \"%2\".").arg(key, typed));
    // The list is returned as found; its items are not checked to be numbers.
    return current->get_array();
}

} // namespace vesk::query
