/*
 * Derives everything one account's card shows and allows from a User, the signed-in name and
 * whether the server is version 2 or later. cardOf fills the flags and tips directly and takes the
 * access chips from accessOf. deleteTipOf chooses the delete tip, and the built-in case takes
 * precedence over the own-account case.
 */
#include "screens/users/user_card.h"

#include "widgets/formatting.h"

namespace vesk {

namespace {

QList<AccessChip> accessOf(const User &user) {
    if (user.isAdmin())
        return {{QStringLiteral("all workspaces"), QStringLiteral("write"), {}, {}}};
    QList<AccessChip> chips;
    if (!user.home.isEmpty())
        chips.append({user.home, QStringLiteral("write"), QStringLiteral("personal"), {}});
    for (const auto &[scope, access] : user.grants) {
        // A grant is marked "default" only when its scope text equals the default workspace
        // exactly. A default of "sales" marks the "sales" grant but not "sales.*".
        const bool isDefault = user.defaultWorkspace && *user.defaultWorkspace == scope;
        chips.append(
            {scopeLabel(scope), access, isDefault ? QStringLiteral("default") : QString(), scope});
    }
    return chips;
}

QString deleteTipOf(const User &user, bool own) {
    if (user.builtin)
        return QStringLiteral("The built-in account cannot be deleted");
    if (own)
        return QStringLiteral("You cannot delete your own account");
    return QStringLiteral("Delete user");
}

} // namespace

UserCard cardOf(const User &user, const QString &me, bool isV2) {
    UserCard card;
    card.user = user;
    card.own = user.name == me;
    card.createdText = QStringLiteral("Created ") + formatTime(user.created);
    card.access = accessOf(user);
    // The "no grants yet" hint appears only on version 2 servers, for a non-administrator whose
    // grant list is empty.
    card.noGrantsYet = !user.isAdmin() && isV2 && user.grants.isEmpty();
    card.offersGrant = !user.isAdmin();
    card.offersDefault = !user.isAdmin() && isV2;
    card.roleEditable = !user.builtin && !card.own;
    card.deletable = !user.builtin && !card.own;
    card.roleTip = card.roleEditable ? QStringLiteral("Change role")
                                     : QStringLiteral("This role cannot be changed");
    card.deleteTip = deleteTipOf(user, card.own);
    return card;
}

} // namespace vesk
