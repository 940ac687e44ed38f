#pragma once

#include "screens/shell/workspace_button_list.h"
#include "state/session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace vesk {

// The message of the no-workspace page for an account that reaches this many
// workspaces.
QString noWorkspaceMessage(qsizetype reachable);
// The icon of a workspace's button: an eye for read-only access, else a folder.
QString workspaceIcon(const QString &access);

// The state of the page shown in place of the data, query and server screens
// while the session is in no workspace: why, and one button per reachable
// workspace.
class NoWorkspaceState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // One per reachable workspace, in the server's order: name, glyph.
    Q_PROPERTY(vesk::WorkspaceButtonList *buttons READ buttons CONSTANT)

public:
    explicit NoWorkspaceState(QObject *parent = nullptr);

    // A workspace button was pressed.
    Q_INVOKABLE void choose(const QString &name);
    QCoro::Task<bool> chooseTask(QString name);

    Session *session() const { return m_session; }
    void setSession(Session *session);
    QString title() const { return QStringLiteral("No workspace yet"); }
    QString message() const;
    WorkspaceButtonList *buttons() const { return m_buttons; }

signals:
    void changed();

private:
    QPointer<Session> m_session;
    WorkspaceButtonList *m_buttons;
};

} // namespace vesk
