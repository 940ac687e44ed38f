#pragma once

#include "state/session.h"
#include "widgets/menu_entry_list.h"
#include "widgets/text_prompt.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace vesk {

// One line of the workspace menu.
struct SwitcherEntry {
    enum Kind { Header, Workspace, Divider, NewWorkspace };
    Kind kind = Workspace;
    QString label;
    // What choosing the line passes to choose(): the workspace name, or
    // newWorkspaceValue.
    QString value;
    bool current = false;
    bool readOnly = false;

    bool operator==(const SwitcherEntry &) const = default;
};

// The value of "New workspace...": a NUL first, which no workspace name has.
inline const QString newWorkspaceValue = QChar(0) + QStringLiteral("new");

// The menu for these workspaces, in the server's order: a header above each
// run of workspaces of one project, a check on the current one, a read tag on
// those that may only be read, and for administrators a divider and
// "New workspace...".
QList<SwitcherEntry> switcherEntries(const QList<WorkspaceInfo> &workspaces, const QString &current,
                                     bool isAdmin);

enum class SwitcherChoice { Nothing, Create, Switch };
// What choosing a menu value does while `current` is the workspace.
SwitcherChoice switcherChoice(const QString &value, const QString &current);

// The "New workspace" dialog, with the naming advice of the server's version.
TextPrompt::Text newWorkspacePrompt(bool isV2);
QString workspaceCreatedMessage(const QString &name);

// Runs "workspace create" and then moves the session into the new workspace.
QCoro::Task<void> createAndSwitch(QPointer<Session> session, QString name);
// Moves the session into another workspace.
QCoro::Task<void> switchSession(QPointer<Session> session, QString name);

// The state of the workspace switcher at the top of the sidebar: the current
// workspace, the menu of the reachable ones and the creation of a new one.
class WorkspaceSwitcherState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY changed)
    // The current workspace, or "None".
    Q_PROPERTY(QString current READ current NOTIFY changed)
    Q_PROPERTY(bool inWorkspace READ inWorkspace NOTIFY changed)
    // The menu lines, built by refresh() when the menu opens.
    Q_PROPERTY(vesk::MenuEntryList *entries READ lines CONSTANT)

public:
    explicit WorkspaceSwitcherState(QObject *parent = nullptr);

    // Builds the menu from the session as it is now.
    Q_INVOKABLE void refresh();
    // The index-th menu line was chosen.
    Q_INVOKABLE void choose(int index);

    // The awaitable forms: true when the step ran to its end.
    QCoro::Task<bool> chooseTask(QString value);
    // The "New workspace" dialog and command.
    QCoro::Task<bool> createTask();

    Session *session() const { return m_session; }
    void setSession(Session *session);
    QString current() const;
    bool inWorkspace() const { return m_session && m_session->inWorkspace(); }
    const QList<SwitcherEntry> &entries() const { return m_entries; }
    MenuEntryList *lines() const { return m_lines; }

signals:
    void changed();
    // The view opens the dialog of this prompt.
    void prompted(vesk::TextPrompt *prompt);

private:
    QPointer<Session> m_session;
    QList<SwitcherEntry> m_entries;
    MenuEntryList *m_lines;
};

} // namespace vesk
