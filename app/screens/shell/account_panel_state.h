#pragma once

#include "screens/vesk_studio_app_state.h"
#include "state/saved_connections.h"
#include "state/session.h"
#include "widgets/menu_entry_list.h"
#include "widgets/text_prompt.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// One line of the "Servers" menu.
struct ServerEntry {
    enum Kind { Server, Divider, Disconnect };
    Kind kind = Server;
    QString label;
    QString icon;
    int connection = -1; // index into the remembered connections, for Server

    bool operator==(const ServerEntry &) const = default;
};

// Whether a remembered connection is the one this session runs on.
bool isConnectionInUse(const SavedConnection &connection, const QString &host, int port,
                       const QString &user);
// The menu: every remembered connection but the one in use, a divider when
// more than one is remembered in all, then "Disconnect".
QList<ServerEntry> serverEntries(const QList<SavedConnection> &saved, const QString &host, int port,
                                 const QString &user);
// The avatar's letter: the first character of the name in capitals, "?" for none.
QString avatarInitial(const QString &user);
// The question asked before switching to a server on another computer.
TextPrompt::Text passwordPrompt(const SavedConnection &connection);

// Connects to another server through the application root, which swaps the
// new session in only once it is loaded.
QCoro::Task<void> switchServer(QPointer<VeskStudioAppState> app, ConnectRequest request);

// The state of the account panel at the bottom of the sidebar: who is signed
// in where, and the "Servers" menu that switches to another remembered
// connection or disconnects. The remembered connections are read once, when
// the panel is made.
class AccountPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::VeskStudioAppState *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(QString user READ user NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    // The menu lines, built by refresh() when the menu opens.
    Q_PROPERTY(vesk::MenuEntryList *entries READ lines CONSTANT)

public:
    explicit AccountPanelState(QObject *parent = nullptr);

    Q_INVOKABLE void refresh();
    // The index-th menu line was chosen.
    Q_INVOKABLE void choose(int index);

    VeskStudioAppState *app() const { return m_app; }
    void setApp(VeskStudioAppState *app);
    Session *session() const { return m_session; }
    void setSession(Session *session);
    QString user() const { return m_session ? m_session->user() : QString(); }
    QString role() const { return m_session ? m_session->role() : QString(); }
    QString address() const { return m_session ? m_session->address() : QString(); }
    QString initial() const { return avatarInitial(user()); }
    const QList<SavedConnection> &saved() const { return m_saved; }
    const QList<ServerEntry> &entries() const { return m_entries; }
    MenuEntryList *lines() const { return m_lines; }

signals:
    void appChanged();
    void changed();
    void prompted(vesk::TextPrompt *prompt);

private:
    // Switches to a remembered server, asking for the password of one on
    // another computer; true when the switch was made.
    QCoro::Task<bool> switchTo(SavedConnection connection);
    // The password dialog: the typed text (possibly empty), or nothing when
    // cancelled.
    QCoro::Task<std::optional<QString>> askPassword(SavedConnection connection);

    QPointer<VeskStudioAppState> m_app;
    QPointer<Session> m_session;
    QList<SavedConnection> m_saved;
    QList<ServerEntry> m_entries;
    MenuEntryList *m_lines;
};

} // namespace vesk
