#pragma once

#include "screens/session_screen_state.h"
#include "screens/users/user_account.h"
#include "screens/users/users_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vesk {

class GrantDialogState;
class TextPrompt;
class UserDialogState;

// The users screen: the accounts of the server as cards, and every command
// that changes them (create, delete, password, role, default workspace,
// grant, revoke) with its dialogs and confirmation.
//
// The list loads when the screen first gets its session, by the refresh
// button and after every command the server took; it does not follow the
// session's revision, as changes to data say nothing about accounts. A load
// that fails shows its message in place of the list until one succeeds.
//
// Each action reports its outcome as a message (through guarded) and ends
// with finished(). A typed password goes into its command and nowhere else:
// not into a property, a message or the activity feed.
class UsersScreenState : public SessionScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::UsersModel *users READ users CONSTANT)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // Authentication is off on the server: the amber notice above the cards.
    Q_PROPERTY(bool authOff READ authOff NOTIFY changed)
    Q_PROPERTY(QString authOffText READ authOffText CONSTANT)
    // The "Lands in" menu, built from the session's workspaces.
    Q_PROPERTY(vesk::DefaultChoiceList *defaultChoices READ defaultChoices CONSTANT)
    // The role menu: role and description, in the order offered.
    Q_PROPERTY(QVariantList roleChoices READ roleChoices CONSTANT)

public:
    // What the body shows, in this precedence.
    enum class Body { Error, Loading, List };
    Q_ENUM(Body)

    explicit UsersScreenState(QObject *parent = nullptr);
    ~UsersScreenState() override;

    Q_INVOKABLE void newUser();
    Q_INVOKABLE void deleteUser(const QString &name);
    Q_INVOKABLE void changePassword(const QString &name);
    Q_INVOKABLE void grantAccess(const QString &name);
    Q_INVOKABLE void revokeAccess(const QString &name, const QString &scope);
    Q_INVOKABLE void changeRole(const QString &name, const QString &role);
    // A line of the "Lands in" menu: a workspace name or noDefaultValue.
    Q_INVOKABLE void chooseDefault(const QString &name, const QString &value);

    // Shows the accounts of a "users" answer; a malformed one is refused
    // with a VeskException and changes nothing.
    void takeAnswer(const json::bj::object &answer);

    UsersModel *users() const { return m_model; }
    // The accounts of the last answer, or none before the first.
    const std::optional<QList<User>> &accounts() const { return m_users; }
    Body body() const;
    QString subtitle() const;
    bool authOff() const;
    static QString authOffText();
    DefaultChoiceList *defaultChoices() const { return m_defaultChoices; }
    QVariantList roleChoices() const;

signals:
    void changed();
    // The view opens the dialog for these.
    void userDialogOpened(vesk::UserDialogState *dialog);
    void grantDialogOpened(vesk::GrantDialogState *dialog);
    void passwordPrompted(vesk::TextPrompt *prompt);
    // An action has ended; `applied` when the server took its command.
    void finished(bool applied);

protected:
    void sessionNotified() override;
    QCoro::Task<void> load() override;

private:
    QCoro::Task<bool> create();
    QCoro::Task<bool> remove(User user);
    QCoro::Task<bool> password(User user);
    QCoro::Task<bool> grant(User user);
    QCoro::Task<bool> revoke(User user, QString scope);
    QCoro::Task<bool> setDefault(User user, std::optional<QString> workspace);
    QCoro::Task<bool> setRole(User user, QString role);
    // Runs the command; on success shows the message and loads the list.
    QCoro::Task<bool> apply(std::function<QString()> command, QString success);
    // Starts an action and reports its end.
    void start(QCoro::Task<bool> action);
    // The account of that name as last listed, when it is.
    std::optional<User> listed(const QString &name) const;
    void rebuild();

    UsersModel *m_model;
    DefaultChoiceList *m_defaultChoices;
    std::optional<QList<User>> m_users;
    // What the cards were built for.
    QString m_me;
    bool m_v2 = false;
};

} // namespace vesk
