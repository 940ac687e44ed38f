/*
 * Answers the chip view's role lookups for one saved connection: roleNames maps each Role to the
 * property name the view reads, and roleData picks the field, with DisplayRole answering as the
 * label does.
 */
#include "screens/connect/saved_connection_list.h"

#include "protocol/addresses.h"

namespace vesk {

QHash<int, QByteArray> SavedConnectionList::roleNames() const {
    return {{LabelRole, "label"}, {HostRole, "host"}, {PortRole, "port"},
            {UserRole, "user"},   {TlsRole, "tls"},   {LocalRole, "local"}};
}

QVariant SavedConnectionList::roleData(const SavedConnection &c, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return c.label();
    case HostRole:
        return c.host;
    case PortRole:
        return c.port;
    case UserRole:
        return c.user;
    case TlsRole:
        return c.tls;
    case LocalRole:
        // Local is computed from the host at every read rather than stored with the connection.
        return isLocalHost(c.host);
    }
    // Any other role gets an empty QVariant.
    return {};
}

} // namespace vesk
