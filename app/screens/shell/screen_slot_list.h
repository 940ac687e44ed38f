#pragma once

#include "state/row_list_model.h"

#include <QString>

namespace vesk {

// The place of one destination's screen in the working area.
struct ScreenSlot {
    QString destination;
    // The QML file of the screen the slot shows, under app/screens/.
    QString screen;
    // Whether the screen exists: its destination was opened and is shown.
    bool built = false;

    bool operator==(const ScreenSlot &) const = default;
};

// One slot per destination, whether shown or not: destination (its id),
// screen and built. Kept by destination: a slot whose
// screen or built flag changes is told so in place, and the screens of the
// other slots stay as they are.
class ScreenSlotList : public RowListModel<ScreenSlot> {
    Q_OBJECT

public:
    enum Role { DestinationRole = Qt::UserRole + 1, ScreenRole, BuiltRole };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const ScreenSlot &row) const override { return row.destination; }
    QVariant roleData(const ScreenSlot &row, int role) const override;
};

} // namespace vesk
