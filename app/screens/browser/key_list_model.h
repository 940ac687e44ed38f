#pragma once

#include "screens/browser/key_row.h"
#include "state/row_list_model.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vesk {

// The listed keys, for the list view: one row per key, with its kind, its
// size as text, its expiry and whether it is the selected one. A reload
// tells the view only what changed, so the rows that stay keep their
// delegates and the scroll position.
class KeyListModel : public RowListModel<KeyRow> {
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

    QHash<int, QByteArray> roleNames() const override;

    // The row of a key, or -1.
    int indexOf(const QString &key) const;
    void setSelectedKey(const std::optional<QString> &key);
    void setLoadedAt(const QDateTime &at) { m_loadedAt = at; }

protected:
    QString keyOf(const KeyRow &row) const override { return row.key; }
    QVariant roleData(const KeyRow &row, int role) const override;

private:
    std::optional<QString> m_selected;
    QDateTime m_loadedAt;
};

} // namespace vesk
