#pragma once

#include "screens/users/user_account.h"

#include <QList>
#include <QString>

namespace vesk {

// One access chip of a card: what the account reaches and how.
struct AccessChip {
    QString label;
    // "read" or "write".
    QString access;
    // "personal", "default" or "".
    QString note;
    // The grant's scope, for a chip that can be removed; "" otherwise.
    QString scope;

    bool removable() const { return !scope.isEmpty(); }
    bool operator==(const AccessChip &) const = default;
};

// Everything one account's card shows and allows, for the signed-in user
// `me` on a server of version 2 or later (`isV2`) or older.
struct UserCard {
    User user;
    bool own = false;
    QString createdText;
    // An administrator reaches everything: one chip and nothing to grant.
    QList<AccessChip> access;
    bool noGrantsYet = false;
    bool offersGrant = false;
    bool offersDefault = false;
    // Neither the built-in account nor the own one changes role or goes.
    bool roleEditable = false;
    bool deletable = false;
    QString roleTip;
    QString deleteTip;

    QString key() const { return user.name; }
    bool operator==(const UserCard &) const = default;
};

UserCard cardOf(const User &user, const QString &me, bool isV2);

} // namespace vesk
