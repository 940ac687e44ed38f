/*
 * Validates and holds the input of the New user dialog. newUserProblem checks a name and password
 * and returns the message to show. UserDialogState keeps the chosen role and the latest problem.
 * Its submit stores a NewUser and answers the Question only when the check passes, and take then
 * hands that result over once.
 */
#include "screens/users/user_dialog.h"

#include "screens/users/user_account.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace vesk {

QString newUserProblem(const QString &name, const QString &password) {
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_.\\-]{1,64}$"));
    if (!validName.match(name.trimmed()).hasMatch())
        return QStringLiteral("A user name is made of letters, digits, \"_\", \"-\" and \".\".");
    if (password.isEmpty())
        return QStringLiteral(
            "Choose a password: accounts without one cannot connect from another machine.");
    // Only a password with both quote kinds is refused. One kind alone passes.
    if (password.contains(u'"') && password.contains(u'\''))
        return QStringLiteral("A password cannot contain both \" and ' characters.");
    return {};
}

UserDialogState::UserDialogState(QObject *parent)
    : Question({QStringLiteral("newUser"),
                QStringLiteral("New user"),
                {},
                QStringLiteral("Create user"),
                {}},
               parent) {}

void UserDialogState::setRole(const QString &role) {
    // A role outside userRoles is ignored, and choosing the current role emits nothing.
    if (role == m_role || !userRoles.contains(role))
        return;
    m_role = role;
    emit changed();
}

QVariantList UserDialogState::roles() const {
    QVariantList rows;
    for (const QString &role : userRoles)
        rows.append(QVariantMap{{QStringLiteral("role"), role},
                                {QStringLiteral("description"), roleDescription(role)}});
    return rows;
}

bool UserDialogState::submit(const QString &name, const QString &password) {
    // Once the dialog has been answered, later submits change nothing.
    if (answered())
        return false;
    const QString problem = newUserProblem(name, password);
    // changed is emitted only when the text differs. A valid submission clears an earlier problem,
    // and a repeated identical failure stays silent.
    if (problem != m_problem) {
        m_problem = problem;
        emit changed();
    }
    if (!problem.isEmpty())
        return false;
    m_result = NewUser{name.trimmed(), password, m_role};
    answer(true);
    return true;
}

std::optional<NewUser> UserDialogState::take() {
    // exchange leaves nullopt behind, so a second take returns nothing.
    return std::exchange(m_result, std::nullopt);
}

} // namespace vesk
