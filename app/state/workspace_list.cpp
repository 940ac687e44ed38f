/*
 * Gives views the columns of each WorkspaceInfo row: roleNames maps each role to the name QML
 * uses, and roleData answers one role for one row.
 */
#include "state/workspace_list.h"

namespace vesk {

QHash<int, QByteArray> WorkspaceList::roleNames() const {
    return {{NameRole, "name"},
            {AccessRole, "access"},
            {ProjectRole, "project"},
            {HasProjectRole, "hasProject"},
            {CanWriteRole, "canWrite"}};
}

QVariant WorkspaceList::roleData(const WorkspaceInfo &row, int role) const {
    switch (role) {
    // DisplayRole falls through to the name, so plain views show the workspace name.
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case AccessRole:
        return row.access;
    case ProjectRole:
        return row.projectText();
    case HasProjectRole:
        return row.hasProject();
    case CanWriteRole:
        return row.canWrite();
    }
    // Any other role yields an invalid QVariant.
    return {};
}

} // namespace vesk
