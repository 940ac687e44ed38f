#pragma once

#include "screens/users/user_card.h"
#include "state/row_list_model.h"
#include "state/workspace_info.h"

#include <QHash>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The access chips of one card.
class AccessChipList : public RowListModel<AccessChip> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { Label = Qt::UserRole + 1, Access, Note, Scope, Removable, Writes };
    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const AccessChip &chip) const override;
    QVariant roleData(const AccessChip &chip, int role) const override;
};

// The cards of the users screen, one per account in the server's order.
class UsersModel : public RowListModel<UserCard> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Name = Qt::UserRole + 1,
        UserRole,
        Initial,
        Description,
        Own,
        Builtin,
        EmptyPassword,
        CreatedText,
        Access,
        NoGrantsYet,
        OffersGrant,
        OffersDefault,
        HasDefault,
        DefaultWorkspace,
        RoleEditable,
        Deletable,
        RoleTip,
        DeleteTip,
    };
    using RowListModel::RowListModel;

    // Shows these cards; each card's chips follow it.
    void setCards(QList<UserCard> cards);
    // The account of that name, or nullptr.
    const User *find(const QString &name) const;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const UserCard &card) const override { return card.key(); }
    QVariant roleData(const UserCard &card, int role) const override;

private:
    // The chips of a card, built when a view first asks for them.
    AccessChipList *chipsOf(const UserCard &card) const;

    // Only cards a view has shown have their chips: a list of hundreds of
    // cards builds a few at a time.
    mutable QHash<QString, AccessChipList *> m_chips;
};

// One line of the "Lands in" menu.
struct DefaultChoice {
    enum Kind { Workspace, Divider, None };
    Kind kind = Workspace;
    QString label;
    // The workspace name, or noDefaultValue.
    QString value;

    QString key() const { return kind == Divider ? QStringLiteral("\x01") : value; }
    bool operator==(const DefaultChoice &) const = default;
};

// What the "No default workspace" line passes on: a NUL first, which no
// workspace name has, so a workspace named "none" stays a workspace.
inline const QString noDefaultValue = QChar(0) + QStringLiteral("none");

// The session's workspaces in their order, a divider, "No default workspace".
QList<DefaultChoice> defaultChoices(const QList<WorkspaceInfo> &workspaces);

class DefaultChoiceList : public RowListModel<DefaultChoice> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { Kind = Qt::UserRole + 1, Label, Value };
    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const DefaultChoice &choice) const override { return choice.key(); }
    QVariant roleData(const DefaultChoice &choice, int role) const override;
};

} // namespace vesk
