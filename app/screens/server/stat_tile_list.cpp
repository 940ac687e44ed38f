/*
 * Serves StatTile rows to a QML view, with each field under its own role name. setRows compares
 * the ids of the incoming list with the current ones, position by position. If the count or the
 * order differs, it resets the whole model. If the id sequence is the same, it overwrites only the
 * rows whose contents differ and emits dataChanged for each of them. data() reads straight from
 * m_rows, so rows() and the view always agree.
 */
#include "screens/server/stat_tile_list.h"

namespace vesk {

void StatTileList::setRows(QList<StatTile> rows) {
    // The id sequence alone picks the path: [a,b,c] against [a,b,c] updates in place, while
    // [a,c,b] or [a,b] resets the model.
    bool sameTiles = rows.size() == m_rows.size();
    for (int i = 0; sameTiles && i < rows.size(); ++i)
        sameTiles = rows.at(i).id == m_rows.at(i).id;
    if (!sameTiles) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        // A row equal in every field emits nothing, so its delegate is left untouched.
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = std::move(rows[i]);
        emit dataChanged(index(i), index(i));
    }
}

int StatTileList::rowCount(const QModelIndex &parent) const {
    // A flat list: only the invalid root has rows, and any real index has none beneath it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> StatTileList::roleNames() const {
    return {{IconRole, "icon"},           {HeadingRole, "heading"},
            {ValueRole, "value"},         {CaptionRole, "caption"},
            {AccentRole, "accent"},       {HasValueToneRole, "hasValueTone"},
            {ValueToneRole, "valueTone"}, {HasFractionRole, "hasFraction"},
            {FractionRole, "fraction"},   {HasSparklineRole, "hasSparkline"},
            {SeriesRole, "series"},       {ChartSummaryRole, "chartSummary"},
            {CompactRole, "compact"}};
}

QVariant StatTileList::data(const QModelIndex &index, int role) const {
    // A child index or one outside m_rows answers an empty QVariant instead of reading past the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StatTile &tile = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case HeadingRole:
        return tile.heading;
    case IconRole:
        return tile.icon;
    case ValueRole:
        return tile.value;
    case CaptionRole:
        return tile.caption;
    case AccentRole:
        return int(tile.accent);
    case HasValueToneRole:
        return tile.valueTone.has_value();
    case ValueToneRole:
        // The tone and fraction roles always answer, falling back to Neutral or 0; the view tells
        // an absent value from a real one through the matching Has role.
        return int(tile.valueTone.value_or(Tone::Neutral));
    case HasFractionRole:
        return tile.fraction.has_value();
    case FractionRole:
        return tile.fraction.value_or(0);
    case HasSparklineRole:
        return tile.hasSparkline;
    case SeriesRole:
        return QVariant::fromValue(tile.series);
    case ChartSummaryRole:
        return tile.chartSummary;
    case CompactRole:
        return tile.compact;
    default:
        return {};
    }
}

} // namespace vesk
