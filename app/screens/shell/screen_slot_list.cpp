/*
 * Exposes ScreenSlot rows to QML under the role names destination, screen and built. DisplayRole
 * also yields the destination, and any other role yields an empty QVariant.
 */
#include "screens/shell/screen_slot_list.h"

namespace vesk {

QHash<int, QByteArray> ScreenSlotList::roleNames() const {
    return {{DestinationRole, "destination"}, {ScreenRole, "screen"}, {BuiltRole, "built"}};
}

QVariant ScreenSlotList::roleData(const ScreenSlot &row, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case DestinationRole:
        return row.destination;
    case ScreenRole:
        return row.screen;
    case BuiltRole:
        return row.built;
    }
    return {};
}

} // namespace vesk
