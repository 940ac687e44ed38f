#pragma once

#include "state/row_list_model.h"
#include "state/workspace_info.h"

namespace vesk {

// The workspaces offered on the no-workspace page, one button each: name and
// glyph (the icon of the access the account has there).
class WorkspaceButtonList : public RowListModel<WorkspaceInfo> {
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1, GlyphRole };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const WorkspaceInfo &row) const override { return row.name; }
    QVariant roleData(const WorkspaceInfo &row, int role) const override;
};

} // namespace vesk
