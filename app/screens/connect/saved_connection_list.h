#pragma once

#include "state/row_list_model.h"
#include "state/saved_connections.h"

namespace vesk {

// The remembered connections as chips: label, host, port, user, tls and
// local (on this computer), kept by their label.
class SavedConnectionList : public RowListModel<SavedConnection> {
    Q_OBJECT

public:
    enum Role { LabelRole = Qt::UserRole + 1, HostRole, PortRole, UserRole, TlsRole, LocalRole };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const SavedConnection &row) const override { return row.label(); }
    // The identity of a connection leaves out its tls flag; a chip shows it.
    bool sameRow(const SavedConnection &a, const SavedConnection &b) const override {
        return a == b && a.tls == b.tls;
    }
    QVariant roleData(const SavedConnection &row, int role) const override;
};

} // namespace vesk
