/*
 * Maps each NavigationEntry row to the roles the sidebar reads: the id, the label and both icons
 * from its destination, and the badge text beside it.
 */
#include "screens/shell/destination_list.h"

namespace vesk {

QHash<int, QByteArray> DestinationList::roleNames() const {
    return {{DestinationRole, "destination"},
            {LabelRole, "label"},
            {IconRole, "icon"},
            {ActiveIconRole, "activeIcon"},
            {BadgeRole, "badge"}};
}

QVariant DestinationList::roleData(const NavigationEntry &row, int role) const {
    switch (role) {
    case DestinationRole:
        return row.destination.id;
    // DisplayRole answers the label too, so a generic view shows something readable.
    case Qt::DisplayRole:
    case LabelRole:
        return row.destination.label;
    case IconRole:
        return row.destination.icon;
    case ActiveIconRole:
        return row.destination.activeIcon;
    case BadgeRole:
        return row.badge;
    }
    // Any other role gives an empty QVariant.
    return {};
}

} // namespace vesk
