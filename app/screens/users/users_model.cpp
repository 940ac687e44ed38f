/*
 * List models for the users screen. UsersModel has one row per UserCard, keyed by account name.
 * Through its Access role it hands out a child AccessChipList per card, built only when a view
 * asks. setCards keeps those child lists in step with new cards: a list whose account remains is
 * refilled, and the others are dropped. defaultChoices and DefaultChoiceList build the "Lands in"
 * menu: each workspace name once, a divider, and the no-default line.
 */
#include "screens/users/users_model.h"

#include <QSet>

namespace vesk {

QHash<int, QByteArray> AccessChipList::roleNames() const {
    return {{Label, "label"}, {Access, "access"},       {Note, "note"},
            {Scope, "scope"}, {Removable, "removable"}, {Writes, "writes"}};
}

QString AccessChipList::keyOf(const AccessChip &chip) const {
    // Chips without a scope (personal workspace, an administrator's all)
    // are one of a kind on their card.
    return chip.removable() ? chip.scope : QStringLiteral("\x01") + chip.label;
}

QVariant AccessChipList::roleData(const AccessChip &chip, int role) const {
    switch (role) {
    case Label:
        return chip.label;
    case Access:
        return chip.access;
    case Note:
        return chip.note;
    case Scope:
        return chip.scope;
    case Removable:
        return chip.removable();
    case Writes:
        // Writes is true only for the exact text "write"; "read" or anything else gives false.
        return chip.access == QLatin1String("write");
    }
    return {};
}

void UsersModel::setCards(QList<UserCard> cards) {
    // The rows are replaced first, so rows() below already holds the new cards.
    setRows(std::move(cards));
    // If no view has asked for chips yet, there is nothing to keep in step.
    if (m_chips.isEmpty())
        return;
    QHash<QString, qsizetype> shown;
    shown.reserve(rows().size());
    // This maps each card key (the account name) to its new row index. If two cards shared a name,
    // the later index would win.
    for (qsizetype i = 0; i < rows().size(); ++i)
        shown.insert(rows().at(i).key(), i);
    for (auto it = m_chips.begin(); it != m_chips.end();) {
        if (const auto found = shown.constFind(it.key()); found != shown.constEnd()) {
            // The existing list object is refilled in place, so a view that holds it stays bound
            // to it.
            it.value()->setRows(rows().at(*found).access);
            ++it;
            continue;
        }
        // deleteLater rather than delete, because a view may still be using this list during the
        // current event.
        it.value()->deleteLater();
        it = m_chips.erase(it);
    }
}

AccessChipList *UsersModel::chipsOf(const UserCard &card) const {
    // A reference into the hash: operator[] inserts a null pointer for an unseen key, which is
    // then filled in place.
    AccessChipList *&chips = m_chips[card.key()];
    if (!chips) {
        // Owned by the model like everything it hands out, built on demand.
        chips = new AccessChipList(const_cast<UsersModel *>(this));
        // The rows are filled only here at creation. Later contents come from setCards.
        chips->setRows(card.access);
    }
    return chips;
}

const User *UsersModel::find(const QString &name) const {
    for (const UserCard &card : rows())
        if (card.user.name == name)
            return &card.user;
    return nullptr;
}

QHash<int, QByteArray> UsersModel::roleNames() const {
    return {{Name, "name"},
            {UserRole, "role"},
            {Initial, "initial"},
            {Description, "description"},
            {Own, "own"},
            {Builtin, "builtin"},
            {EmptyPassword, "emptyPassword"},
            {CreatedText, "createdText"},
            {Access, "access"},
            {NoGrantsYet, "noGrantsYet"},
            {OffersGrant, "offersGrant"},
            {OffersDefault, "offersDefault"},
            {HasDefault, "hasDefault"},
            {DefaultWorkspace, "defaultWorkspace"},
            {RoleEditable, "roleEditable"},
            {Deletable, "deletable"},
            {RoleTip, "roleTip"},
            {DeleteTip, "deleteTip"}};
}

QVariant UsersModel::roleData(const UserCard &card, int role) const {
    const User &user = card.user;
    switch (role) {
    case Name:
        return user.name;
    case UserRole:
        return user.role;
    case Initial:
        // The first character, upper-cased; an empty name gives "".
        return user.name.left(1).toUpper();
    case Description: {
        // What a screen reader says after the name.
        QStringList parts{user.role};
        if (card.own)
            parts << QStringLiteral("you");
        if (user.builtin)
            parts << QStringLiteral("built-in");
        if (user.emptyPassword)
            parts << QStringLiteral("no password");
        // For example, role "editor" on the signed-in account with no password gives "editor, you,
        // no password".
        return parts.join(QStringLiteral(", "));
    }
    case Own:
        return card.own;
    case Builtin:
        return user.builtin;
    case EmptyPassword:
        return user.emptyPassword;
    case CreatedText:
        return card.createdText;
    case Access:
        // A QObject pointer, so QML can use the chip list as a nested model. It is built on the
        // first request for this card.
        return QVariant::fromValue<QObject *>(chipsOf(card));
    case NoGrantsYet:
        return card.noGrantsYet;
    case OffersGrant:
        return card.offersGrant;
    case OffersDefault:
        return card.offersDefault;
    case HasDefault:
        // HasDefault is reported separately because DefaultWorkspace turns "no default" into "",
        // the same text as a default that is the empty name.
        return user.defaultWorkspace.has_value();
    case DefaultWorkspace:
        return user.defaultWorkspace.value_or(QString());
    case RoleEditable:
        return card.roleEditable;
    case Deletable:
        return card.deletable;
    case RoleTip:
        return card.roleTip;
    case DeleteTip:
        return card.deleteTip;
    }
    return {};
}

QList<DefaultChoice> defaultChoices(const QList<WorkspaceInfo> &workspaces) {
    QList<DefaultChoice> choices;
    QSet<QString> seen;
    for (const WorkspaceInfo &w : workspaces) {
        // The first occurrence of a name wins. Later duplicates are skipped, so every Workspace
        // choice has a distinct key.
        if (seen.contains(w.name))
            continue;
        seen.insert(w.name);
        choices.append({DefaultChoice::Workspace, w.name, w.name});
    }
    // The divider's key "\x01" and the None line's key noDefaultValue both start with a control
    // character, which keeps them apart from the workspace keys.
    choices.append({DefaultChoice::Divider, {}, {}});
    choices.append({DefaultChoice::None, QStringLiteral("No default workspace"), noDefaultValue});
    return choices;
}

QHash<int, QByteArray> DefaultChoiceList::roleNames() const {
    return {{Kind, "kind"}, {Label, "label"}, {Value, "value"}};
}

QVariant DefaultChoiceList::roleData(const DefaultChoice &choice, int role) const {
    switch (role) {
    case Kind:
        switch (choice.kind) {
        case DefaultChoice::Workspace:
            return QStringLiteral("workspace");
        case DefaultChoice::Divider:
            return QStringLiteral("divider");
        case DefaultChoice::None:
            return QStringLiteral("none");
        }
        // Reached only for a kind value outside the three enumerators; it gives an empty QVariant.
        return {};
    case Label:
        return choice.label;
    case Value:
        return choice.value;
    }
    return {};
}

} // namespace vesk
