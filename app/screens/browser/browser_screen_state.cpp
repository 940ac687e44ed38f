/*
 * Holds the key browser's state. It scans the current workspace's keys through the session's
 * client, keeps the rows in a KeyListModel, and tracks the selected key and the detail that
 * follows it. Typing in the filter restarts a single-shot timer whose timeout calls reload, so a
 * scan runs only after a pause; clearing the filter reloads at once. load writes its results only
 * if the object still exists and no further reload is pending. changed tells the view to read the
 * body, the footer and the texts again.
 */
#include "screens/browser/browser_screen_state.h"

#include "protocol/commands.h"
#include "protocol/vesk_exception.h"
#include "screens/browser/key_requests.h"
#include "screens/browser/key_row.h"
#include "widgets/message_host.h"

namespace vesk {

namespace bj = json::bj;

BrowserScreenState::BrowserScreenState(QObject *parent)
    : SessionScreenState(Follow::Revision, parent), m_keys(new KeyListModel(this)) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(filterPauseMs);
    connect(&m_debounce, &QTimer::timeout, this, &SessionScreenState::reload);
    // The body and the footer read the outcome of the last load.
    connect(this, &SessionScreenState::errorChanged, this, &BrowserScreenState::changed);
}

BrowserScreenState::~BrowserScreenState() = default;

void BrowserScreenState::sessionNotified() {
    emit changed();
    // The detail is named after the workspace too: a switch replaces it.
    updateDetail();
    SessionScreenState::sessionNotified();
}

// Each keystroke restarts the timer, so only the pause after the last one starts a scan.
void BrowserScreenState::setFilterText(const QString &text) {
    if (m_filterText == text)
        return;
    m_filterText = text;
    emit filterTextChanged();
    emit changed();
    m_debounce.start();
}

void BrowserScreenState::clearFilter() {
    // Stopping the timer keeps a pending pause from starting a second scan after this one.
    m_debounce.stop();
    if (!m_filterText.isEmpty()) {
        m_filterText.clear();
        emit filterTextChanged();
        emit changed();
    }
    reload();
}

QCoro::Task<void> BrowserScreenState::load() {
    // These guards last across the await: the screen or the session may be destroyed while the
    // scan is in flight.
    QPointer<BrowserScreenState> self(this);
    const QPointer<Session> session = this->session();
    if (!session)
        co_return;
    std::optional<ScanReply> scan;
    try {
        bj::object request = keys::scan(pattern(), scanLimit);
        const bj::object reply = co_await session->client()->api(std::move(request));
        scan = readScanReply(reply);
    } catch (const VeskException &e) {
        if (!self)
            co_return;
        // The rows stay in memory: the footer still counts them.
        self->m_waitingForFirstAnswer = false;
        throw VeskException(cleanError(e.message()));
    }
    // A pending reload means this answer is already stale, so its results are dropped.
    if (!self || self->reloadPending())
        co_return;
    self->m_waitingForFirstAnswer = false;
    self->m_loadedAt = QDateTime::currentDateTime();
    self->m_total = scan->total;
    self->m_truncated = scan->truncated;
    self->m_keys->setRows(std::move(scan->rows));
    self->m_keys->setLoadedAt(self->m_loadedAt);
    // A success clears the error after this: the list is already current.
    self->setError({});
    emit self->changed();
    emit self->selectionChanged();
}

QString BrowserScreenState::pattern() const {
    return scanPattern(m_filterText);
}

QString BrowserScreenState::subtitle() const {
    // One arg for both: a workspace named "a%1" is shown as it is.
    return QStringLiteral("Keys of the workspace \"%1\"  \u00B7  %2 in total")
        .arg(session() ? session()->workspace() : QString(), QString::number(m_total));
}

bool BrowserScreenState::canCreate() const {
    return session() && session()->canWrite();
}

QString BrowserScreenState::body() const {
    // The checks run in order: loading comes before error, and error before empty.
    if (m_waitingForFirstAnswer)
        return QStringLiteral("loading");
    if (!error().isEmpty())
        return QStringLiteral("error");
    if (m_keys->rowCount() == 0)
        return QStringLiteral("empty");
    return QStringLiteral("rows");
}

QString BrowserScreenState::emptyTitle() const {
    return m_filterText.trimmed().isEmpty() ? QStringLiteral("No keys yet")
                                            : QStringLiteral("Nothing matches");
}

QString BrowserScreenState::emptyMessage() const {
    return m_filterText.trimmed().isEmpty()
               ? QStringLiteral("This workspace is empty. Create your first key with \"New key\".")
               : QStringLiteral("No key matches this filter.");
}

QString BrowserScreenState::footerText() const {
    return keyCountText(m_keys->rowCount(), m_truncated);
}

int BrowserScreenState::selectedRow() const {
    // -1 when nothing is selected.
    return m_selected ? m_keys->indexOf(*m_selected) : -1;
}

void BrowserScreenState::updateDetail() {
    // The id joins workspace and key, for example "default/user:1". The same key in another
    // workspace gives a new id, and so a new detail.
    const QString id = m_selected ? QStringLiteral("%1/%2").arg(
                                        session() ? session()->workspace() : QString(), *m_selected)
                                  : QString();
    if (id == m_detailId)
        return;
    m_detailId = id;
    m_detailKey = m_selected.value_or(QString());
    emit detailChanged();
}

void BrowserScreenState::setSelected(std::optional<QString> key) {
    if (m_selected == key)
        return;
    m_selected = std::move(key);
    m_keys->setSelectedKey(m_selected);
    emit selectionChanged();
    updateDetail();
}

void BrowserScreenState::select(const QString &key) {
    setSelected(key);
}

bool BrowserScreenState::moveSelection(int step) {
    const int count = m_keys->rowCount();
    // With nothing selected, a forward step picks the first row and a backward step the last.
    // Otherwise the step is clamped: with 5 rows, row 3 moved by +10 lands on row 4 and returns
    // true. A move that stays put returns false.
    if (count == 0 || step == 0)
        return false;
    const int current = selectedRow();
    int next;
    if (current < 0)
        next = step > 0 ? 0 : count - 1;
    else
        next = std::clamp(current + step, 0, count - 1);
    if (next == current)
        return false;
    setSelected(m_keys->rows().at(next).key);
    return true;
}

void BrowserScreenState::keyGone(const QString &key) {
    // A detail of a key no longer selected has nothing to clear.
    if (m_selected == key)
        setSelected(std::nullopt);
}

// The renamed key takes over the selection, so the detail follows the new name.
void BrowserScreenState::keyRenamed(const QString &name) {
    setSelected(name);
}

// Selects the new key, touches the session, and reports the message both through showMessage and
// through the reported signal.
void BrowserScreenState::keyCreated(const QString &name) {
    setSelected(name);
    if (session())
        session()->touch();
    const QString message = QStringLiteral("Key \"%1\" created.").arg(name);
    showMessage(this, message);
    emit reported(message, false);
}

} // namespace vesk
