#pragma once

#include "state/row_list_model.h"

#include <QString>

namespace vesk {

// One entry of the navigation list.
struct Destination {
    QString id;
    QString label;
    QString icon;       // drawn when not selected
    QString activeIcon; // drawn when selected
    bool adminOnly = false;
    // Whether its screen works only inside a workspace; outside one the
    // destination shows the no-workspace page.
    bool needsWorkspace = false;
    // Its screen's QML file, under app/screens/.
    QString screen;

    bool operator==(const Destination &) const = default;
};

// A navigation entry as the sidebar shows it: its destination and the
// unread-count badge beside it ("" for none).
struct NavigationEntry {
    Destination destination;
    QString badge;

    bool operator==(const NavigationEntry &) const = default;
};

// The destinations the account may see, in navigation order: destination
// (its id), label, icon, activeIcon and badge. Kept by destination, so a
// badge that changes redraws its own entry only and the keyboard focus stays
// where it was.
class DestinationList : public RowListModel<NavigationEntry> {
    Q_OBJECT

public:
    enum Role {
        DestinationRole = Qt::UserRole + 1,
        LabelRole,
        IconRole,
        ActiveIconRole,
        BadgeRole
    };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const NavigationEntry &row) const override { return row.destination.id; }
    QVariant roleData(const NavigationEntry &row, int role) const override;
};

} // namespace vesk
