#pragma once

#include "screens/browser/key_row.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>

#include <optional>

namespace vesk {

// The listed keys, for the list view: one row per key, with its kind, its
// size as text, its expiry and whether it is the selected one.
class KeyListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        KindRole,
        SizeTextRole,
        ExpiresRole,
        TtlRole,
        SelectedRole,
        DescriptionRole,
    };

    explicit KeyListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<KeyRow> &rows() const { return m_rows; }
    void setRows(QList<KeyRow> rows);
    // The row of a key, or -1.
    int indexOf(const QString &key) const;
    void setSelectedKey(const std::optional<QString> &key);
    void setLoadedAt(const QDateTime &at) { m_loadedAt = at; }

private:
    QList<KeyRow> m_rows;
    std::optional<QString> m_selected;
    QDateTime m_loadedAt;
};

} // namespace vesk
