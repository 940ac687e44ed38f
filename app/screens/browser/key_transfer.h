#pragma once

#include "state/key_import.h"
#include "state/session.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace vesk {

// Export and import of keys from the data screen: the keys of the current
// filter into a JSON Lines file, or the keys of such a file into the current
// workspace, one at a time, with progress, a Cancel that stops between keys,
// and a message with the summary at the end. Export needs read access only;
// import needs the session's write permission.
class KeyTransfer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY allowedChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY allowedChanged)
    // "Exporting keys" or "Importing keys" while running.
    Q_PROPERTY(QString title READ title NOTIFY runningChanged)
    // How far it has got, from 0 to 1; -1 while that cannot be told.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // "1234 keys exported", "1234 written, 2 skipped, 0 failed"
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    // The import modes as the choice shows them, in order.
    Q_PROPERTY(QStringList modes READ modes CONSTANT)
    // The lines of the menu that asks for the mode before the file: a
    // header, then one item per mode (VeskMenu's entries).
    Q_PROPERTY(QVariantList modeEntries READ modeEntries CONSTANT)

public:
    explicit KeyTransfer(QObject *parent = nullptr);
    ~KeyTransfer() override;

    Session *session() const { return m_session; }
    void setSession(Session *session);

    bool running() const { return m_running; }
    bool canExport() const;
    bool canImport() const;
    QString title() const;
    double progress() const { return m_progress; }
    QString progressText() const { return m_progressText; }
    QStringList modes() const;
    QVariantList modeEntries() const;
    // The index into `modes` of the menu line at `entry`, or -1 for a line
    // that is not a mode.
    Q_INVOKABLE int modeOfEntry(int entry) const;

    // The keys matching `pattern` into `file`; `expected` (the count the key
    // list showed, or -1) drives the progress bar. The file appears only once
    // the export is whole.
    Q_INVOKABLE void exportTo(const QUrl &file, const QString &pattern, qint64 expected = -1);
    // The keys of `file` with the mode at `modeIndex` of `modes`.
    Q_INVOKABLE void importFrom(const QUrl &file, int modeIndex = 0);
    Q_INVOKABLE void cancel();

    // The same as awaitable calls, for the tests; they end with the message
    // shown and return it.
    QCoro::Task<QString> exportFile(QString path, QString pattern, qint64 expected);
    QCoro::Task<QString> importFile(QString path, ImportMode mode);

signals:
    void sessionChanged();
    void runningChanged();
    void allowedChanged();
    void progressChanged();
    // The closing message, also shown in the message bar.
    void finished(const QString &message, bool error);

private:
    void setRunning(bool running, bool importing);
    void setProgress(double progress, const QString &text);
    void finish(const QString &message, bool error);

    QPointer<Session> m_session;
    QMetaObject::Connection m_sessionChanged;
    bool m_running = false;
    bool m_importing = false;
    bool m_cancelRequested = false;
    double m_progress = -1;
    QString m_progressText;
};

} // namespace vesk
