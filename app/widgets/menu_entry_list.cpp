/*
 * Supplies MenuEntryList's role names and the value of each role for a MenuEntry. It also gives
 * the key that identifies a line when the list is rebuilt.
 */
#include "widgets/menu_entry_list.h"

namespace vesk {

namespace {

QString kindName(MenuEntry::Kind kind) {
    switch (kind) {
    case MenuEntry::Header:
        return QStringLiteral("header");
    case MenuEntry::Divider:
        return QStringLiteral("divider");
    case MenuEntry::Item:
        break;
    }
    // Item falls out of the switch to this shared return, which also covers any value outside the
    // enum.
    return QStringLiteral("item");
}

} // namespace

QHash<int, QByteArray> MenuEntryList::roleNames() const {
    return {{KindRole, "kind"},       {NameRole, "name"},         {LabelRole, "label"},
            {IconRole, "icon"},       {IconToneRole, "iconTone"}, {TagRole, "tag"},
            {CurrentRole, "current"}, {MonoRole, "mono"}};
}

QString MenuEntryList::keyOf(const MenuEntry &row) const {
    // For example, an item named settings keys as "item/settings" and a header labelled Servers as
    // "header/Servers". Dividers key by their name, so two dividers with no name share the key
    // "divider/".
    return kindName(row.kind) + u'/' + (row.kind == MenuEntry::Header ? row.label : row.name);
}

QVariant MenuEntryList::roleData(const MenuEntry &row, int role) const {
    switch (role) {
    case KindRole:
        return kindName(row.kind);
    case NameRole:
        return row.name;
    // DisplayRole also gives the label, for views that read the standard role.
    case Qt::DisplayRole:
    case LabelRole:
        return row.label;
    case IconRole:
        return row.icon;
    case IconToneRole:
        // The tone is handed over as its int value.
        return int(row.iconTone);
    case TagRole:
        return row.tag;
    case CurrentRole:
        // Left undefined where it does not apply: the line is then not
        // checkable for screen readers.
        return row.current ? QVariant(*row.current) : QVariant();
    case MonoRole:
        return row.mono;
    }
    return {};
}

} // namespace vesk
