/*
 * Turns the server's "users" answer into a list of User values and supplies the display texts for
 * grant scopes and roles. readUsers walks the "users" array and wraps each object in an
 * AccountReader, then pulls each member out through one typed accessor. Any accessor that meets a
 * member of the wrong kind throws through refuse, so the whole read fails with one VeskException
 * that names the member. Every accessor except isTrue treats an absent member and a JSON null
 * member alike.
 */
#include "screens/users/user_account.h"

#include "protocol/vesk_exception.h"

#include <cmath>

namespace vesk {

namespace bj = json::bj;

namespace {

// Every message continues "The server's account list ...". The function is noreturn, so the
// accessors can carry on past the call without producing a value.
[[noreturn]] void refuse(const QString &problem) {
    throw VeskException(QStringLiteral("The server's account list %1.").arg(problem));
}

// JSON member names are UTF-8 bytes. They are converted so they can be quoted in a refusal or kept
// as a grant scope.
QString memberName(bj::string_view name) {
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Reads one account object, naming the member that is wrong.
class AccountReader {
public:
    explicit AccountReader(const bj::object &object) : m_object(object) {}

    // The member, or nullptr when it is absent or null.
    const bj::value *find(bj::string_view name) const {
        // if_contains gives nullptr for a missing key, and a null value is folded into the same
        // nullptr. Callers therefore tell apart only "present" and "not present".
        const bj::value *v = m_object.if_contains(name);
        return v && !v->is_null() ? v : nullptr;
    }

    QString requiredText(bj::string_view name) const {
        const bj::value *v = find(name);
        // Unlike text(), this also refuses an absent or null member. An account without "name" or
        // "role" therefore fails the whole list.
        if (!v || !v->is_string())
            refuse(QStringLiteral("has an account whose \"%1\" is not text").arg(memberName(name)));
        return json::toQString(v->get_string());
    }

    std::optional<QString> text(bj::string_view name) const {
        const bj::value *v = find(name);
        if (!v)
            return std::nullopt;
        if (!v->is_string())
            refuse(QStringLiteral("has an account whose \"%1\" is not text").arg(memberName(name)));
        return json::toQString(v->get_string());
    }

    std::optional<double> number(bj::string_view name) const {
        const bj::value *v = find(name);
        if (!v)
            return std::nullopt;
        // Beyond the kind check, a value that to_number<double> turns into infinity or NaN is
        // refused. A stored "created" is therefore always finite.
        if (!v->is_number() || !std::isfinite(v->to_number<double>()))
            refuse(QStringLiteral("has an account whose \"%1\" is not a number")
                       .arg(memberName(name)));
        return v->to_number<double>();
    }

    // True only for JSON true; anything else, absent included, is false.
    bool isTrue(bj::string_view name) const {
        // This reads with if_contains rather than find, because a null here is simply not true and
        // needs no refusal. A string "true" or the number 1 also gives false.
        const bj::value *v = m_object.if_contains(name);
        return v && v->is_bool() && v->get_bool();
    }

    QList<std::pair<QString, QString>> grants() const {
        QList<std::pair<QString, QString>> grants;
        // A missing or null "grants" yields an empty list, not a refusal.
        const bj::value *v = find("grants");
        if (!v)
            return grants;
        if (!v->is_object())
            refuse(QStringLiteral("has an account whose \"grants\" are not a map of text to text"));
        // boost::json objects keep their pairs in insertion order, so the grants come out in the
        // server's order.
        for (const bj::key_value_pair &grant : v->get_object()) {
            if (!grant.value().is_string())
                refuse(QStringLiteral("has a grant on \"%1\" whose access is not text")
                           .arg(memberName(grant.key())));
            grants.append({memberName(grant.key()), json::toQString(grant.value().get_string())});
        }
        return grants;
    }

private:
    // This holds a reference to the array element, so the reader must not outlive the answer.
    // readUsers uses each reader only within one loop iteration.
    const bj::object &m_object;
};

} // namespace

QList<User> readUsers(const bj::object &answer) {
    const bj::value *list = answer.if_contains("users");
    // A missing or non-array "users" gives "The server's account list is missing.". An empty array
    // is accepted and yields an empty list.
    if (!list || !list->is_array())
        refuse(QStringLiteral("is missing"));
    QList<User> users;
    users.reserve(qsizetype(list->get_array().size()));
    for (const bj::value &element : list->get_array()) {
        if (!element.is_object())
            refuse(QStringLiteral("holds an entry that is not an account"));
        // Any refusal throws out of the loop, so no partial list ever reaches the caller.
        const AccountReader account(element.get_object());
        User user;
        user.name = account.requiredText("name");
        user.role = account.requiredText("role");
        user.created = account.number("created");
        // An absent or null "home" becomes "", the "no personal workspace" form that the card code
        // tests with isEmpty.
        user.home = account.text("home").value_or(QString());
        user.defaultWorkspace = account.text("default_workspace");
        user.grants = account.grants();
        user.emptyPassword = account.isTrue("empty_password");
        user.builtin = account.isTrue("builtin");
        users.append(std::move(user));
    }
    return users;
}

QString scopeLabel(const QString &scope) {
    // The tests run in this order for a reason: "*.*" also ends with ".*" and would otherwise
    // become "project *". For example, "sales.*" gives "project sales", "*.prod" gives "prod of
    // every project", and "prod" stays "prod".
    if (scope == QLatin1String("*") || scope == QLatin1String("*.*"))
        return QStringLiteral("all workspaces");
    if (scope.endsWith(QLatin1String(".*")))
        return QStringLiteral("project ") + scope.chopped(2);
    if (scope.startsWith(QLatin1String("*.")))
        return scope.mid(2) + QStringLiteral(" of every project");
    return scope;
}

QString roleDescription(const QString &role) {
    if (role == QLatin1String("admin"))
        return QStringLiteral("Everything, in every workspace, including managing users.");
    if (role == QLatin1String("editor"))
        return QStringLiteral("Reads and writes data in the workspaces they can access.");
    if (role == QLatin1String("viewer"))
        return QStringLiteral("Reads data only.");
    // An unknown role gets no description, so the caller shows the role name alone.
    return {};
}

} // namespace vesk
