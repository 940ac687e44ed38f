#pragma once

#include "screens/query/query_replies.h"
#include "widgets/json_tree_value.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The documents of a query result, one tile each, in the order the server
// gave them. A tile shows its key, the document and, for a similarity result,
// its score as text and, when bars are on, as a bar filled to the score
// clamped to 0..1.
class QueryResultModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A query view shows its own results.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        HasScoreRole,
        ScoreRole,
        ScoreTextRole,
        BarShownRole,
        BarRole,
        DescriptionRole,
        // The document as a jsonTreeValue sharing the row's value, for the
        // tile's tree.
        DocumentRole,
    };
    Q_ENUM(Role)

    explicit QueryResultModel(QObject *parent = nullptr);

    void setResults(QList<query::ResultRow> rows);
    void setScoreBars(bool on);
    bool scoreBars() const { return m_scoreBars; }
    const QList<query::ResultRow> &rows() const { return m_rows; }

    // The score with four digits after the point; "" without a score.
    static QString scoreText(const std::optional<double> &score);
    // How far a bar is filled: the score clamped to 0..1.
    static double barOf(double score);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<query::ResultRow> m_rows;
    bool m_scoreBars = false;
};

} // namespace vesk
