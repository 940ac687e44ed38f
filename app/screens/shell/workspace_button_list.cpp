/*
 * Exposes WorkspaceInfo rows as name and glyph roles. The glyph is worked out on each read by
 * workspaceIcon: access "read" gives "visibility", and anything else gives "folder".
 */
#include "screens/shell/workspace_button_list.h"

#include "screens/shell/no_workspace_state.h"

namespace vesk {

QHash<int, QByteArray> WorkspaceButtonList::roleNames() const {
    return {{NameRole, "name"}, {GlyphRole, "glyph"}};
}

QVariant WorkspaceButtonList::roleData(const WorkspaceInfo &row, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case GlyphRole:
        return workspaceIcon(row.access);
    }
    return {};
}

} // namespace vesk
