// The key detail and the new-key dialog against the development server with
// its sample data: what the detail shows, what each action sends, and what
// the server holds afterwards (read back by a raw client of its own).

#include "protocol/json.h"
#include "protocol/wait_for.h"
#include "screens/browser/key_detail_state.h"
#include "screens/browser/new_key_state.h"
#include "screens/server_fixture.h"
#include "screens/vesk_studio_app_state.h"
#include "support/devserver_raw_client.h"
#include "support/mounted_screen.h"
#include "widgets/text_prompt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;
using namespace std::chrono_literals;

namespace {

namespace bj = json::bj;

// A server with the sample data, a session of an account on it, and a raw
// client of the administrator to look at (and change) what the server holds.
struct Fixture {
    // Members are destroyed in reverse order of declaration, so the mount, the raw client and the
    // session all go before the server they talk to.
    std::unique_ptr<DevServer> server;
    std::unique_ptr<Session> session;
    // A second connection of its own, opened in the constructor after the session is ready;
    // stored() and put() read and change the server through it, not through the session under
    // test.
    DevServerRawClient raw;
    // The window a detail lives in, with its dialogs and messages, and a
    // view that the states hang from.
    MountedScreen mount{"Item { anchors.fill: parent }", {}, QSize(400, 300)};

    // Starts the server, then connects the session, then the raw client, in that order. Only a
    // user other than "vesk" gets a new account: "bob" as a viewer and any other name as an
    // editor. A failed raw connect ends the whole run rather than failing one test.
    explicit Fixture(const QString &user = QStringLiteral("vesk"), const QString &password = {}) {
        DevServer::Options options;
        // The demo flag loads the sample keys that every test below opens by name, such as user:1,
        // greeting and counter:visits.
        options.demo = true;
        server = startServer(options);
        if (user != u"vesk")
            server->addAccount(user, password, user == u"bob" ? "viewer" : "editor");
        // This grant runs for every fixture, whoever the session's user is, so bob can read
        // "default" whenever aViewerOnlyReads logs in as him.
        server->grantAccess(QStringLiteral("bob"), QStringLiteral("default"),
                            QStringLiteral("read"));
        ConnectRequest request =
            requestTo(server->port(), QStringLiteral("127.0.0.1"), user, password);
        // The connect task's result becomes the session; if it has not joined a workspace, it is
        // moved into "default", the one bob was granted.
        session =
            vesk::waitFor(VeskStudioAppState::connectToServer(request, SessionTimings{1h, 30ms}));
        if (!session->inWorkspace())
            vesk::waitFor(session->switchWorkspace(QStringLiteral("default")));
        if (!raw.connectTo(server->port()))
            qFatal("the raw client could not connect");
        // The greeting is sent once here, so every later api() or exec() call in a test can assume
        // the raw connection is set up.
        raw.hello();
    }

    // Sets the parent, session and key before start(), then waits up to 5000 ms. A key the server
    // lacks retires while still in "loading", which aMissingKeyIsGone relies on. That is why
    // retired() also ends the wait; without it such a key would hit qFatal.
    std::unique_ptr<KeyDetailState> detail(const QString &key) {
        auto state = std::make_unique<KeyDetailState>();
        state->setParent(mount.item());
        state->setSession(session.get());
        state->setKey(key);
        state->start();
        if (!QTest::qWaitFor([&] { return state->phase() != u"loading" || state->retired(); },
                             5000))
            qFatal("the detail never loaded");
        return state;
    }

    // Sends {"op":"get","key":...} over the raw connection and returns the reply object. The tests
    // read its "value", "type", "found" and "ttl" fields.
    bj::object stored(const QString &key) {
        bj::object request;
        request["op"] = "get";
        request["key"] = key.toStdString();
        return raw.api(request);
    }
    // The JSON text goes into the command unquoted after the key, so put("counter:visits", "1")
    // sends the line: put counter:visits 1.
    void put(const QString &key, const char *json) {
        raw.exec(QStringLiteral("put %1 %2").arg(key, QString::fromUtf8(json)));
    }
};

// Serializes with no whitespace so values compare whatever the indentation: the detail's {"a": 1}
// and the server's {"a":1} both become {"a":1}.
QString compact(const bj::value &value) {
    return QString::fromStdString(bj::serialize(value));
}

// Answers the next prompt the detail raises.
void answerPrompt(KeyDetailState *detail, std::optional<QString> answer, bool rename) {
    // The answer is captured by value. A value is submitted, even an empty one, while nullopt
    // releases the prompt, which is how the cancelled rename row behaves.
    auto answerIt = [answer](TextPrompt *prompt) {
        if (answer)
            prompt->submit(*answer);
        else
            prompt->release();
    };
    // A single-shot connection answers only the next prompt of the chosen kind. Using the detail
    // as context ties the connection to its life. It has to exist before the task that raises the
    // prompt starts.
    if (rename)
        QObject::connect(detail, &KeyDetailState::renamePrompted, detail, answerIt,
                         Qt::SingleShotConnection);
    else
        QObject::connect(detail, &KeyDetailState::expiryPrompted, detail, answerIt,
                         Qt::SingleShotConnection);
}

} // namespace

// Lets QTest::addColumn and QFETCH carry std::optional<QString>, which the rename rows need to
// express a cancelled prompt.
Q_DECLARE_METATYPE(std::optional<QString>)

class KeyDetailTest : public QObject {
    Q_OBJECT
private slots:
    // Opens an object key with no expiry and an expiring key, and checks the detail's read-only
    // view of each straight after loading.
    void showsWhatTheServerHolds() {
        Fixture f;
        auto detail = f.detail(QStringLiteral("user:1"));
        QCOMPARE(detail->phase(), QStringLiteral("ready"));
        QCOMPARE(detail->kind(), QStringLiteral("object"));
        // The value is shown pretty-printed, with a newline and two spaces before the first member
        // name.
        QVERIFY(detail->valueText().startsWith(QStringLiteral("{\n  \"")));
        QVERIFY(detail->msgpack());
        QVERIFY(!detail->expires());
        QVERIFY(detail->modifiedText().startsWith(QStringLiteral("Modified 20")));
        QVERIFY(detail->treeSwitchShown());
        QCOMPARE(detail->statusText(), QStringLiteral("Up to date"));
        QVERIFY(!detail->dirty());
        QVERIFY(!detail->canSave());

        auto expiring = f.detail(QStringLiteral("otp:ann"));
        QVERIFY(expiring->expires());
        // The accepted window is ttl in (200, 300]. The prefill must equal ttl written in decimal,
        // so 250 prefills "250".
        QVERIFY(expiring->ttl() > 200 && expiring->ttl() <= 300);
        QCOMPARE(expiring->expiryPrefill(), QString::number(expiring->ttl()));
        // The tree switch is hidden for this key, while user:1 above shows it.
        QVERIFY(!expiring->treeSwitchShown());
    }

    // Each row applies its kinds in order through changeType and expects the text and dirty flag
    // that result. For greeting, string→number keeps the text and is dirty, and number→string ends
    // clean because the text equals the loaded one. For user:1, object→array gives "[]", and
    // array→string stays dirty with "[]", since that differs from the loaded object.
    void kindChanges_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("string to number keeps the text")
            << "greeting" << QStringList{"number"} << "Hello from the VazaRI development server"
            << true;
        QTest::newRow("and back to string is clean again")
            << "greeting" << QStringList{"number", "string"}
            << "Hello from the VazaRI development server" << false;
        QTest::newRow("object to array starts an empty array")
            << "user:1" << QStringList{"array"} << "[]" << true;
        QTest::newRow("then string keeps that text")
            << "user:1" << QStringList{"array", "string"} << "[]" << true;
        QTest::newRow("array to object starts an empty object")
            << "tags:popular" << QStringList{"object"} << "{}" << true;
        QTest::newRow("boolean through null comes back false")
            << "feature:dark_mode" << QStringList{"null", "boolean"} << "false" << true;
        QTest::newRow("the same kind changes nothing")
            << "counter:visits" << QStringList{"number"} << "48213" << false;
    }
    // Whatever the row, statusWarns follows dirty exactly, and revert must put back loadedText and
    // clear dirty.
    void kindChanges() {
        QFETCH(QString, key);
        QFETCH(QStringList, kinds);
        QFETCH(QString, text);
        QFETCH(bool, dirty);
        Fixture f;
        auto detail = f.detail(key);
        for (const QString &kind : kinds)
            detail->changeType(kind);
        QCOMPARE(detail->valueText(), text);
        QCOMPARE(detail->dirty(), dirty);
        QCOMPARE(detail->statusWarns(), dirty);
        QCOMPARE(detail->statusText(),
                 dirty ? QStringLiteral("Unsaved changes") : QStringLiteral("Up to date"));
        detail->revert();
        QVERIFY(!detail->dirty());
        QCOMPARE(detail->valueText(), detail->loadedText());
    }

    // A save sends the converted text, loads the key again and touches.
    void saveStoresTheValue_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // "stored" is the server's compact JSON and "shown" is what the detail displays after the
        // save reloads the key. An object typed on one line comes back indented, and a string
        // keeps its outer spaces inside the quotes.
        QTest::newRow("an object on one line comes back indented")
            << "user:1"
            << "object"
            << R"({"name": "Orvan", "n": [1]})"
            << R"({"name":"Orvan","n":[1]})"
            << "{\n  \"name\": \"Orvan\",\n  \"n\": [\n    1\n  ]\n}";
        QTest::newRow("a string keeps its spaces") << "greeting"
                                                   << "string"
                                                   << "  hi  "
                                                   << R"("  hi  ")"
                                                   << "  hi  ";
        // " 42 " typed while the kind is number is stored as 42 and shown as "42", so number text
        // is trimmed before sending.
        QTest::newRow("a number is sent without its spaces") << "greeting"
                                                             << "number"
                                                             << " 42 "
                                                             << "42"
                                                             << "42";
        // The boolean conversion does not refuse a capital "True": it is stored and shown as
        // false.
        QTest::newRow("a capital True is false") << "feature:dark_mode"
                                                 << "boolean"
                                                 << "True"
                                                 << "false"
                                                 << "false";
    }
    // The flow is changeType, then edited, then save. While the request runs, the detail reports
    // saving, blocks edits and relabels the button. When it finishes, it reports "Saved." and the
    // session revision has risen by exactly one.
    void saveStoresTheValue() {
        QFETCH(QString, key);
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Fixture f;
        auto detail = f.detail(key);
        detail->changeType(kind);
        detail->edited(typed);
        QVERIFY(detail->canSave());
        // Read just before save so the +1 check counts only this save's touch.
        const int revision = f.session->revision();
        QSignalSpy reported(detail.get(), &KeyDetailState::reported);
        detail->save();
        QVERIFY(detail->saving());
        QVERIFY(!detail->canEdit());
        QCOMPARE(detail->saveLabel(), QStringLiteral("Saving..."));
        QVERIFY(reported.wait(5000));
        QCOMPARE(reported.first().at(0).toString(), QStringLiteral("Saved."));
        QVERIFY(!detail->saving());
        QCOMPARE(f.session->revision(), revision + 1);
        QCOMPARE(compact(f.stored(key).at("value")), stored);
        // The stored type must equal the chosen kind, so a kind change is sent along with the
        // value.
        QCOMPARE(json::toQString(f.stored(key).at("type").as_string()), kind);
        QCOMPARE(detail->valueText(), shown);
        QVERIFY(!detail->dirty());
    }

    // An empty message marks a JSON parse failure whose wording varies, so the test checks only
    // the "Invalid JSON: " prefix.
    void formatErrorsSendNothing_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("an empty number") << "counter:visits"
                                         << "number"
                                         << "  "
                                         << "Enter a number.";
        QTest::newRow("an object that is an array") << "user:1"
                                                    << "object"
                                                    << "[1]"
                                                    << "An object is written between { and }.";
        QTest::newRow("a broken array") << "tags:popular"
                                        << "array"
                                        << "[1,"
                                        << "";
    }
    void formatErrorsSendNothing() {
        QFETCH(QString, key);
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        auto detail = f.detail(key);
        // Read through the raw client before the edit, to prove afterwards that the server never
        // received anything.
        const QString before = compact(f.stored(key).at("value"));
        detail->changeType(kind);
        detail->edited(typed);
        detail->save();
        // saving is already false straight after save(), so validation ran at once and no request
        // was started.
        QVERIFY(!detail->saving());
        QVERIFY(detail->hasError());
        if (message.isEmpty())
            QVERIFY(detail->errorText().startsWith(QStringLiteral("Invalid JSON: ")));
        else
            QCOMPARE(detail->errorText(), message);
        // The typed text is left as it was, so the user can correct it.
        QCOMPARE(detail->valueText(), typed);
        QCOMPARE(compact(f.stored(key).at("value")), before);
        // Any edit takes the notice away.
        detail->edited(typed + u' ');
        QVERIFY(!detail->hasError());
    }

    // A server refusal shows its cleaned text and keeps what was typed.
    void refusedSaveKeepsTheText() {
        Fixture f;
        auto detail = f.detail(QStringLiteral("release:date"));
        // The string the server refuses for this key. Its stored value must stay as it was, and
        // the detail stays dirty.
        detail->edited(QStringLiteral("27 October"));
        detail->save();
        QTRY_VERIFY(!detail->saving());
        QVERIFY(detail->hasError());
        // The refusal text is shown without a leading "Error: ".
        QVERIFY(!detail->errorText().startsWith(QStringLiteral("Error: ")));
        QCOMPARE(detail->valueText(), QStringLiteral("27 October"));
        QVERIFY(detail->dirty());
        QCOMPARE(json::toQString(f.stored("release:date").at("value").as_string()),
                 QStringLiteral("2026-10-27"));
    }

    // Unsaved edits are never overwritten by a change made elsewhere; once
    // reverted, the next change reloads.
    void changesElsewhereWaitForUnsavedEdits() {
        Fixture f;
        auto detail = f.detail(QStringLiteral("counter:visits"));
        // Subscribes the session's own client to "*" so the raw client's puts come back to the
        // session; the rise in revision shows that one arrived.
        QVERIFY(vesk::waitFor(f.session->client()->exec(QStringLiteral("subscribe *"))).ok());
        detail->edited(QStringLiteral("7"));
        const int revision = f.session->revision();
        f.put(QStringLiteral("counter:visits"), "1");
        QTRY_VERIFY(f.session->revision() > revision);
        QCOMPARE(detail->valueText(), QStringLiteral("7"));
        // While edits are unsaved, even loadedText keeps the old 48213; the incoming change is not
        // taken in at all.
        QCOMPARE(detail->loadedText(), QStringLiteral("48213"));

        // After revert the detail is clean, so the next put reloads it and shows "2".
        detail->revert();
        f.put(QStringLiteral("counter:visits"), "2");
        QTRY_COMPARE(detail->valueText(), QStringLiteral("2"));
        QVERIFY(!detail->dirty());
    }

    void rename_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("message");
        // An empty newName means no rename may happen, and an empty message means no message may
        // be shown. The name is trimmed, so " greeting:new " renames to "greeting:new".
        QTest::newRow("a new name, trimmed")
            << std::optional<QString>(" greeting:new ") << "greeting:new"
            << "Key renamed.";
        QTest::newRow("the same name sends nothing") << std::optional<QString>("greeting") << ""
                                                     << "";
        QTest::newRow("cancelled sends nothing") << std::optional<QString>() << ""
                                                 << "";
        QTest::newRow("blank sends nothing") << std::optional<QString>("   ") << ""
                                             << "";
        QTest::newRow("a space inside is refused")
            << std::optional<QString>("new name") << ""
            << "A key name cannot contain spaces or backticks.";
        QTest::newRow("a backtick is refused") << std::optional<QString>("a`b") << ""
                                               << "A key name cannot contain spaces or backticks.";
    }
    // renameTask raises the rename prompt, which answerPrompt's connection answers. Whatever the
    // outcome, the message host's text must equal the row's message.
    void rename() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, newName);
        QFETCH(QString, message);
        Fixture f;
        auto detail = f.detail(QStringLiteral("greeting"));
        QSignalSpy renamed(detail.get(), &KeyDetailState::renamed);
        QSignalSpy gone(detail.get(), &KeyDetailState::gone);
        QSignalSpy shown(f.mount.messages(), &MessageHost::changed);
        answerPrompt(detail.get(), answer, true);
        vesk::waitFor(detail->renameTask());
        QCOMPARE(f.mount.messages()->text(), message);
        // The rows that send nothing must leave the detail active and "greeting" still on the
        // server.
        if (newName.isEmpty()) {
            QCOMPARE(renamed.size(), 0);
            QVERIFY(!detail->retired());
            QVERIFY(bj::value_to<bool>(f.stored("greeting").at("found")));
            return;
        }
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(renamed.first().at(0).toString(), newName);
        // A successful rename retires the detail: the old name is gone from the server and the new
        // one exists.
        QVERIFY(detail->retired());
        QVERIFY(!bj::value_to<bool>(f.stored("greeting").at("found")));
        QVERIFY(bj::value_to<bool>(f.stored(newName).at("found")));
        // The touch that follows neither reloads the old name nor reports it
        // gone.
        QTRY_VERIFY(f.session->client()->pendingCount() == 0);
        QCOMPARE(gone.size(), 0);
    }

    void expiry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("expires");
        // 3600 is reported as "Expires in 1h 0m.", while an empty answer and "0" both remove the
        // expiry.
        QTest::newRow("an hour") << "3600"
                                 << "Expires in 1h 0m." << true;
        QTest::newRow("nothing never expires") << ""
                                               << "This key no longer expires." << false;
        QTest::newRow("zero never expires") << "0"
                                            << "This key no longer expires." << false;
    }
    // The expiry writes back the stored value, not the edits, and the reload
    // that follows replaces them.
    void expiry() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, expires);
        Fixture f;
        auto detail = f.detail(QStringLiteral("session:91bc"));
        QVERIFY(detail->expires());
        // The compact stored value is taken before the unsaved edit below, to show that the expiry
        // writes back this value and not the edit.
        const QString stored = compact(f.stored("session:91bc").at("value"));
        detail->edited(QStringLiteral("{\"edited\": true}"));
        // The QString converts to a set optional, so the prompt is always submitted, even with the
        // empty row.
        answerPrompt(detail.get(), typed, false);
        vesk::waitFor(detail->expiryTask());
        QCOMPARE(f.mount.messages()->text(), message);
        const bj::object after = f.stored("session:91bc");
        QCOMPARE(compact(after.at("value")), stored);
        // The server reply has a "ttl" field only when the key still expires.
        QCOMPARE(after.contains("ttl"), expires);
        QCOMPARE(detail->expires(), expires);
        // The reload after the expiry change discards the edit: the detail is clean and its text
        // no longer holds "edited".
        QVERIFY(!detail->dirty());
        QVERIFY(!detail->valueText().contains(QStringLiteral("edited")));
    }

    void deleteAsksFirst() {
        Fixture f;
        auto detail = f.detail(QStringLiteral("greeting"));
        QSignalSpy gone(detail.get(), &KeyDetailState::gone);
        QSignalSpy asked(f.mount.dialogs(), &DialogHost::asked);

        // No: nothing is sent.
        // The question may be asked at once, before any wait.
        detail->deleteKey();
        // QTRY allows the question to arrive either at once or after the event loop runs.
        QTRY_COMPARE(asked.size(), 1);
        // takeFirst empties the spy, so the second deleteKey can again expect exactly one
        // question.
        auto *question = asked.takeFirst().at(0).value<Question *>();
        QCOMPARE(question->title(), QStringLiteral("Delete this key?"));
        QCOMPARE(
            question->message(),
            QStringLiteral("\"greeting\" and its value will be removed. This cannot be undone."));
        QCOMPARE(question->confirmLabel(), QStringLiteral("Delete"));
        question->answer(false);
        // Waits until the refused question has closed, so the second deleteKey opens a fresh one.
        QTRY_VERIFY(f.mount.dialogs()->openQuestions() == 0);
        QVERIFY(bj::value_to<bool>(f.stored("greeting").at("found")));

        const int revision = f.session->revision();
        detail->deleteKey();
        QTRY_COMPARE(asked.size(), 1);
        asked.takeFirst().at(0).value<Question *>()->answer(true);
        QVERIFY(gone.wait(5000));
        QCOMPARE(f.mount.messages()->text(), QStringLiteral("Key deleted."));
        // A confirmed delete touches once, reports "Key deleted." and emits gone exactly once.
        QCOMPARE(f.session->revision(), revision + 1);
        QVERIFY(!bj::value_to<bool>(f.stored("greeting").at("found")));
        QCOMPARE(gone.size(), 1);
    }

    void aMissingKeyIsGone() {
        Fixture f;
        auto detail = f.detail(QStringLiteral("no:such:key"));
        // The detail never leaves "loading"; retiring is the only sign that the key is absent.
        QVERIFY(detail->retired());
        QCOMPARE(detail->phase(), QStringLiteral("loading"));
    }

    // A viewer reads, copies and switches to the tree, and changes nothing.
    void aViewerOnlyReads() {
        // The fixture gives "bob" the viewer role, so the session cannot write.
        Fixture f(QStringLiteral("bob"), QStringLiteral("bob-demo-2911"));
        QVERIFY(!f.session->canWrite());
        auto detail = f.detail(QStringLiteral("user:2"));
        QCOMPARE(detail->statusText(), QStringLiteral("Read-only: you cannot modify this value."));
        QVERIFY(!detail->canEdit());
        detail->changeType(QStringLiteral("string"));
        // changeType does nothing for a viewer: the kind stays "object".
        QCOMPARE(detail->kind(), QStringLiteral("object"));
        detail->setTreeView(true);
        QVERIFY(detail->showsTree());
        detail->copyValue();
        // Copying puts exactly the displayed value text on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), detail->valueText());
        QCOMPARE(f.mount.messages()->text(), QStringLiteral("Value copied."));
        QSignalSpy asked(f.mount.dialogs(), &DialogHost::asked);
        detail->deleteKey();
        detail->rename();
        detail->expiry();
        // Delete, rename and expiry all return without asking the dialog host any question.
        QCOMPARE(asked.size(), 0);
    }

    void newKey_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        // The name is trimmed before use. An empty error means the key must be created, with the
        // compact "stored" value, and with a ttl only when an expiry was typed.
        QTest::newRow("a string without expiry") << " note:1 "
                                                 << "string"
                                                 << "hello"
                                                 << ""
                                                 << ""
                                                 << R"("hello")";
        QTest::newRow("an object that expires") << "obj:1"
                                                << "object"
                                                << R"({"a": 1})"
                                                << "120"
                                                << ""
                                                << R"({"a":1})";
        QTest::newRow("no name, whatever the kind") << "  "
                                                    << "object"
                                                    << "{}"
                                                    << ""
                                                    << "Give the key a name."
                                                    << "";
        QTest::newRow("a number needs one") << "n:1"
                                            << "number"
                                            << ""
                                            << ""
                                            << "Enter a number."
                                            << "";
        // An existing name fails with this exact lowercase text and creates nothing.
        QTest::newRow("a name that exists is refused") << "greeting"
                                                       << "string"
                                                       << "x"
                                                       << ""
                                                       << "the key \"greeting\" already exists"
                                                       << "";
    }
    // Each row sets the name, then the kind, then the value and the expiry, in that order.
    // Choosing the kind after the value would replace the value with the kind's starting text.
    void newKey() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expiry);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        Fixture f;
        NewKeyState dialog;
        dialog.setSession(f.session.get());
        // The dialog offers ten kinds to choose from.
        QCOMPARE(dialog.kinds().size(), 10);
        dialog.setName(name);
        dialog.chooseKind(kind);
        dialog.setValueText(value);
        dialog.setExpiryText(expiry);
        const std::optional<QString> created = vesk::waitFor(dialog.createTask());
        QVERIFY(!dialog.creating());
        QCOMPARE(dialog.errorText(), error);
        // On failure the task yields nullopt, and every field keeps its typed text; the name is
        // not trimmed.
        if (!error.isEmpty()) {
            QVERIFY(!created);
            QCOMPARE(dialog.name(), name);
            QCOMPARE(dialog.valueText(), value);
            QCOMPARE(dialog.expiryText(), expiry);
            return;
        }
        QCOMPARE(created, name.trimmed());
        const bj::object held = f.stored(name.trimmed());
        QCOMPARE(compact(held.at("value")), stored);
        QCOMPARE(held.contains("ttl"), !expiry.isEmpty());
    }

    // Each kind chosen replaces the value text with its starting value, whatever was typed: "[]"
    // for array, empty for string, "true" for boolean and "{}" for object.
    void newKeyChipsResetTheValue() {
        Fixture f;
        NewKeyState dialog;
        dialog.setSession(f.session.get());
        dialog.setValueText(QStringLiteral("typed"));
        dialog.chooseKind(QStringLiteral("array"));
        QCOMPARE(dialog.valueText(), QStringLiteral("[]"));
        dialog.chooseKind(QStringLiteral("string"));
        QCOMPARE(dialog.valueText(), QString());
        dialog.chooseKind(QStringLiteral("boolean"));
        QCOMPARE(dialog.valueText(), QStringLiteral("true"));
        dialog.chooseKind(QStringLiteral("object"));
        QCOMPARE(dialog.valueText(), QStringLiteral("{}"));
    }
};

int main(int argc, char *argv[]) {
    // A QGuiApplication is needed for the clipboard that aViewerOnlyReads reads.
    QGuiApplication app(argc, argv);
    // The application is prepared before qExec, which runs each private slot in turn and feeds
    // every test from its _data rows.
    prepareApplication(app);
    KeyDetailTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "key_detail_test.moc"
