#pragma once

#include "screens/server/server_tiles.h"

#include <QAbstractListModel>

namespace vesk {

// The tiles of one section of the server screen. A refresh that leaves a
// tile as it was tells the view nothing about it.
class StatTileList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IconRole = Qt::UserRole + 1,
        HeadingRole,
        ValueRole,
        CaptionRole,
        AccentRole,
        HasValueToneRole,
        ValueToneRole,
        HasFractionRole,
        FractionRole,
        HasSparklineRole,
        SeriesRole,
        ChartSummaryRole,
        CompactRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The same tiles as before change in place; another set replaces them.
    void setRows(QList<StatTile> rows);
    const QList<StatTile> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<StatTile> m_rows;
};

} // namespace vesk
