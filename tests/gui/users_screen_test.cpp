// The users screen as it runs: the real views in the home shell, signed in to
// development servers (run as child processes) as their administrator. Every
// action goes through the screen's controls and dialogs, and the account list
// is then read back from the server over a connection of its own. Also: what
// the signed-in user may not do to their own or the built-in account, refused
// commands, a version 1 server, a failed load, the keyboard, what a screen
// reader hears, and a password that leaves no trace once it was set.

#include "gui_support.h"
#include "protocol/wait_for.h"
#include "screens/console/console_screen_state.h"
#include "screens/shell/home_shell_state.h"
#include "screens/users/user_account.h"
#include "screens/users/users_model.h"
#include "screens/users/users_screen_state.h"
#include "support/accessibility_walker.h"
#include "support/devserver_process.h"
#include "widgets/dialog_host.h"
#include "widgets/message_host.h"

#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>

using namespace vesk;
using namespace vesk::test;

namespace {

// A value of the text field's EchoMode enum, read from the field itself.
int echoModeValue(const QQuickItem *field, const char *key) {
    // Looks the enum up by name on the field's own meta-object instead of hard-coding its numeric
    // values; QMetaEnum::keyToValue gives -1 for a key it does not know.
    const QMetaObject *meta = field->metaObject();
    return meta->enumerator(meta->indexOfEnumerator("EchoMode")).keyToValue(key);
}

std::unique_ptr<Session> connectTo(quint16 port, const QString &user = QStringLiteral("vesk"),
                                   const QString &password = {}) {
    ConnectRequest request{QStringLiteral("127.0.0.1"), port, user, password, false, {}};
    return vesk::waitFor(VeskStudioAppState::connectToServer(request));
}

// The accounts as the server lists them now, read over a connection of the
// test's own.
QList<User> serverAccounts(quint16 port) {
    // A fresh session is opened on each call and dropped on return, so the result shows what the
    // server holds and not what the screen has cached.
    std::unique_ptr<Session> reader = connectTo(port);
    // The raw "users" request goes through the client's API call, and readUsers turns the reply
    // into User values.
    json::bj::object request{{"op", "users"}};
    return readUsers(vesk::waitFor(reader->client()->api(std::move(request))));
}

// Linear search over a fresh listing; nullopt means the server has no such account, which is how
// the tests confirm a deletion.
std::optional<User> serverAccount(quint16 port, const QString &name) {
    for (const User &u : serverAccounts(port))
        if (u.name == name)
            return u;
    return std::nullopt;
}

// Keeps the server's order, so the tests can compare the first names and the whole list before and
// after.
QStringList namesOf(const QList<User> &users) {
    QStringList names;
    for (const User &u : users)
        names << u.name;
    return names;
}

// Renders the grants in their iteration order as "scope=access" joined by commas, for example
// "default=read,travel.flights=read"; an absent user gives an empty string.
QString grantsOf(const std::optional<User> &user) {
    QStringList grants;
    if (user)
        for (const auto &[scope, access] : user->grants)
            grants << scope + u'=' + access;
    return grants.join(u',');
}

// Whether the account signs in with this password.
bool signsIn(quint16 port, const QString &user, const QString &password) {
    // Only a VeskException counts as a refused sign-in; any other exception still propagates. The
    // session is thrown away at once.
    try {
        connectTo(port, user, password);
        return true;
    } catch (const VeskException &) {
        return false;
    }
}

// Everything the program wrote through Qt's logging while installed.
class LogCapture {
public:
    // The list is cleared first so that an earlier capture leaves nothing behind; the handler is a
    // lambda without captures so that it can convert to the function pointer Qt expects.
    LogCapture() {
        lines().clear();
        // While this handler is installed, messages only go into the list and are not passed on to
        // the previous handler.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                               const QString &message) { lines() << message; });
    }
    // Restores whichever handler was installed before, so the capture ends with the test's scope.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // The list is a function-local static that every instance shares, because the capture-free
    // handler cannot reach a member.
    static QStringList &lines() {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler m_previous;
};

// Flattens a property value into searchable text: strings as they are, lists and map values
// recursively, joined by newlines. Map keys are not searched, and any other type gives an empty
// string, so it can never match.
QString textOf(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(u'\n');
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &v : value.toList())
            parts << textOf(v);
        return parts.join(u'\n');
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        for (const QVariant &v : value.toMap())
            parts << textOf(v);
        return parts.join(u'\n');
    }
    default:
        return {};
    }
}

// Every text the window's views and states hold: their text properties
// (fields, messages, labels) and the rows of their list models (output,
// activity, cards), with where each was found.
QStringList textsHolding(const AppWindow &w, const QString &needle) {
    QStringList found;
    // Every property of every object under the scene is read, not only those that hold text;
    // textOf leaves out everything that is not text.
    for (QObject *o : everythingUnder(w.scene())) {
        const QMetaObject *meta = o->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (textOf(p.read(o)).contains(needle))
                found << QString::fromUtf8(meta->className()) + u'.' + QString::fromUtf8(p.name());
        }
        auto *model = qobject_cast<QAbstractItemModel *>(o);
        if (!model)
            continue;
        // Only column 0 of each row is read, once for every role the model declares; a hit is
        // reported once per matching role as "ClassName row".
        const QList<int> roles = model->roleNames().keys();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int role : roles)
                if (textOf(model->data(model->index(row, 0), role)).contains(needle))
                    found << QString::fromUtf8(meta->className()) + QStringLiteral(" row");
    }
    return found;
}

// Every file of the preferences folder that holds the text.
QStringList storedFilesHolding(const QString &needle) {
    // The preferences file is opened only to learn its folder; every file in that folder and its
    // subfolders is then searched as raw bytes for the UTF-8 form of the text.
    QStringList found;
    auto settings = Preferences::open();
    QFileInfo file(settings->fileName());
    QDirIterator it(file.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is skipped instead of failing the search.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle.toUtf8()))
            found << f.fileName();
    }
    return found;
}

} // namespace

class UsersScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> m_server;

    // Signs in and opens the users screen, its list loaded.
    static Session *openUsers(AppWindow &w, quint16 port, const QString &user = "vesk",
                              const QString &password = {}) {
        // Signs in directly rather than through the connect screen; the raw pointer is taken
        // before the session moves into the app.
        std::unique_ptr<Session> session = connectTo(port, user, password);
        Session *shown = session.get();
        w.app()->attach(std::move(session));
        // qFatal aborts the run, because QVERIFY cannot be used in a helper that returns a value.
        if (!QTest::qWaitFor([&] { return named<HomeShellState>(w, "homeShellState"); }, 5000))
            qFatal("the home shell did not appear");
        // Navigates through the shell state instead of a click, so the test does not depend on
        // where the navigation button sits.
        named<HomeShellState>(w, "homeShellState")->go("users");
        if (!QTest::qWaitFor(
                [&] {
                    UsersScreenState *s = state(w);
                    // Both the state's body and the visible list are required, so the list has
                    // loaded and is also on screen.
                    return s && s->body() == UsersScreenState::Body::List && w.shows("userList");
                },
                5000))
            qFatal("the users screen did not load");
        return shown;
    }

    static UsersScreenState *state(const AppWindow &w) {
        // May return null, for example before the users screen has been opened.
        return named<UsersScreenState>(w, "usersState");
    }

    static QQuickItem *card(const AppWindow &w, const QString &name) {
        QQuickItem *found = nullptr;
        // Waits up to 5 seconds and then returns null instead of failing, which lets a caller
        // check for a card's absence; static_cast<void> discards the wait's result.
        static_cast<void>(
            QTest::qWaitFor([&] { return (found = w.item("userCard_" + name)) != nullptr; }, 5000));
        return found;
    }

    static QQuickItem *inCard(const AppWindow &w, const QString &name, const QString &control) {
        QQuickItem *c = card(w, name);
        // Null when either the card or the named control is missing.
        return c ? named<QQuickItem>(c, control) : nullptr;
    }

    static QString shownMessage(const AppWindow &w) {
        auto *host = MessageHost::forWindow(w.window());
        // Empty when there is no message host or nothing is shown, so comparing with the expected
        // text fails with a visible difference.
        return host && host->shown() ? host->text() : QString();
    }

    // Waits for the end of the action the last control started.
    static bool finished(QSignalSpy &spy) { return !spy.isEmpty() || spy.wait(10000); }

    // Chooses a line of an open popup menu by its objectName.
    static void choose(const AppWindow &w, const QString &entry) {
        QQuickItem *line = nullptr;
        // A menu entry can exist before it is visible; on timeout QVERIFY returns from this helper
        // and the click is skipped.
        QVERIFY(QTest::qWaitFor([&] { return (line = w.item(entry)) && line->isVisible(); }, 3000));
        w.click(line);
    }

private slots:
    void initTestCase() {
        actAsScreenReader();
        // One server process serves every test, with an extra administrator "root2"; accounts one
        // test creates or changes remain on it for the tests that run later.
        m_server = startDemoServerProcess({"--account", "root2:admin:root2-pw"});
    }

    void init() { clearPreferences(); }

    // --- The list ----------------------------------------------------------

    void listsTheSampleAccounts() {
        AppWindow w;
        openUsers(w, m_server->port());
        UsersScreenState *users = state(w);
        // Only the first three names are compared, since other accounts such as root2 follow them.
        QCOMPARE(namesOf(*users->accounts()).mid(0, 3), QStringList({"vesk", "ann", "bob"}));
        QCOMPARE(users->subtitle(),
                 QStringLiteral("%1 accounts on this server").arg(users->accounts()->size()));
        QVERIFY(w.shows("authOffNotice"));
        QCOMPARE(named<QQuickItem>(w, "authOffNotice")->property("text").toString(),
                 UsersScreenState::authOffText());

        // The built-in account seen by itself: "you" and "built-in", a role
        // that cannot change, a delete button that explains why not.
        QQuickItem *vesk = card(w, "vesk");
        QVERIFY(vesk);
        QCOMPARE(named<QQuickItem>(vesk, "rolePicker")->isEnabled(), false);
        QQuickItem *remove = named<QQuickItem>(vesk, "deleteButton");
        QCOMPARE(remove->isEnabled(), false);
        QCOMPARE(remove->property("tip").toString(),
                 QStringLiteral("The built-in account cannot be deleted"));
        QVERIFY(named<QQuickItem>(vesk, "passwordButton")->isEnabled());
        QVERIFY(!named<QQuickItem>(vesk, "grantButton")->isVisible());
        QVERIFY(!named<QQuickItem>(vesk, "defaultPicker")->isVisible());

        // ann on a version 2 server: her grants in order, the default noted.
        QQuickItem *ann = card(w, "ann");
        QVERIFY(named<QQuickItem>(ann, "rolePicker")->isEnabled());
        QVERIFY(named<QQuickItem>(ann, "deleteButton")->isEnabled());
        QVERIFY(named<QQuickItem>(ann, "grantButton")->isVisible());
        QVERIFY(named<QQuickItem>(ann, "defaultPicker")->isVisible());
        // ann's grant on the default workspace is shown as a chip with the "default" note.
        QQuickItem *home = named<QQuickItem>(ann, "access_default");
        QVERIFY(home);
        QCOMPARE(home->property("note").toString(), QStringLiteral("default"));
    }

    void aCardIsNamedByItsAccount() {
        AppWindow w;
        openUsers(w, m_server->port());
        QAccessibleInterface *ann = QAccessible::queryAccessibleInterface(card(w, "ann"));
        QVERIFY(ann);
        // A card's accessible name is the account name alone; the role and the flags go into the
        // description.
        QCOMPARE(ann->text(QAccessible::Name), QStringLiteral("ann"));
        QCOMPARE(ann->text(QAccessible::Description), QStringLiteral("editor"));
        QAccessibleInterface *vesk = QAccessible::queryAccessibleInterface(card(w, "vesk"));
        QCOMPARE(vesk->text(QAccessible::Description),
                 QStringLiteral("admin, you, built-in, no password"));
        // Every control and text of the screen reaches a screen reader.
        const QStringList problems = accessibilityProblems(w.item("usersScreen"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The lines of a card take what its avatar and controls leave, but never
    // less than "Lands in" and its button: in a narrow window the controls
    // move on past the card's edge rather than over the picker.
    void aNarrowCardKeepsItsPickerWhole_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("controlsAtTheEdge");
        QTest::newRow("a wide window: the controls at the card's right edge") << 1360 << true;
        QTest::newRow("a narrow window: the controls past the edge") << 700 << false;
    }

    void aNarrowCardKeepsItsPickerWhole() {
        QFETCH(int, windowWidth);
        QFETCH(bool, controlsAtTheEdge);
        AppWindow w;
        // The window is resized before the screen opens, so the cards are laid out at the width
        // under test.
        w.window()->resize(windowWidth, 840);
        openUsers(w, m_server->port());
        QQuickItem *ann = card(w, "ann");
        QVERIFY(ann);
        QQuickItem *picker = named<QQuickItem>(ann, "defaultPicker");
        QQuickItem *role = named<QQuickItem>(ann, "rolePicker");
        QQuickItem *remove = named<QQuickItem>(ann, "deleteButton");
        // Positions are mapped into the card's coordinates, so left and right are measured from
        // the card's own edge.
        const auto left = [&](QQuickItem *i) { return ann->mapFromItem(i, QPointF()).x(); };
        const auto right = [&](QQuickItem *i) { return left(i) + i->width(); };
        // The card's content is inset 18 pixels from its edges, the
        // controls 14 from the lines.
        QTRY_COMPARE(right(remove) == ann->width() - 18, controlsAtTheEdge);
        QCOMPARE(right(remove) > ann->width() - 18, !controlsAtTheEdge);
        // The role picker must start at least 14 pixels after the default picker ends: if the
        // picker ended at 400, the role picker would start at 414 or later.
        QVERIFY(left(role) >= right(picker) + 14);
    }

    void aFailedLoadShowsItsMessage() {
        // An editor may not list accounts: the state shows the server's
        // refusal without its "permission denied: ".
        std::unique_ptr<Session> ann = connectTo(m_server->port(), "ann", "ann-demo-2911");
        // The state is used without any view, fed only a session, so the load error is checked
        // apart from the screen.
        UsersScreenState users;
        users.setSession(ann.get());
        QTRY_VERIFY_WITH_TIMEOUT(!users.loading(), 5000);
        QCOMPARE(users.body(), UsersScreenState::Body::Error);
        QVERIFY(!users.error().isEmpty());
        QVERIFY(!users.error().startsWith(u"permission denied"));
        // After an error the state holds no accounts at all, not an empty list.
        QVERIFY(!users.accounts());
    }

    // --- Commands ------------------------------------------------------------

    void createsAnAccount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("an editor needs a grant on version 2")
            << "eve"
            << "editor"
            << "eve-pw-1"
            << "User \"eve\" created. It reaches no workspace until you grant it one.";
        QTest::newRow("an administrator reaches everything") << "ops.admin"
                                                             << "admin"
                                                             << "say \"hi\""
                                                             << "User \"ops.admin\" created.";
    }
    void createsAnAccount() {
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(QString, message);
        AppWindow w;
        openUsers(w, m_server->port());
        // The finished signal's first argument tells whether the action succeeded.
        QSignalSpy done(state(w), &UsersScreenState::finished);

        w.click("newUserButton");
        QTRY_VERIFY(w.dialog("userDialog"));
        // The name field has the focus; spaces around the name are dropped.
        QTRY_VERIFY(w.item("userNameField")->hasActiveFocus());
        // The name is padded with spaces; the server account is then found under the trimmed name,
        // which shows that the spaces were dropped.
        w.type("userNameField", "  " + name + " ");
        w.type("userPasswordField", password);
        w.click(w.dialogItem("userDialog", "roleRow_" + role));
        // Enter in the password field submits the dialog just as the confirm button would.
        w.pressEnterIn("userPasswordField");

        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QTRY_VERIFY(!w.dialog("userDialog"));
        QCOMPARE(shownMessage(w), message);
        const std::optional<User> created = serverAccount(m_server->port(), name);
        QVERIFY(created);
        QCOMPARE(created->role, role);
        // Signing in as the new account proves the exact password was stored.
        QVERIFY(signsIn(m_server->port(), name, password));
        QVERIFY(card(w, name));
    }

    void theNewUserDialogChecksBeforeItCloses() {
        AppWindow w;
        openUsers(w, m_server->port());
        const QStringList before = namesOf(serverAccounts(m_server->port()));
        w.click("newUserButton");
        QTRY_VERIFY(w.dialog("userDialog"));
        // The space in the name is refused before anything is sent: the dialog is checked at once
        // after the click, while it is still open.
        w.type("userNameField", "ann lee");
        w.type("userPasswordField", "pw");
        w.click(w.dialogItem("userDialog", "confirmButton"));
        QVERIFY(w.dialog("userDialog"));
        QTRY_VERIFY(w.shows("userDialogProblem"));
        QCOMPARE(w.item("userDialogProblem")->property("text").toString(),
                 QStringLiteral("A user name is made of letters, digits, \"_\", \"-\" and \".\"."));

        w.type("userNameField", "quotes");
        // Both kinds of quote in one password are refused with their own message.
        w.type("userPasswordField", "a\"b'c");
        w.pressEnterIn("userPasswordField");
        QCOMPARE(w.item("userDialogProblem")->property("text").toString(),
                 QStringLiteral("A password cannot contain both \" and ' characters."));

        // Escape cancels: nothing is created.
        QSignalSpy done(state(w), &UsersScreenState::finished);
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        QTRY_VERIFY(!w.dialog("userDialog"));
        // The server's account list is the same as before the dialog was opened.
        QCOMPARE(namesOf(serverAccounts(m_server->port())), before);
    }

    void aRefusedCommandIsShownAndNothingReloads() {
        AppWindow w;
        openUsers(w, m_server->port());
        QSignalSpy done(state(w), &UsersScreenState::finished);
        w.click("newUserButton");
        QTRY_VERIFY(w.dialog("userDialog"));
        w.type("userNameField", "ann");
        w.type("userPasswordField", "whatever-1");
        // "ann" already exists, so the server refuses the command, and its own text is shown as an
        // error message.
        w.pressEnterIn("userPasswordField");
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        QCOMPARE(shownMessage(w), QStringLiteral("the user \"ann\" already exists"));
        QVERIFY(MessageHost::forWindow(w.window())->error());
        // ann can still sign in with her demo password, so the refused command changed nothing.
        QVERIFY(signsIn(m_server->port(), "ann", "ann-demo-2911"));
    }

    void setsAPasswordThatLeavesNoTrace() {
        // Installed first, so every message logged while the password goes through the screens is
        // captured.
        LogCapture log;
        // The secret holds a single apostrophe, the one kind of quote a password may contain.
        const QString secret = QStringLiteral("Zq7-unique-pass'word");
        AppWindow w;
        openUsers(w, m_server->port());
        // The console exists too, with its history.
        named<HomeShellState>(w, "homeShellState")->go("console");
        named<HomeShellState>(w, "homeShellState")->go("users");
        QSignalSpy done(state(w), &UsersScreenState::finished);

        w.click(inCard(w, "bob", "passwordButton"));
        QTRY_VERIFY(w.dialog("passwordDialog"));
        QTRY_VERIFY(w.item("newPasswordField")->hasActiveFocus());
        w.type("newPasswordField", secret);
        // The show/hide control shows what was typed, and hides it again.
        QQuickItem *field = w.item("newPasswordField");
        // The field starts hidden, is shown by the toggle, and is hidden again before the dialog
        // is submitted.
        QCOMPARE(field->property("echoMode").toInt(), echoModeValue(field, "Password"));
        w.click(w.dialogItem("passwordDialog", "showPasswordButton"));
        QCOMPARE(field->property("echoMode").toInt(), echoModeValue(field, "Normal"));
        w.click(w.dialogItem("passwordDialog", "showPasswordButton"));
        w.pressEnterIn("newPasswordField");

        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("Password of \"bob\" changed."));
        QVERIFY(signsIn(m_server->port(), "bob", secret));
        QTRY_VERIFY(!w.dialog("passwordDialog"));

        // Once the dialog has gone, the password is nowhere: not in the
        // views and states of the window, not in the activity feed or a
        // message, not in the stored preferences, not in the log.
        QTRY_COMPARE(textsHolding(w, secret), QStringList());
        QCOMPARE(storedFilesHolding(secret), QStringList());
        QVERIFY(!log.lines().join(u'\n').contains(secret));
        // The session's activity items are checked by title and by detail.
        for (const ActivityItem &item : w.app()->session()->activity())
            QVERIFY(!item.title.contains(secret) && !item.detail.contains(secret));
        auto *console = named<ConsoleScreenState>(w, "consoleState");
        QVERIFY(console);
        QVERIFY(!console->history().join(u'\n').contains(secret));
    }

    void passwordsThatCannotBeSent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // An empty password and one with both kinds of quote are both refused before sending, and
        // finished reports false.
        QTest::newRow("empty") << ""
                               << "A password cannot be empty.";
        QTest::newRow("both kinds of quote")
            << "a\"b'c"
            << "This text cannot contain both \" and ' characters.";
    }
    void passwordsThatCannotBeSent() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        AppWindow w;
        openUsers(w, m_server->port());
        QSignalSpy done(state(w), &UsersScreenState::finished);
        w.click(inCard(w, "ann", "passwordButton"));
        QTRY_VERIFY(w.dialog("passwordDialog"));
        w.type("newPasswordField", typed);
        w.click(w.dialogItem("passwordDialog", "confirmButton"));
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        // The dialog's problem is reported through the window's message host, not inside the
        // dialog.
        QCOMPARE(UsersScreenTest::shownMessage(w), message);
        // ann's password is unchanged, which proves that nothing was sent.
        QVERIFY(signsIn(m_server->port(), "ann", "ann-demo-2911"));
    }

    void grantsAndRevokesAccess() {
        AppWindow w;
        openUsers(w, m_server->port());
        QSignalSpy done(state(w), &UsersScreenState::finished);
        // bob's grants as the sample server sets them up, before this test adds any.
        QCOMPARE(grantsOf(serverAccount(m_server->port(), "bob")),
                 QStringLiteral("default=read,travel.flights=read"));

        w.click(inCard(w, "bob", "grantButton"));
        QTRY_VERIFY(w.dialog("grantDialog"));
        w.click(w.dialogItem("grantDialog", "scope_travel.*"));
        // A new grant is added after the existing ones, as the expected string below shows.
        w.click(w.dialogItem("grantDialog", "access_write"));
        w.click(w.dialogItem("grantDialog", "confirmButton"));
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("Access granted to \"bob\"."));
        QCOMPARE(grantsOf(serverAccount(m_server->port(), "bob")),
                 QStringLiteral("default=read,travel.flights=read,travel.*=write"));
        // The next dialog is a new one, not this one on its way out.
        QTRY_VERIFY(!w.dialog("grantDialog"));

        // Every workspace: the word all, the scope "*".
        w.click(inCard(w, "bob", "grantButton"));
        QTRY_VERIFY(w.dialog("grantDialog"));
        // No access level is picked, and the grant is stored as read, as the expected "*=read"
        // shows.
        w.click(w.dialogItem("grantDialog", "scope_*"));
        w.click(w.dialogItem("grantDialog", "confirmButton"));
        QVERIFY(finished(done));
        QCOMPARE(grantsOf(serverAccount(m_server->port(), "bob")),
                 QStringLiteral("default=read,travel.flights=read,travel.*=write,*=read"));

        // Removing chips: no question asked. (The closing dialog's overlay
        // takes clicks until it has gone.)
        QTRY_VERIFY(!w.dialog("grantDialog"));
        // The newest chips are removed first; before each removal the test waits for the reload to
        // end and looks the chip up again, since the card's controls may have been rebuilt.
        for (const QString &scope : {QStringLiteral("*"), QStringLiteral("travel.*")}) {
            QQuickItem *chip = nullptr;
            QTRY_VERIFY(!state(w)->loading());
            QTRY_VERIFY((chip = inCard(w, "bob", "access_" + scope)));
            QQuickItem *remove = named<QQuickItem>(chip, "removeAccessButton");
            QVERIFY(remove);
            // The second grant's finished signal was never taken out, so the spy is cleared to
            // make finished() wait for this removal.
            done.clear();
            w.click(remove);
            QVERIFY(finished(done));
            QCOMPARE(done.takeFirst().at(0).toBool(), true);
            QCOMPARE(shownMessage(w), QStringLiteral("Access removed."));
        }
        QCOMPARE(grantsOf(serverAccount(m_server->port(), "bob")),
                 QStringLiteral("default=read,travel.flights=read"));
    }

    void changesARole() {
        AppWindow w;
        openUsers(w, m_server->port());
        QSignalSpy done(state(w), &UsersScreenState::finished);
        w.click(inCard(w, "bob", "rolePicker"));
        choose(w, "roleEntry_editor");
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("\"bob\" is now an editor."));
        // Every change is confirmed on the server and not only in the screen's message.
        QCOMPARE(serverAccount(m_server->port(), "bob")->role, QStringLiteral("editor"));

        w.click(inCard(w, "bob", "rolePicker"));
        choose(w, "roleEntry_viewer");
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("\"bob\" is now a viewer."));
        QCOMPARE(serverAccount(m_server->port(), "bob")->role, QStringLiteral("viewer"));

        // The role it has already: nothing is sent.
        w.click(inCard(w, "bob", "rolePicker"));
        // Choosing the role bob already has reports false, without any command being sent.
        choose(w, "roleEntry_viewer");
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
    }

    void setsAndClearsTheDefaultWorkspace() {
        AppWindow w;
        Session *session = openUsers(w, m_server->port());
        // A workspace literally named "none" is a workspace, not the word
        // that clears.
        vesk::waitFor(session->run("workspace create none"));
        // Reloading the session makes the new workspace show up in the default picker.
        vesk::waitFor(session->load());
        QSignalSpy done(state(w), &UsersScreenState::finished);

        // The picker is opened through its inner button, then an entry is chosen and the action's
        // end awaited.
        const auto pick = [&](const QString &entry) {
            w.click(named<QQuickItem>(inCard(w, "bob", "defaultPicker"), "defaultPickerButton"));
            choose(w, entry);
            QVERIFY(finished(done));
        };
        pick("defaultEntry_none");
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("\"bob\" now lands in \"none\"."));
        QCOMPARE(serverAccount(m_server->port(), "bob")->defaultWorkspace, QStringLiteral("none"));

        // The "No default workspace" entry clears the setting, leaving no value at all, unlike the
        // workspace named "none".
        pick("defaultEntry_No default workspace");
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("\"bob\" has no default workspace any more."));
        QCOMPARE(serverAccount(m_server->port(), "bob")->defaultWorkspace, std::nullopt);

        pick("defaultEntry_default");
        QCOMPARE(serverAccount(m_server->port(), "bob")->defaultWorkspace,
                 QStringLiteral("default"));
        pick("defaultEntry_No default workspace");
        QCOMPARE(serverAccount(m_server->port(), "bob")->defaultWorkspace, std::nullopt);
    }

    void deletesAnAccountAfterAsking() {
        AppWindow w;
        Session *session = openUsers(w, m_server->port());
        // The account is created with a command instead of the dialog, so the state is told to
        // reload.
        vesk::waitFor(session->run("create user gone identified by gone-pw role viewer"));
        state(w)->reload();
        QSignalSpy done(state(w), &UsersScreenState::finished);
        // The new account's card is the last: bring it into sight.
        QTRY_VERIFY(inCard(w, "gone", "deleteButton"));
        // positionViewAtEnd is called on the list view through the meta-object, bringing the last
        // card into view.
        QMetaObject::invokeMethod(w.item("userList"), "positionViewAtEnd");

        // Cancel keeps it.
        w.click(inCard(w, "gone", "deleteButton"));
        QTRY_VERIFY(w.dialog("confirmDialog"));
        w.click(w.dialogItem("confirmDialog", "cancelButton"));
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        QVERIFY(serverAccount(m_server->port(), "gone"));

        w.click(inCard(w, "gone", "deleteButton"));
        QTRY_VERIFY(w.dialog("confirmDialog"));
        QCOMPARE(w.dialog("confirmDialog")->property("question").value<Question *>()->title(),
                 QStringLiteral("Delete gone?"));
        w.click(w.dialogItem("confirmDialog", "confirmButton"));
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("User \"gone\" deleted."));
        QVERIFY(!serverAccount(m_server->port(), "gone"));
        // The card disappears from the list once the account has been deleted.
        QTRY_VERIFY(!w.item("userCard_gone"));
    }

    void theOwnAndTheBuiltInAccountStay_data() {
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("account");
        QTest::newRow("the built-in account signed in as itself") << "vesk"
                                                                  << ""
                                                                  << "vesk";
        QTest::newRow("one's own account") << "root2"
                                           << "root2-pw"
                                           << "root2";
        QTest::newRow("the built-in account, seen by another administrator") << "root2"
                                                                             << "root2-pw"
                                                                             << "vesk";
    }
    void theOwnAndTheBuiltInAccountStay() {
        QFETCH(QString, me);
        QFETCH(QString, password);
        QFETCH(QString, account);
        AppWindow w;
        // Signs in as the row's user; in every row the target account is an administrator.
        openUsers(w, m_server->port(), me, password);
        UsersScreenState *users = state(w);
        QSignalSpy done(users, &UsersScreenState::finished);
        auto *host = DialogHost::forWindow(w.window());

        // Even when asked directly (the controls are disabled), nothing is
        // asked and nothing is sent.
        users->deleteUser(account);
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        QCOMPARE(host->openQuestions(), 0);
        users->changeRole(account, "viewer");
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        const std::optional<User> after = serverAccount(m_server->port(), account);
        QVERIFY(after);
        // The role is still admin on the server, so the changeRole call sent nothing.
        QCOMPARE(after->role, QStringLiteral("admin"));
        QVERIFY(!inCard(w, account, "deleteButton")->isEnabled());
        QVERIFY(!inCard(w, account, "rolePicker")->isEnabled());
    }

    void aVersionOneServer() {
        // A second server process reporting version 1.9, kept only for this test and stopped when
        // it goes out of scope.
        auto old = startDemoServerProcess({"--version", "1.9"});
        AppWindow w;
        openUsers(w, old->port());
        // Personal workspaces, no default picker, no "none yet".
        QQuickItem *ann = card(w, "ann");
        // On this server each account has a personal workspace "u_" plus its name, shown as a chip
        // with the "personal" note.
        QVERIFY(named<QQuickItem>(ann, "access_u_ann"));
        QCOMPARE(named<QQuickItem>(ann, "access_u_ann")->property("note").toString(),
                 QStringLiteral("personal"));
        QVERIFY(!named<QQuickItem>(ann, "defaultPicker")->isVisible());

        QSignalSpy done(state(w), &UsersScreenState::finished);
        w.click("newUserButton");
        QTRY_VERIFY(w.dialog("userDialog"));
        w.type("userNameField", "carl");
        w.type("userPasswordField", "carl-pw");
        w.pressEnterIn("userPasswordField");
        QVERIFY(finished(done));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(shownMessage(w), QStringLiteral("User \"carl\" created."));
        // The new account's home is its personal workspace, "u_carl".
        QCOMPARE(serverAccount(old->port(), "carl")->home, QStringLiteral("u_carl"));
        // The session learnt of the new personal workspace.
        QTRY_VERIFY(std::any_of(w.app()->session()->workspaces().begin(),
                                w.app()->session()->workspaces().end(),
                                [](const WorkspaceInfo &i) { return i.name == "u_carl"; }));
    }

    // --- Keyboard ------------------------------------------------------------

    void theKeyboardReachesACardsControls() {
        AppWindow w;
        openUsers(w, m_server->port());
        QQuickItem *picker = inCard(w, "ann", "rolePicker");
        picker->forceActiveFocus(Qt::TabFocusReason);
        QStringList reached;
        // Four Tabs are pressed and each focused item's name recorded; only the first two are
        // compared, the ones that belong to this card.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(w.window(), Qt::Key_Tab);
            QQuickItem *focused = w.window()->activeFocusItem();
            reached << (focused ? focused->objectName() : QString());
        }
        QCOMPARE(reached.mid(0, 2), (QStringList{"passwordButton", "deleteButton"}));

        // Enter on the role picker opens its menu; Escape closes it.
        picker->forceActiveFocus(Qt::TabFocusReason);
        // Enter on the focused role picker opens its menu instead of moving focus on.
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_VERIFY(w.shows("roleMenu"));
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(!w.shows("roleMenu"));
    }
};

VESK_GUI_TEST_MAIN(UsersScreenTest)
#include "users_screen_test.moc"
