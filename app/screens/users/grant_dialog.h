#pragma once

#include "state/row_list_model.h"
#include "state/workspace_info.h"
#include "widgets/dialog_host.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// One scope the Grant access dialog offers.
struct GrantChoice {
    QString label;
    // The scope it stands for: a workspace, "{project}.*" or "*".
    QString scope;
    // Workspace names are shown in the monospaced face.
    bool isWorkspace = false;

    QString key() const { return scope; }
    bool operator==(const GrantChoice &) const = default;
};

// The scope chips of the Grant access dialog.
class GrantChoiceList : public RowListModel<GrantChoice> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { Label = Qt::UserRole + 1, Scope, IsWorkspace };
    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const GrantChoice &choice) const override { return choice.key(); }
    QVariant roleData(const GrantChoice &choice, int role) const override;
};

// Every workspace in the session's order; on a server of version 2 or later
// each project once, in the order first met; last "All workspaces".
QList<GrantChoice> grantChoices(const QList<WorkspaceInfo> &workspaces, bool isV2);

// What the Grant access dialog closes with.
struct GrantRequest {
    QString scope;
    QString access;
};

// The Grant access dialog while it is open: the scope and the access chosen.
// It starts on the first workspace (or every workspace when there is none)
// and on reading only.
class GrantDialogState : public Question {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Grant access dialog is opened by the users screen.")
    Q_PROPERTY(vesk::GrantChoiceList *choices READ choices CONSTANT)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY changed)
    Q_PROPERTY(QString access READ access WRITE setAccess NOTIFY changed)
    // The access chips: label and value.
    Q_PROPERTY(QVariantList accessChoices READ accessChoices CONSTANT)

public:
    GrantDialogState(const QString &name, QList<GrantChoice> choices, QObject *parent);

    Q_INVOKABLE void submit();

    GrantChoiceList *choices() const { return m_choices; }
    QString scope() const { return m_scope; }
    void setScope(const QString &scope);
    QString access() const { return m_access; }
    void setAccess(const QString &access);
    QVariantList accessChoices() const;

    GrantRequest request() const { return {m_scope, m_access}; }

signals:
    void changed();

private:
    GrantChoiceList *m_choices;
    QString m_scope;
    QString m_access = QStringLiteral("read");
};

} // namespace vesk
