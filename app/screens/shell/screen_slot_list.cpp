#include "screens/shell/screen_slot_list.h"

namespace vesk {

QHash<int, QByteArray> ScreenSlotList::roleNames() const {
    return {{DestinationRole, "destination"}, {IconRole, "icon"},     {TitleRole, "title"},
            {MessageRole, "message"},         {ScreenRole, "screen"}, {BuiltRole, "built"}};
}

QVariant ScreenSlotList::roleData(const ScreenSlot &row, int role) const {
    switch (role) {
    case DestinationRole:
        return row.destination;
    case IconRole:
        return row.icon;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case MessageRole:
        return row.message;
    case ScreenRole:
        return row.screen;
    case BuiltRole:
        return row.built;
    }
    return {};
}

} // namespace vesk
