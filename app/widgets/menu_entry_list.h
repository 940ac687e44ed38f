#pragma once

#include "state/row_list_model.h"
#include "state/tone.h"

#include <QString>

#include <optional>

namespace vesk {

// One line of a VeskMenu: a header, a divider, or an item to choose.
struct MenuEntry {
    enum Kind { Header, Divider, Item };
    Kind kind = Item;
    // What an item stands for: names its line (menu_<name>) and keeps it
    // apart from the others in its list.
    QString name;
    QString label;
    QString icon;
    Tone iconTone = Tone::Muted;
    QString tag;
    // Whether the item is the current one, for the items where that applies.
    std::optional<bool> current;
    // The label is a name in the machine's terms (host:port), set in mono.
    bool mono = false;

    bool operator==(const MenuEntry &) const = default;
};

// The lines of a menu built by a state object: kind ("header", "divider" or
// "item"), name, label, icon, iconTone, tag, current (undefined where it does
// not apply) and mono, the roles MenuLine reads. Kept by kind and name (a
// header by its label), so a menu rebuilt while open keeps its lines and the
// highlight on them.
class MenuEntryList : public RowListModel<MenuEntry> {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        NameRole,
        LabelRole,
        IconRole,
        IconToneRole,
        TagRole,
        CurrentRole,
        MonoRole
    };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const MenuEntry &row) const override;
    QVariant roleData(const MenuEntry &row, int role) const override;
};

} // namespace vesk
