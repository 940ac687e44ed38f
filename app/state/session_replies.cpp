/*
 * Turns the JSON replies a session relies on into plain structs, and throws VeskException when a
 * member has the wrong type. Each reader builds a Reader over the reply object. Its text, flag,
 * number and integer accessors treat an absent member and a null one alike: they yield nullopt,
 * and the caller's value_or supplies the default. Any other wrong value throws, and the message
 * names both the reply and the member. Because a reader throws before it returns, a caller never
 * gets a partly filled struct.
 */
#include "state/session_replies.h"

#include "protocol/vesk_exception.h"

#include <cmath>
#include <limits>

namespace vesk::replies {

namespace bj = json::bj;

namespace {

// Reads the members of one reply and names the reply in every complaint.
class Reader {
public:
    // Holds only a reference to the object, so a Reader must not outlive the reply it reads;
    // `what` goes into every message, e.g. "whoami reply".
    Reader(const bj::object &object, QString what) : m_object(object), m_what(std::move(what)) {}

    // The member, or nullptr when it is absent or null.
    const bj::value *find(bj::string_view name) const {
        const bj::value *v = m_object.if_contains(name);
        return v && !v->is_null() ? v : nullptr;
    }

    std::optional<QString> text(bj::string_view name) const {
        const bj::value *v = find(name);
        if (!v)
            return std::nullopt;
        // A present value of another type is refused rather than defaulted: "role": 5 gives "The
        // server's whoami reply has a \"role\" that is not text."
        if (!v->is_string())
            fail(name, QStringLiteral("is not text"));
        return json::toQString(v->get_string());
    }

    std::optional<bool> flag(bj::string_view name) const {
        const bj::value *v = find(name);
        if (!v)
            return std::nullopt;
        if (!v->is_bool())
            fail(name, QStringLiteral("is not true or false"));
        return v->get_bool();
    }

    std::optional<double> number(bj::string_view name) const {
        const bj::value *v = find(name);
        if (!v)
            return std::nullopt;
        if (!v->is_number())
            fail(name, QStringLiteral("is not a number"));
        // Integer and floating JSON numbers are both converted to double here, and the check below
        // then refuses anything that came out infinite or NaN.
        const double d = v->to_number<double>();
        if (!std::isfinite(d))
            fail(name, QStringLiteral("is not a finite number"));
        return d;
    }

    // A number taken as an integer: the fraction is dropped, and values beyond
    // what any count can reach are held at a bound instead of overflowing.
    std::optional<qint64> integer(bj::string_view name) const {
        const bj::value *v = find(name);
        // Integers are taken exactly, without passing through double; an unsigned value above 2^53
        // is capped, so 2^60 becomes 9007199254740992.
        if (v && v->is_int64())
            return v->get_int64();
        if (v && v->is_uint64())
            return qint64(std::min<std::uint64_t>(v->get_uint64(), bound));
        // Anything else goes through number(), which does the type and finiteness checks: 3.9
        // becomes 3, -2.5 becomes -2, and 1e20 is clamped to 2^53.
        const auto d = number(name);
        if (!d)
            return std::nullopt;
        return qint64(std::clamp(std::trunc(*d), -double(bound), double(bound)));
    }

    [[noreturn]] void fail(bj::string_view name, const QString &problem) const {
        throw VeskException(
            QStringLiteral("The server's %1 has a \"%2\" that %3.")
                .arg(m_what, QString::fromUtf8(name.data(), qsizetype(name.size())), problem));
    }

    // For a fault in the reply as a whole rather than in one member, e.g. "The server's workspaces
    // reply lists a workspace without a name."
    [[noreturn]] void failWith(const QString &problem) const {
        throw VeskException(QStringLiteral("The server's %1 %2.").arg(m_what, problem));
    }

private:
    // 2^53 is the range in which every integer is exact as a double, so the clamp in integer()
    // loses no precision at the bound.
    static constexpr std::uint64_t bound = std::uint64_t(1) << 53;
    const bj::object &m_object;
    QString m_what;
};

// The elements of a list member; an absent or null member is an empty list.
const bj::array *listMember(const Reader &reader, bj::string_view name) {
    const bj::value *v = reader.find(name);
    if (!v)
        return nullptr;
    // A non-list is an error, unlike absence; the returned pointer points into the reply and is
    // valid only as long as the reply.
    if (!v->is_array())
        reader.fail(name, QStringLiteral("is not a list"));
    return &v->get_array();
}

} // namespace

Account readWhoami(const bj::object &reply) {
    const Reader r(reply, QStringLiteral("whoami reply"));
    Account a;
    a.user = r.text("user").value_or(QString());
    a.role = r.text("role").value_or(QStringLiteral("viewer"));
    // An absent workspace means the default one; null means none at all.
    if (reply.contains("workspace"))
        a.workspace = r.text("workspace").value_or(QString());
    a.canWrite = r.flag("can_write").value_or(false);
    // Left empty when the server omits it, so the session can tell "not said" apart from false.
    a.canCompact = r.flag("can_compact");
    a.replica = r.flag("replica").value_or(false);
    a.authRequired = r.flag("auth_required").value_or(false);
    a.version = r.text("version").value_or(QString());
    return a;
}

QList<WorkspaceInfo> readWorkspaces(const bj::object &reply) {
    const Reader r(reply, QStringLiteral("workspaces reply"));
    QList<WorkspaceInfo> list;
    const bj::array *elements = listMember(r, "workspaces");
    if (!elements)
        return list;
    list.reserve(qsizetype(elements->size()));
    for (const bj::value &element : *elements) {
        if (!element.is_object())
            r.failWith(QStringLiteral("lists a workspace that is not an object"));
        // Named so that a member complaint reads "The server's workspaces reply lists a workspace
        // that has a \"project\" that is not text."
        const Reader w(element.get_object(),
                       QStringLiteral("workspaces reply lists a workspace that"));
        WorkspaceInfo info;
        const bj::value *name = w.find("name");
        // A missing, null or empty-string name is refused here; a name that is not a string passes
        // this test and is refused by the text() call below as "is not text".
        if (!name || (name->is_string() && name->get_string().empty()))
            r.failWith(QStringLiteral("lists a workspace without a name"));
        info.name = w.text("name").value_or(QString());
        info.access = w.text("access").value_or(QStringLiteral("read"));
        info.project = w.text("project");
        list.append(std::move(info));
    }
    return list;
}

Health readStats(const bj::object &reply) {
    const Reader r(reply, QStringLiteral("stats reply"));
    Health h;
    h.fragmentation = r.number("fragmentation").value_or(0);
    h.checksumErrors = r.integer("checksum_errors").value_or(0);
    // When role is absent, text() yields nullopt, which compares unequal, so no role means not a
    // replica; a role that is not text still throws.
    h.isReplica = r.text("role") == QStringLiteral("replica");
    h.linkStatus = r.text("link_status");
    h.master = r.text("master");
    h.replicationLag = r.integer("replication_lag").value_or(0);
    // A string error is kept as it is, and any other non-null value, such as an object, is kept as
    // its JSON encoding, so this member never throws.
    if (const bj::value *error = r.find("compact_error"))
        h.compactError = error->is_string() ? json::toQString(error->get_string())
                                            : QString::fromUtf8(json::encode(*error));
    return h;
}

bool hasOpenAdmin(const bj::object &reply) {
    const Reader r(reply, QStringLiteral("users reply"));
    const bj::array *users = listMember(r, "users");
    if (!users)
        return false;
    bool open = false;
    // Every entry is checked, even after a match, so a malformed list is
    // refused as a whole.
    for (const bj::value &element : *users) {
        if (!element.is_object())
            r.failWith(QStringLiteral("lists a user that is not an object"));
        const Reader u(element.get_object(), QStringLiteral("users reply lists a user that"));
        // A missing flag counts as false, so the result is true only for a user marked both
        // builtin and empty_password; a flag that is not a boolean throws.
        const bool builtin = u.flag("builtin").value_or(false);
        const bool empty = u.flag("empty_password").value_or(false);
        open = open || (builtin && empty);
    }
    return open;
}

} // namespace vesk::replies
