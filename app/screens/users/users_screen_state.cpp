/*
 * State behind the users screen. It follows the session and loads the account list once per
 * session through load and takeAnswer. rebuild turns the list into cards whenever the list, the
 * signed-in name or the server generation changes. Each action first checks the named account
 * against the listed cards. It then starts a coroutine that may open a dialog or prompt, sends an
 * account command, reloads the list on success and reports through finished whether anything was
 * applied. The coroutines hold QPointers to this object and to the session, and check them after
 * awaits, since either may be gone by then.
 */
#include "screens/users/users_screen_state.h"

#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "screens/users/account_commands.h"
#include "screens/users/grant_dialog.h"
#include "screens/users/user_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/guarded.h"
#include "widgets/message_host.h"
#include "widgets/text_prompt.h"
#include "widgets/view_context.h"

#include <QVariantMap>

namespace vesk {

namespace {

VeskException disconnected() {
    return VeskException(QStringLiteral("Disconnected."));
}

// Builds the command inside the action, so that a value quote() refuses is
// reported like a refusal and nothing is sent.
QCoro::Task<void> runCommand(QPointer<Session> session, std::function<QString()> command) {
    // A lost session fails with "Disconnected." before the command text is even built.
    if (!session)
        throw disconnected();
    // command() runs here, inside the task, so anything it throws travels the same path as a
    // server refusal.
    co_await session->run(command());
}

// A command that carries a password: should the server's refusal repeat it,
// the message shows it masked.
QCoro::Task<void> runWithPassword(QPointer<Session> session, std::function<QString()> command,
                                  QString password) {
    std::optional<QString> refusal;
    try {
        // Only a VeskException is caught and masked; any other exception leaves unchanged.
        co_await runCommand(session, std::move(command));
    } catch (const VeskException &e) {
        refusal = accounts::withoutPassword(e.message(), password);
    }
    if (refusal)
        throw VeskException(*refusal);
}

// A task that applies nothing. It is used when an action is refused up front, so finished(false)
// is still emitted for it.
QCoro::Task<bool> nothingDone() {
    co_return false;
}

QCoro::Task<void> reportEnd(QPointer<UsersScreenState> state, QCoro::Task<bool> action) {
    const bool applied = co_await std::move(action);
    // The action always runs to its end, but finished is emitted only if the screen state still
    // exists.
    if (state)
        emit state->finished(applied);
}

} // namespace

UsersScreenState::UsersScreenState(QObject *parent)
    : SessionScreenState(Follow::Fields, parent), m_model(new UsersModel(this)),
      m_defaultChoices(new DefaultChoiceList(this)) {
    // A change of error also changes body(), so it is passed on as changed.
    connect(this, &SessionScreenState::errorChanged, this, &UsersScreenState::changed);
}

UsersScreenState::~UsersScreenState() = default;

UsersScreenState::Body UsersScreenState::body() const {
    // An error takes precedence over both loading and the list.
    if (!error().isEmpty())
        return Body::Error;
    if (!m_users)
        return Body::Loading;
    return Body::List;
}

QString UsersScreenState::subtitle() const {
    if (!m_users)
        return QStringLiteral("Accounts that can connect to this server");
    const qsizetype n = m_users->size();
    // For example, 1 gives "1 account on this server" and 3 gives "3 accounts on this server".
    return QStringLiteral("%1 %2 on this server")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("account") : QStringLiteral("accounts"));
}

bool UsersScreenState::authOff() const {
    // False without a session, so the warning is hidden while disconnected.
    return session() && !session()->authRequired();
}

QString UsersScreenState::authOffText() {
    return QStringLiteral("Authentication is off: anyone on the server machine "
                          "connects as the built-in "
                          "administrator. Give \"vesk\" a password, then turn it "
                          "on in the Server screen.");
}

// These are the same rows as UserDialogState::roles, so the role menu and the New user dialog
// describe roles alike.
QVariantList UsersScreenState::roleChoices() const {
    QVariantList rows;
    for (const QString &role : userRoles)
        rows.append(QVariantMap{{QStringLiteral("role"), role},
                                {QStringLiteral("description"), roleDescription(role)}});
    return rows;
}

void UsersScreenState::sessionNotified() {
    Session *s = session();
    // The "Lands in" choices are rebuilt on every notification and are empty without a session.
    m_defaultChoices->setRows(s ? vesk::defaultChoices(s->workspaces()) : QList<DefaultChoice>{});
    const QString me = s ? s->user() : QString();
    const bool v2 = s && s->isV2();
    // The cards' own, noGrantsYet and offersDefault depend on the signed-in name and the server
    // version. The cards are rebuilt only when one of them changes.
    if (me != m_me || v2 != m_v2) {
        m_me = me;
        m_v2 = v2;
        rebuild();
    }
    emit changed();
    // The list loads once per session; after that only on request.
    if (s && loadedRevision() < 0 && !loading())
        reload();
}

QCoro::Task<void> UsersScreenState::load() {
    QPointer<UsersScreenState> self(this);
    QPointer<Session> s = session();
    json::bj::object request{{"op", "users"}};
    std::optional<QString> failure;
    json::bj::object answer;
    try {
        answer = co_await s->client()->api(std::move(request));
    } catch (const VeskException &e) {
        failure = cleanError(e.message());
    }
    if (failure)
        throw VeskException(*failure);
    // The answer is taken only if this state survived the await.
    if (self)
        takeAnswer(answer);
}

void UsersScreenState::takeAnswer(const json::bj::object &answer) {
    // readUsers throws on a malformed answer before m_users is assigned. The old list stays, and
    // the exception leaves load.
    m_users = readUsers(answer);
    rebuild();
    emit changed();
}

void UsersScreenState::rebuild() {
    QList<UserCard> cards;
    if (m_users) {
        cards.reserve(m_users->size());
        for (const User &user : *m_users)
            cards.append(cardOf(user, m_me, m_v2));
    }
    // Before the first load this passes an empty list.
    m_model->setCards(std::move(cards));
}

std::optional<User> UsersScreenState::listed(const QString &name) const {
    if (const User *user = m_model->find(name))
        return *user;
    return std::nullopt;
}

void UsersScreenState::start(QCoro::Task<bool> action) {
    // reportEnd holds only a QPointer to this state, so a screen destroyed mid-action simply emits
    // nothing.
    startDetached(reportEnd(this, std::move(action)));
}

void UsersScreenState::newUser() {
    start(create());
}

void UsersScreenState::deleteUser(const QString &name) {
    const std::optional<User> user = listed(name);
    // These are the same rules as the card's deletable flag. They are checked again because the
    // name comes from QML and the list may have changed since the card was drawn.
    const bool allowed = user && !user->builtin && user->name != m_me;
    start(allowed ? remove(*user) : nothingDone());
}

void UsersScreenState::changePassword(const QString &name) {
    const std::optional<User> user = listed(name);
    start(user ? password(*user) : nothingDone());
}

void UsersScreenState::grantAccess(const QString &name) {
    const std::optional<User> user = listed(name);
    const bool allowed = user && !user->isAdmin();
    start(allowed ? grant(*user) : nothingDone());
}

void UsersScreenState::revokeAccess(const QString &name, const QString &scope) {
    const std::optional<User> user = listed(name);
    bool granted = false;
    if (user)
        for (const auto &grant : user->grants)
            granted = granted || grant.first == scope;
    start(granted ? revoke(*user, scope) : nothingDone());
}

void UsersScreenState::changeRole(const QString &name, const QString &role) {
    const std::optional<User> user = listed(name);
    // Beyond the card's roleEditable rules, choosing the role the account already has sends
    // nothing.
    const bool allowed = user && !user->builtin && user->name != m_me && user->role != role;
    start(allowed ? setRole(*user, role) : nothingDone());
}

void UsersScreenState::chooseDefault(const QString &name, const QString &value) {
    const std::optional<User> user = listed(name);
    std::optional<QString> workspace;
    // noDefaultValue means "clear the default" (nullopt). Any other value is taken as a workspace
    // name.
    if (value != noDefaultValue)
        workspace = value;
    // Optionals compare by presence and value. Choosing "No default workspace" for an account that
    // has none sends nothing.
    const bool changes = user && !user->isAdmin() && user->defaultWorkspace != workspace;
    start(changes ? setDefault(*user, workspace) : nothingDone());
}

QCoro::Task<bool> UsersScreenState::apply(std::function<QString()> command, QString success) {
    QPointer<UsersScreenState> self(this);
    QPointer<Session> s = session();
    // The command is captured by value, so its text is built only when guarded runs the work.
    auto work = [s, command] { return runCommand(s, command); };
    const bool applied = co_await guarded(this, std::move(work), std::move(success));
    // If the command failed or the screen is gone, no reload is attempted.
    if (!applied || !self)
        co_return applied;
    co_await reloadNow();
    co_return true;
}

QCoro::Task<bool> UsersScreenState::create() {
    QPointer<UsersScreenState> self(this);
    // The dialog is parented to this state, so it lives as long as the screen even after the view
    // lets it go.
    QPointer<UserDialogState> dialog = new UserDialogState(this);
    const Pending<bool> answer = dialog->result();
    emit userDialogOpened(dialog.data());
    const bool yes = co_await answer;
    // Every reason to stop is checked after the await: declined, screen or dialog gone, screen not
    // mounted, or no session.
    if (!yes || !self || !dialog || !isMounted(self.data()) || !session())
        co_return false;
    std::optional<NewUser> account = dialog->take();
    if (!account)
        co_return false;
    // The success message is built before account is reset below.
    const QString message = accounts::createdMessage(account->name, account->role, m_v2);
    QPointer<Session> s = session();
    auto command = [name = account->name, password = account->password, role = account->role] {
        return accounts::createCommand(name, password, role);
    };
    // The password goes into the work as well, so runWithPassword can mask it in a refusal.
    auto work = [s, command, password = account->password] {
        return runWithPassword(s, command, password);
    };
    // The local copy of the password is dropped here. Only the two lambdas still hold it.
    account.reset();
    const bool applied = co_await guarded(this, std::move(work), message);
    if (!applied || !self)
        co_return applied;
    co_await reloadNow();
    // With the session gone there is nothing to refresh, but the account was created, so the
    // result stays true.
    if (!self || !s)
        co_return true;
    // The new account may bring a new workspace (a personal one on older
    // servers), which the session lists.
    auto reloadSession = [s]() -> QCoro::Task<void> {
        if (s)
            co_await s->load();
    };
    // A failed session refresh is handled by guarded and does not change the true result.
    co_await guarded(this, std::move(reloadSession));
    co_return true;
}

QCoro::Task<bool> UsersScreenState::remove(User user) {
    QPointer<UsersScreenState> self(this);
    // The question depends on whether the account has a personal workspace.
    const accounts::DeleteQuestion question = accounts::deleteQuestion(user.name, user.home);
    const bool yes =
        co_await confirm(this, question.confirmLabel, question.message, question.title);
    // A lost session is not checked here. runCommand fails with "Disconnected." when apply runs
    // the command.
    if (!yes || !self || !isMounted(self.data()))
        co_return false;
    auto command = [name = user.name] { return accounts::dropCommand(name); };
    co_return co_await apply(std::move(command), accounts::deletedMessage(user.name));
}

QCoro::Task<bool> UsersScreenState::password(User user) {
    QPointer<UsersScreenState> self(this);
    TextPrompt::Text text;
    text.title = QStringLiteral("New password for ") + user.name;
    text.confirmLabel = QStringLiteral("Change password");
    text.hint = QStringLiteral("New password");
    text.icon = QStringLiteral("key");
    text.secret = true;
    // The prompt is announced only if the screen still exists.
    auto show = [self](TextPrompt *prompt) {
        if (self)
            emit self->passwordPrompted(prompt);
    };
    std::optional<QString> typed = co_await askText(this, std::move(text), std::move(show));
    if (!typed || !self || !isMounted(self.data()) || !session())
        co_return false;
    // An empty password is refused locally with a message, and nothing is sent.
    if (typed->isEmpty()) {
        showMessage(this, accounts::emptyPasswordMessage, true);
        co_return false;
    }
    QPointer<Session> s = session();
    auto command = [name = user.name, password = *typed] {
        return accounts::passwordCommand(name, password);
    };
    auto work = [s, command, password = *typed] { return runWithPassword(s, command, password); };
    // The local copy is dropped; the two lambdas still hold the password.
    typed.reset();
    const bool applied =
        co_await guarded(this, std::move(work), accounts::passwordChangedMessage(user.name));
    if (!applied || !self)
        co_return applied;
    co_await reloadNow();
    co_return true;
}

QCoro::Task<bool> UsersScreenState::grant(User user) {
    QPointer<UsersScreenState> self(this);
    Session *s = session();
    // Without a session there are no workspaces to offer, so nothing is done.
    if (!s)
        co_return false;
    QPointer<GrantDialogState> dialog =
        new GrantDialogState(user.name, grantChoices(s->workspaces(), s->isV2()), this);
    const Pending<bool> answer = dialog->result();
    emit grantDialogOpened(dialog.data());
    const bool yes = co_await answer;
    if (!yes || !self || !dialog || !isMounted(self.data()))
        co_return false;
    // The dialog's request is read now, while the dialog still exists, and copied into the lambda.
    auto command = [request = dialog->request(), name = user.name] {
        return accounts::grantCommand(request.access, request.scope, name);
    };
    co_return co_await apply(std::move(command), accounts::grantedMessage(user.name));
}

QCoro::Task<bool> UsersScreenState::revoke(User user, QString scope) {
    // Revoking, changing the default and changing the role go straight to apply. No confirmation
    // is asked.
    auto command = [scope, name = user.name] { return accounts::revokeCommand(scope, name); };
    co_return co_await apply(std::move(command), accounts::revokedMessage());
}

QCoro::Task<bool> UsersScreenState::setDefault(User user, std::optional<QString> workspace) {
    auto command = [name = user.name, workspace] {
        return accounts::defaultCommand(name, workspace);
    };
    // The message covers both setting and clearing the default, since it receives the optional
    // workspace.
    co_return co_await apply(std::move(command),
                             accounts::defaultChangedMessage(user.name, workspace));
}

QCoro::Task<bool> UsersScreenState::setRole(User user, QString role) {
    auto command = [name = user.name, role] { return accounts::roleCommand(name, role); };
    // The role is applied as given. changeRole has already checked that it differs from the
    // current one.
    co_return co_await apply(std::move(command), accounts::roleChangedMessage(user.name, role));
}

} // namespace vesk
