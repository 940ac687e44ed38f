#pragma once

#include "protocol/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vesk {

// One account of the server, as the "users" answer lists it.
struct User {
    QString name;
    // "admin", "editor" or "viewer"; another text is kept and shown as it is.
    QString role;
    // Seconds since the epoch, when the server knows it.
    std::optional<double> created;
    // The account's personal workspace, or "".
    QString home;
    // Where the account lands at login.
    std::optional<QString> defaultWorkspace;
    // Scope to access ("read" or "write"), in the server's order.
    QList<std::pair<QString, QString>> grants;
    bool emptyPassword = false;
    // The built-in administrator "vesk".
    bool builtin = false;

    bool isAdmin() const { return role == QLatin1String("admin"); }
    bool operator==(const User &) const = default;
};

// The accounts of a "users" answer, in its order. The whole answer is checked
// first: an account without a text "name" or "role", or with a member of the
// wrong kind, is refused with a VeskException that says what was wrong, so a
// caller never takes half of a malformed list.
QList<User> readUsers(const json::bj::object &answer);

// The display text of a grant scope: "all workspaces", "project {p}",
// "{w} of every project", or the workspace name itself.
QString scopeLabel(const QString &scope);

// What a role may do, as the role menu and the New user dialog explain it;
// "" for a role the program does not know.
QString roleDescription(const QString &role);

// The roles an account can be given, in the order they are offered.
inline const QStringList userRoles{QStringLiteral("admin"), QStringLiteral("editor"),
                                   QStringLiteral("viewer")};

} // namespace vesk
