#pragma once

#include "state/row_list_model.h"
#include "state/workspace_info.h"

namespace vesk {

// The workspaces a session can reach, in the server's order, for views: one
// row per workspace, kept by its name across reloads.
class WorkspaceList : public RowListModel<WorkspaceInfo> {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        AccessRole,
        ProjectRole,
        HasProjectRole,
        CanWriteRole
    };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const WorkspaceInfo &row) const override { return row.name; }
    QVariant roleData(const WorkspaceInfo &row, int role) const override;
};

} // namespace vesk
