/*
 * Runs the export of keys to a file and the import from a file as coroutines, and holds the
 * running, progress and permission state that the screen binds to. exportTo and importFrom turn
 * URLs into paths and hand off to exportFile and importFile. These check canExport or canImport,
 * open the file, and then pass hooks to exportKeys or importKeys. The hooks write or read one
 * line, report progress and poll m_cancelRequested. Each path past the permission check ends in
 * finish, unless the object was destroyed while a call was being awaited.
 */
#include "key_transfer.h"

#include "message_host.h"
#include "state/key_export.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vesk {

namespace {

// Indexes follow the labels of modes(), so index 1 is Update ("Only existing keys").
const QList<ImportMode> modeOrder = {ImportMode::Create, ImportMode::Update, ImportMode::Upsert};

// keysText(1) gives "1 key", and keysText(0) gives "0 keys".
QString keysText(qint64 n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" key") : QStringLiteral(" keys"));
}

} // namespace

KeyTransfer::KeyTransfer(QObject *parent) : QObject(parent) {}

KeyTransfer::~KeyTransfer() {
    // Work still running sees this object gone at its next step and stops.
    m_cancelRequested = true;
}

void KeyTransfer::setSession(Session *session) {
    if (m_session == session)
        return;
    // The old connection is dropped, so changes to a session no longer held do not fire
    // allowedChanged.
    disconnect(m_sessionChanged);
    m_session = session;
    // canExport and canImport read inWorkspace and canWrite, so each session change may alter
    // them.
    if (session)
        m_sessionChanged = connect(session, &Session::changed, this, &KeyTransfer::allowedChanged);
    emit sessionChanged();
    emit allowedChanged();
}

bool KeyTransfer::canExport() const {
    // False while running, so only one transfer runs at a time; canImport inherits this.
    return m_session && m_session->inWorkspace() && !m_running;
}

bool KeyTransfer::canImport() const {
    return canExport() && m_session->canWrite();
}

QString KeyTransfer::title() const {
    if (!m_running)
        return {};
    return m_importing ? QStringLiteral("Importing keys") : QStringLiteral("Exporting keys");
}

QStringList KeyTransfer::modes() const {
    return {QStringLiteral("Only new keys"), QStringLiteral("Only existing keys"),
            QStringLiteral("New and existing keys")};
}

QVariantList KeyTransfer::modeEntries() const {
    // Named after the mode's word of the command line (menu_import_upsert).
    static const QStringList names = {QStringLiteral("create"), QStringLiteral("update"),
                                      QStringLiteral("upsert")};
    static const QStringList icons = {QStringLiteral("add_circle_outline"), QStringLiteral("edit"),
                                      QStringLiteral("sync")};
    QVariantList entries;
    entries.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                               {QStringLiteral("label"), QStringLiteral("IMPORT")}});
    const QStringList labels = modes();
    for (qsizetype i = 0; i < labels.size(); ++i)
        entries.append(
            QVariantMap{{QStringLiteral("kind"), QStringLiteral("item")},
                        {QStringLiteral("name"), QStringLiteral("import_") + names.at(i)},
                        {QStringLiteral("label"), labels.at(i)},
                        {QStringLiteral("icon"), icons.at(i)}});
    return entries;
}

int KeyTransfer::modeOfEntry(int entry) const {
    // Entry 0 (the header) gives -1, entry 3 gives mode 2, and entry 4 gives -1.
    const int mode = entry - 1;
    return mode >= 0 && mode < modes().size() ? mode : -1;
}

void KeyTransfer::exportTo(const QUrl &file, const QString &pattern, qint64 expected) {
    exportFile(file.toLocalFile(), pattern, expected);
}

void KeyTransfer::importFrom(const QUrl &file, int modeIndex) {
    // An index outside modeOrder starts nothing and shows no message.
    if (modeIndex < 0 || modeIndex >= modeOrder.size())
        return;
    importFile(file.toLocalFile(), modeOrder.value(modeIndex, ImportMode::Create));
}

void KeyTransfer::cancel() {
    // Only sets a flag; the running work reads it through hooks.cancelled between keys.
    if (m_running)
        m_cancelRequested = true;
}

void KeyTransfer::setRunning(bool running, bool importing) {
    m_running = running;
    m_importing = importing;
    // Cleared both when a run starts and when it ends, so a late Cancel cannot stop the next run.
    m_cancelRequested = false;
    emit runningChanged();
    emit allowedChanged();
}

void KeyTransfer::setProgress(double progress, const QString &text) {
    m_progress = progress;
    m_progressText = text;
    emit progressChanged();
}

void KeyTransfer::finish(const QString &message, bool error) {
    setRunning(false, m_importing);
    setProgress(-1, {});
    showMessage(this, message, error);
    emit finished(message, error);
}

QCoro::Task<QString> KeyTransfer::exportFile(QString path, QString pattern, qint64 expected) {
    if (!canExport())
        co_return QString();
    // Both pointers are checked after the await because the object or the session may be destroyed
    // meanwhile. A session gone by then passes a null client.
    QPointer<KeyTransfer> self(this);
    QPointer<Session> session = m_session;
    const QString name = QFileInfo(path).fileName();
    // QSaveFile writes aside and replaces the target only on commit, so cancelWriting leaves no
    // partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString message =
            name + QStringLiteral(" cannot be written: ") + file.errorString() + u'.';
        finish(message, true);
        co_return message;
    }
    setRunning(true, false);
    setProgress(expected > 0 ? 0 : -1, keysText(0) + QStringLiteral(" exported"));

    bool writeFailed = false;
    ExportHooks hooks;
    // A short write marks writeFailed, and hooks.cancelled then answers true, which stops the
    // export. The captured references live in this coroutine's frame for the whole await.
    hooks.write = [&file, &writeFailed](const QByteArray &line) {
        if (file.write(line) != line.size())
            writeFailed = true;
    };
    hooks.progress = [self, expected](qint64 done) {
        if (self)
            self->setProgress(expected > 0 ? std::min(1.0, double(done) / double(expected)) : -1,
                              keysText(done) + QStringLiteral(" exported"));
    };
    hooks.cancelled = [self, &writeFailed]() {
        return !self || self->m_cancelRequested || writeFailed;
    };

    QString message;
    bool error = false;
    try {
        const ExportOutcome outcome =
            co_await exportKeys(session ? session->client() : nullptr, pattern, std::move(hooks));
        // Checked before outcome.cancelled, because a write failure also makes hooks.cancelled
        // answer true and must not read as a user's cancel.
        if (writeFailed) {
            file.cancelWriting();
            message = name + QStringLiteral(" cannot be written: ") + file.errorString() + u'.';
            error = true;
        } else if (outcome.cancelled) {
            file.cancelWriting();
            message = QStringLiteral("Export cancelled: nothing was written.");
        } else if (!file.commit()) {
            message = name + QStringLiteral(" cannot be written: ") + file.errorString() + u'.';
            error = true;
        } else {
            message = QStringLiteral("Exported ") + keysText(outcome.exported) +
                      QStringLiteral(" to ") + name + u'.';
            // The file is still committed, but unreachable keys turn the message into an error.
            if (outcome.unreachable > 0) {
                message += u' ' + keysText(outcome.unreachable) +
                           QStringLiteral(" could not be reached: their names go on with \"*\" "
                                          "or \"?\".");
                error = true;
            }
        }
    } catch (const VeskException &e) {
        file.cancelWriting();
        message = QStringLiteral("Export failed: ") + e.message();
        error = true;
    }
    // When the object is gone, finish would touch destroyed members, so only the message is
    // returned.
    if (!self)
        co_return message;
    finish(message, error);
    co_return message;
}

QCoro::Task<QString> KeyTransfer::importFile(QString path, ImportMode mode) {
    if (!canImport())
        co_return QString();
    QPointer<KeyTransfer> self(this);
    QPointer<Session> session = m_session;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message =
            name + QStringLiteral(" cannot be read: ") + file.errorString() + u'.';
        finish(message, true);
        co_return message;
    }
    setRunning(true, true);
    const qint64 size = file.size();
    // A zero-count summary; an empty file gives indeterminate progress.
    setProgress(size > 0 ? 0 : -1, ImportOutcome().summary());

    QString firstProblem;
    ImportHooks hooks;
    hooks.nextLine = [&file]() -> std::optional<QByteArray> {
        if (file.atEnd())
            return std::nullopt;
        QByteArray line = file.readLine();
        // Only the final newline is cut, so a carriage return before it stays in the line.
        if (line.endsWith('\n'))
            line.chop(1);
        return line;
    };
    hooks.report = [&firstProblem](qint64 line, const QString &message) {
        // Only the first reported problem is kept for the closing message.
        if (firstProblem.isEmpty())
            firstProblem = QStringLiteral("Line ") + QString::number(line) + QStringLiteral(": ") +
                           message + u'.';
    };
    hooks.progress = [self, &file, size](const ImportOutcome &outcome) {
        if (self)
            self->setProgress(size > 0 ? double(file.pos()) / double(size) : -1, outcome.summary());
    };
    hooks.cancelled = [self]() { return !self || self->m_cancelRequested; };

    QString message;
    bool error = false;
    try {
        const ImportOutcome outcome = co_await importKeys(session ? session->client() : nullptr,
                                                          mode, false, std::move(hooks));
        message = (outcome.cancelled
                       ? QStringLiteral("Import of ") + name + QStringLiteral(" cancelled: ")
                       : QStringLiteral("Imported ") + name + QStringLiteral(": ")) +
                  outcome.summary();
        // A cancel alone is not an error; any skipped or failed key is.
        error = outcome.skipped > 0 || outcome.failed > 0;
        if (!firstProblem.isEmpty())
            message += u' ' + firstProblem;
        // Only a write that changed something notifies the session, and only if the session still
        // exists.
        if (outcome.written > 0 && session)
            session->touch();
    } catch (const VeskException &e) {
        message = QStringLiteral("Import failed: ") + e.message();
        error = true;
    }
    if (!self)
        co_return message;
    finish(message, error);
    co_return message;
}

} // namespace vesk
