/*
 * Serves result rows to QML as roles, one tile per row. setResults replaces the whole list and
 * reports count only when it moves. Score roles read the row's optional score and use 0 where
 * there is none. The bar is shown only when bars are on and the row has a score.
 */
#include "screens/query/query_result_model.h"

#include <algorithm>

namespace vesk {

QueryResultModel::QueryResultModel(QObject *parent) : QAbstractListModel(parent) {}

void QueryResultModel::setResults(QList<query::ResultRow> rows) {
    const int before = rowCount();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // A reset alone does not notify the count property. Comparing with the count before keeps
    // countChanged to real changes.
    if (rowCount() != before)
        emit countChanged();
}

void QueryResultModel::setScoreBars(bool on) {
    if (m_scoreBars == on)
        return;
    m_scoreBars = on;
    // Only BarShownRole depends on m_scoreBars, so only that role is refreshed. With no rows there
    // is no range to signal.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {BarShownRole});
}

QString QueryResultModel::scoreText(const std::optional<double> &score) {
    return score ? QString::number(*score, 'f', 4) : QString();
}

double QueryResultModel::barOf(double score) {
    // Example: a dot score of 3.2 fills the bar fully, and -0.5 leaves it empty.
    return std::clamp(score, 0.0, 1.0);
}

int QueryResultModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QueryResultModel::data(const QModelIndex &index, int role) const {
    // Invalid or out-of-range indexes give an empty QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const query::ResultRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case KeyRole:
        return row.key;
    case HasScoreRole:
        return row.score.has_value();
    case ScoreRole:
        return row.score.value_or(0.0);
    case ScoreTextRole:
        return scoreText(row.score);
    case BarShownRole:
        return m_scoreBars && row.score.has_value();
    case BarRole:
        return barOf(row.score.value_or(0.0));
    case DescriptionRole:
        return row.score ? QStringLiteral("Score %1").arg(scoreText(row.score)) : QString();
    case DocumentRole:
        return QVariant::fromValue(JsonTreeValue(row.value));
    }
    return {};
}

QHash<int, QByteArray> QueryResultModel::roleNames() const {
    return {{KeyRole, "key"},
            {HasScoreRole, "hasScore"},
            {ScoreRole, "score"},
            {ScoreTextRole, "scoreText"},
            {BarShownRole, "barShown"},
            {BarRole, "bar"},
            {DescriptionRole, "description"},
            {DocumentRole, "document"}};
}

} // namespace vesk
