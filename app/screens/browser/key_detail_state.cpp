/*
 * Keeps one key's detail in step with the server. start() records the session's revision and runs
 * loadTask, which goes through fetch to apply; apply splits the "get" reply into its metadata
 * (m_stored) and its value (m_storedValue) and resets the editor text from them. Dirtiness is
 * worked out by comparing the current kind and text with what apply stored, and onText emits
 * changed only when that answer flips. Save, expiry, rename and delete run as coroutines that hold
 * a QPointer to this and a copy of the session, and check both again after every await. Once
 * retired, the detail skips reloads and drops late replies.
 */
#include "screens/browser/key_detail_state.h"

#include "protocol/commands.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "screens/browser/key_requests.h"
#include "screens/browser/key_row.h"
#include "screens/browser/typed_value.h"
#include "screens/session_follow.h"
#include "widgets/dialog_host.h"
#include "widgets/formatting.h"
#include "widgets/guarded.h"
#include "widgets/message_host.h"
#include "widgets/text_prompt.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vesk {

namespace bj = json::bj;

namespace {

// Looks a member up in a reply object and gives nullptr when it is absent, so callers can test
// presence and type in one expression.
const bj::value *member(const bj::object &object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &it->value();
}

// Only a JSON boolean true counts: a missing member, a number or the string "true" all give false.
bool isTrue(const bj::value *value) {
    return value && value->is_bool() && value->get_bool();
}

// A missing or non-string member gives an empty QString, so a reply without "type" yields an empty
// kind.
QString textOf(const bj::value *value) {
    return value && value->is_string() ? json::toQString(value->get_string()) : QString();
}

bool isContainer(const QString &kind) {
    return kind == u"array" || kind == u"object";
}

// The value text after a change of kind: what still fits is kept.
QString textForKind(const QString &kind, const QString &text) {
    // Only the first character after trimming is checked. For example, " True " turned into a
    // boolean gives "false" because the comparison is case-sensitive, "true" stays "true", "[1,2]"
    // into an array is kept, "abc" into an array becomes "[]", and null empties the text.
    const QString trimmed = text.trimmed();
    if (kind == u"boolean")
        return trimmed == u"true" ? QStringLiteral("true") : QStringLiteral("false");
    if (kind == u"array")
        return trimmed.startsWith(u'[') ? text : QStringLiteral("[]");
    if (kind == u"object")
        return trimmed.startsWith(u'{') ? text : QStringLiteral("{}");
    if (kind == u"null")
        return {};
    return text;
}

} // namespace

// onText receives every text change, whether it comes from setText or from the user, while the
// edited connection below reacts only to user edits.
KeyDetailState::KeyDetailState(QObject *parent) : QObject(parent), m_value(new ValueText(this)) {
    connect(m_value, &ValueText::textChanged, this, &KeyDetailState::onText);
    // Any edit takes the error notice away.
    connect(m_value, &ValueText::edited, this, [this] { setError(std::nullopt); });
}

KeyDetailState::~KeyDetailState() = default;

// When followSession returns false, neither signal is emitted.
void KeyDetailState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &KeyDetailState::onSession))
        return;
    emit sessionChanged();
    emit changed();
}

void KeyDetailState::setKey(const QString &key) {
    if (m_key == key)
        return;
    m_key = key;
    emit keyChanged();
}

// Runs at most once and only with a session. Recording the revision before the first load means a
// notification for that same revision does not start a second load.
void KeyDetailState::start() {
    if (m_started || !m_session)
        return;
    m_started = true;
    m_seenRevision = m_session->revision();
    startDetached(loadTask());
}

// changed goes out on every notification, ahead of the checks, because canWrite and kinds read the
// session.
void KeyDetailState::onSession() {
    emit changed();
    if (!m_session || m_retired || !m_started)
        return;
    // Only a moved revision counts. For example, seen 7 and now 7 does nothing, while 8 is
    // recorded and reloads if the detail is clean. The revision is recorded even when the reload
    // is skipped below.
    if (m_session->revision() == m_seenRevision)
        return;
    m_seenRevision = m_session->revision();
    // Unsaved edits are the user's: a change made elsewhere waits until they
    // are saved or reverted.
    if (!dirty() && !m_saving)
        startDetached(loadTask());
}

void KeyDetailState::setText(const QString &text) {
    m_value->setText(text);
}

// Emits changed only when dirtiness flips, so typing further into text that is already dirty emits
// nothing here.
void KeyDetailState::onText() {
    if (dirty() == m_wasDirty)
        return;
    m_wasDirty = dirty();
    emit changed();
}

// A stored reply takes precedence over an earlier failure, so a later successful load turns
// "failed" into "ready".
QString KeyDetailState::phase() const {
    if (m_stored)
        return QStringLiteral("ready");
    return m_firstLoadFailed ? QStringLiteral("failed") : QStringLiteral("loading");
}

QStringList KeyDetailState::kinds() const {
    return m_session ? veskTypesOf(*m_session) : veskTypesOf(false);
}

// Compares against the reply's own "type", so changing the kind and then changing it back clears
// dirtiness. Before any reply, the detail is never dirty.
bool KeyDetailState::dirty() const {
    if (!m_stored)
        return false;
    return m_kind != textOf(member(*m_stored, "type")) || m_value->text() != m_loadedText;
}

bool KeyDetailState::canWrite() const {
    return m_session && m_session->canWrite();
}

QString KeyDetailState::saveLabel() const {
    return m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save");
}

QString KeyDetailState::statusText() const {
    if (!canWrite())
        return QStringLiteral("Read-only: you cannot modify this value.");
    return dirty() ? QStringLiteral("Unsaved changes") : QStringLiteral("Up to date");
}

QString KeyDetailState::modifiedText() const {
    std::optional<double> seconds;
    if (m_stored) {
        // A missing or non-numeric "modified" leaves seconds empty, and formatTime is given the
        // empty optional.
        const bj::value *modified = member(*m_stored, "modified");
        if (modified && modified->is_number())
            seconds = modified->to_number<double>();
    }
    return QStringLiteral("Modified %1").arg(formatTime(seconds));
}

bool KeyDetailState::msgpack() const {
    return m_stored && isTrue(member(*m_stored, "msgpack"));
}

bool KeyDetailState::treeSwitchShown() const {
    return isContainer(m_kind);
}

void KeyDetailState::setTreeView(bool tree) {
    if (m_treeView == tree)
        return;
    m_treeView = tree;
    updateTree();
    emit changed();
}

// While the text still equals the loaded text, the tree shares m_storedValue instead of parsing
// again. Otherwise the text is parsed, and a parse error leaves an empty tree with treeParses
// false. treeChanged is emitted on every call that shows the tree.
void KeyDetailState::updateTree() {
    if (!showsTree()) {
        // Nothing of a tree is kept while the text is on view.
        if (!m_tree.isEmpty()) {
            m_tree = {};
            emit treeChanged();
        }
        return;
    }
    if (m_value->text() == m_loadedText && m_storedValue) {
        m_tree = JsonTreeValue(m_storedValue);
        m_treeParses = true;
    } else {
        try {
            m_tree = JsonTreeValue(json::parse(m_value->text().toUtf8()));
            m_treeParses = true;
        } catch (const VeskException &) {
            m_tree = {};
            m_treeParses = false;
        }
    }
    emit treeChanged();
}

// Without a ttl the dialog starts empty, and secondsOf reads empty text as 0.
QString KeyDetailState::expiryPrefill() const {
    return m_ttl ? QString::number(*m_ttl) : QString();
}

void KeyDetailState::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit changed();
}

void KeyDetailState::setSaving(bool saving) {
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit changed();
}

void KeyDetailState::retire() {
    m_retired = true;
}

void KeyDetailState::report(const QString &text, bool error) {
    showMessage(this, text, error);
    emit reported(text, error);
}

bool KeyDetailState::apply(bj::object reply) {
    // Any reply without "found": true, including one missing that member, retires the detail and
    // emits gone.
    if (!isTrue(member(reply, "found"))) {
        retire();
        emit gone();
        return false;
    }
    // The value is kept on its own, moved rather than copied: it may be
    // megabytes.
    bj::value value;
    if (const auto it = reply.find("value"); it != reply.end()) {
        value = std::move(it->value());
        reply.erase(it);
    }
    // Without a "value" member, the stored value is a default-constructed bj::value.
    m_storedValue = std::make_shared<const bj::value>(std::move(value));
    m_stored = std::move(reply);
    m_loadedAt = QDateTime::currentDateTime();
    // m_loadedAt is stamped with the same reply, so ttl counts down from that moment.
    m_ttl = wholeNumber(member(*m_stored, "ttl"));
    m_kind = textOf(member(*m_stored, "type"));
    m_loadedText = valueToText(m_kind, *m_storedValue);
    m_error.reset();
    // setText runs before m_wasDirty is reset, so any onText it triggers compares against the old
    // flag. The flag is then set from the fresh text, which matches the reply and is therefore
    // clean.
    setText(m_loadedText);
    m_wasDirty = dirty();
    updateTree();
    emit changed();
    return true;
}

// The session is copied into a QPointer before the await, because afterwards both this and the
// session may be gone. Only self is used after the await, and a retired detail drops the reply and
// returns false.
QCoro::Task<bool> KeyDetailState::fetch() {
    QPointer<KeyDetailState> self(this);
    const QPointer<Session> session = m_session;
    if (!session)
        throw notConnected();
    bj::object request = keys::get(m_key);
    bj::object reply = co_await session->client()->api(std::move(request));
    if (!self || self->m_retired)
        co_return false;
    co_return self->apply(std::move(reply));
}

// Only failures are handled here, since a success has already gone through apply. A failure before
// any reply makes phase "failed"; a later failure keeps the shown value and only sets the error.
QCoro::Task<void> KeyDetailState::loadTask() {
    if (m_retired)
        co_return;
    QPointer<KeyDetailState> self(this);
    std::optional<QString> failure;
    try {
        co_await fetch();
    } catch (const VeskException &e) {
        failure = e.message();
    }
    if (!self || !failure || self->m_retired)
        co_return;
    if (!self->m_stored)
        self->m_firstLoadFailed = true;
    self->setError(cleanError(*failure));
    emit self->changed();
}

// Converts the text for the current kind first, and a format error is shown without sending
// anything. Otherwise it sends a put, fetches again so the shown value is what the server now
// holds, and only then touches the session.
QCoro::Task<void> KeyDetailState::saveTask() {
    if (m_saving || !m_stored || m_retired || !canWrite())
        co_return;
    bj::value value;
    try {
        value = textToValue(m_kind, m_value->text());
    } catch (const ValueFormatError &e) {
        setError(e.message());
        co_return;
    }
    QPointer<KeyDetailState> self(this);
    const QPointer<Session> session = m_session;
    setError(std::nullopt);
    setSaving(true);
    std::optional<QString> failure;
    bool found = false;
    try {
        bj::object request = keys::save(m_key, m_kind, std::move(value));
        co_await session->client()->api(std::move(request));
        // If the state died while the put ran, found stays false, so the session is not touched
        // and no message is shown.
        if (self)
            found = co_await self->fetch();
        if (session && found)
            session->touch();
    } catch (const VeskException &e) {
        failure = cleanError(e.message());
    }
    if (!self)
        co_return;
    // Reached on both success and failure whenever self still exists, so the Save button always
    // comes back.
    self->setSaving(false);
    if (failure)
        self->setError(*failure);
    else if (found)
        self->report(QStringLiteral("Saved."), false);
}

// Restores the kind and text from the stored reply without asking the server. The error is cleared
// directly, and the single changed at the end covers it.
void KeyDetailState::revert() {
    if (!m_stored)
        return;
    m_kind = textOf(member(*m_stored, "type"));
    m_error.reset();
    setText(m_loadedText);
    m_wasDirty = dirty();
    updateTree();
    emit changed();
}

// Refused while saving or read-only. For example, a string "5" changed to an array becomes "[]",
// and the detail is then dirty because the kind differs from the reply's.
void KeyDetailState::changeType(const QString &kind) {
    if (kind == m_kind || !canEdit())
        return;
    m_kind = kind;
    m_error.reset();
    setText(textForKind(kind, m_value->text()));
    m_wasDirty = dirty();
    updateTree();
    emit changed();
}

// Copies the current text, saved or not. The report is emitted whether or not a clipboard was
// found.
void KeyDetailState::copyValue() {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_value->text());
    report(QStringLiteral("Value copied."), false);
}

QCoro::Task<void> KeyDetailState::renameTask() {
    if (m_retired || !canWrite())
        co_return;
    QPointer<KeyDetailState> self(this);
    const QPointer<Session> session = m_session;
    // The name is taken before the prompt, and the rename uses it even if m_key changes while the
    // dialog is open.
    const QString from = m_key;
    auto show = [self](TextPrompt *prompt) {
        if (self)
            emit self->renamePrompted(prompt);
    };
    TextPrompt::Text text;
    text.title = QStringLiteral("Rename key");
    text.confirmLabel = QStringLiteral("Rename");
    const std::optional<QString> typed = co_await askText(this, std::move(text), std::move(show));
    if (!self || self->m_retired || !typed)
        co_return;
    // Surrounding spaces are trimmed, and an empty or unchanged name ends without a request.
    const QString to = typed->trimmed();
    if (to.isEmpty() || to == from)
        co_return;
    if (const QString problem = keys::renameProblem(from, to); !problem.isEmpty()) {
        self->report(problem, true);
        co_return;
    }
    // Captures the session and both names by value, so the action needs nothing from this state.
    auto action = [session, from, to]() -> QCoro::Task<void> {
        if (!session)
            throw notConnected();
        co_await session->run(keys::renameCommand(from, to));
    };
    const bool done =
        co_await guarded(self.data(), std::move(action), QStringLiteral("Key renamed."));
    if (!done || !self)
        co_return;
    // From here on the old name is history: neither the notification of the
    // rename nor a slow reply may bring it back.
    self->retire();
    emit self->renamed(to);
    if (session)
        session->touch();
}

QCoro::Task<void> KeyDetailState::expiryTask() {
    if (m_retired || !m_stored || !canWrite())
        co_return;
    QPointer<KeyDetailState> self(this);
    const QPointer<Session> session = m_session;
    auto show = [self](TextPrompt *prompt) {
        if (self)
            emit self->expiryPrompted(prompt);
    };
    TextPrompt::Text text;
    text.title = QStringLiteral("Expiry");
    text.message = QStringLiteral(
        "The key deletes itself after this many seconds. Leave empty for a key that never "
        "expires.");
    text.confirmLabel = QStringLiteral("Apply");
    text.hint = QStringLiteral("Seconds, e.g. 3600");
    const std::optional<QString> typed = co_await askText(this, std::move(text), std::move(show));
    if (!self || self->m_retired || !typed || !self->m_stored)
        co_return;
    // Text that is not a whole number becomes 0. For example, "3600" gives 3600, " 90 " gives 90,
    // and "1.5" or empty text gives 0.
    const qint64 seconds = keys::secondsOf(*typed);
    // The stored value goes back as it was loaded, whatever is being edited.
    const bj::value *kind = member(*self->m_stored, "type");
    bj::object request =
        keys::expire(self->m_key, kind ? *kind : bj::value(), *self->m_storedValue, seconds);
    // Each run sends its own copy of the request, leaving the captured one intact.
    auto action = [session, request]() -> QCoro::Task<void> {
        if (!session)
            throw notConnected();
        bj::object sent = request;
        co_await session->client()->api(std::move(sent));
    };
    // Any value below 1, which includes unparsable input and negatives, is announced as no expiry.
    const QString success = seconds < 1
                                ? QStringLiteral("This key no longer expires.")
                                : QStringLiteral("Expires in %1.").arg(formatDuration(seconds));
    const bool done = co_await guarded(self.data(), std::move(action), success);
    if (!done || !self)
        co_return;
    // Reloads before touching the session, so the shown ttl and loadedAt come from the server.
    co_await self->loadTask();
    if (session)
        session->touch();
}

QCoro::Task<void> KeyDetailState::deleteTask() {
    if (m_retired || !canWrite())
        co_return;
    QPointer<KeyDetailState> self(this);
    const QPointer<Session> session = m_session;
    const QString key = m_key;
    const bool yes = co_await confirm(
        this, QStringLiteral("Delete"),
        QStringLiteral("\"%1\" and its value will be removed. This cannot be undone.").arg(key),
        QStringLiteral("Delete this key?"));
    if (!yes || !self || self->m_retired)
        co_return;
    auto action = [session, key]() -> QCoro::Task<void> {
        if (!session)
            throw notConnected();
        bj::object request = keys::remove(key);
        co_await session->client()->api(std::move(request));
    };
    const bool done =
        co_await guarded(self.data(), std::move(action), QStringLiteral("Key deleted."));
    if (!done || !self)
        co_return;
    // Retiring before gone is emitted means nothing that arrives afterwards reloads or reports
    // this key.
    self->retire();
    emit self->gone();
    if (session)
        session->touch();
}

} // namespace vesk
