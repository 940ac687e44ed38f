#pragma once

#include "screens/browser/key_list_model.h"
#include "screens/session_screen_state.h"
#include "state/session.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The state of the data screen: the keys of the session's workspace that
// match the filter, the selected key (whose detail is shown beside the list)
// and the creation of keys.
//
// The list loads when it is given a session, 250 ms after the last edit of
// the filter, on Refresh, when a listed key expires and whenever the
// session's revision moves (any write, a pushed change, a workspace switch).
// Loads follow one another (the session's base state): an edit made while a
// scan is on its way asks for one more scan after it, and the answer to the
// older filter is then not shown, so the list ends with the newest filter's
// keys. A reload keeps the rows that did not change, and with them their
// delegates and the selection.
class BrowserScreenState : public SessionScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::KeyListModel *keys READ keys CONSTANT)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    // The filter holds text: its clear button shows.
    Q_PROPERTY(bool filtering READ filtering NOTIFY filterTextChanged)
    // What the filter asks the server for; the export takes the same keys.
    Q_PROPERTY(QString pattern READ pattern NOTIFY filterTextChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    // What the list body shows: "loading" until the first answer, then
    // "error", "empty" or "rows".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(bool truncated READ truncated NOTIFY changed)
    // When the rows' time to live was measured.
    Q_PROPERTY(QDateTime loadedAt READ loadedAt NOTIFY changed)
    Q_PROPERTY(QString selectedKey READ selectedKeyText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    // The row of the selected key, or -1 when it is not listed.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
    // "{workspace}/{key}": a detail of its own for every workspace and key;
    // "" with nothing selected.
    Q_PROPERTY(QString detailId READ detailId NOTIFY detailChanged)
    // The key of that detail.
    Q_PROPERTY(QString detailKey READ detailKey NOTIFY detailChanged)

public:
    static constexpr int scanLimit = 1000;
    static constexpr int filterPauseMs = 250;

    explicit BrowserScreenState(QObject *parent = nullptr);
    ~BrowserScreenState() override;

    // Empties the filter and loads at once.
    Q_INVOKABLE void clearFilter();
    Q_INVOKABLE void select(const QString &key);
    // Moves the selection by `step` rows (Up and Down), from the first or
    // last row when nothing listed is selected; false when it could not move.
    Q_INVOKABLE bool moveSelection(int step);
    // The detail's reports: the key is gone, or has a new name.
    Q_INVOKABLE void keyGone(const QString &key);
    Q_INVOKABLE void keyRenamed(const QString &name);
    // The new-key dialog created this key.
    Q_INVOKABLE void keyCreated(const QString &name);

    KeyListModel *keys() const { return m_keys; }
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    bool filtering() const { return !m_filterText.isEmpty(); }
    QString pattern() const;
    QString subtitle() const;
    bool canCreate() const;
    // The message of the last failed load, "" after a success.
    QString errorText() const { return error(); }
    QString body() const;
    QString emptyTitle() const;
    QString emptyMessage() const;
    QString footerText() const;
    qint64 total() const { return m_total; }
    bool truncated() const { return m_truncated; }
    QDateTime loadedAt() const { return m_loadedAt; }
    std::optional<QString> selectedKey() const { return m_selected; }
    QString selectedKeyText() const { return m_selected.value_or(QString()); }
    bool hasSelection() const { return m_selected.has_value(); }
    int selectedRow() const;
    QString detailId() const { return m_detailId; }
    QString detailKey() const { return m_detailKey; }
    // The filter's pause is running: a load follows when it ends.
    bool filterPending() const { return m_debounce.isActive(); }

signals:
    void filterTextChanged();
    void changed();
    void selectionChanged();
    // Another detail is due: another key, or the same in another workspace.
    void detailChanged();
    // A message was shown in the window's message bar.
    void reported(const QString &text, bool error);

protected:
    void sessionNotified() override;
    QCoro::Task<void> load() override;

private:
    void setSelected(std::optional<QString> key);
    void updateDetail();

    KeyListModel *m_keys;
    QString m_filterText;
    QTimer m_debounce;
    QDateTime m_loadedAt = QDateTime::currentDateTime();
    qint64 m_total = 0;
    bool m_truncated = false;
    // No answer was taken yet: the body shows "loading".
    bool m_waitingForFirstAnswer = true;
    std::optional<QString> m_selected;
    QString m_detailId;
    QString m_detailKey;
};

} // namespace vesk
