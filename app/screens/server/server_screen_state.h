#pragma once

#include "screens/server/server_stats.h"
#include "screens/server/server_tiles.h"
#include "screens/server/stat_tile_list.h"
#include "screens/session_screen_state.h"
#include "state/session.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The state of the server screen: the latest statistics and the history of
// the last 40 answers, reloaded every 5 seconds and whenever the session's
// revision moves; the disk usage and changes charts; maintenance
// (compaction, the integrity check, re-compression) and, for
// administrators, the authentication switch.
//
// A failed load keeps the last good figures: `error` is shown in their
// place until a load succeeds again, and the header keeps the last uptime.
//
// Loads follow one another (the session's base state): a refresh asked for
// while one is on its way runs once that one has ended, so a slow server
// never gathers a queue of refreshes.
class ServerScreenState : public SessionScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY statsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY statsChanged)
    Q_PROPERTY(vesk::StatTileList *overview READ overview CONSTANT)
    Q_PROPERTY(vesk::StatTileList *details READ details CONSTANT)
    Q_PROPERTY(int historySize READ historySize NOTIFY statsChanged)
    // Disk usage.
    Q_PROPERTY(double diskLive READ diskLive NOTIFY statsChanged)
    Q_PROPERTY(double diskReclaimable READ diskReclaimable NOTIFY statsChanged)
    Q_PROPERTY(QString diskCentre READ diskCentre NOTIFY statsChanged)
    Q_PROPERTY(QString diskLiveText READ diskLiveText NOTIFY statsChanged)
    Q_PROPERTY(QString diskReclaimableText READ diskReclaimableText NOTIFY statsChanged)
    Q_PROPERTY(QString diskFileText READ diskFileText NOTIFY statsChanged)
    Q_PROPERTY(QString diskSummary READ diskSummary NOTIFY statsChanged)
    // Changes per minute in the current workspace.
    Q_PROPERTY(QString changesSubtitle READ changesSubtitle NOTIFY changesChanged)
    Q_PROPERTY(QString clientsText READ clientsText NOTIFY statsChanged)
    Q_PROPERTY(QList<int> changeCounts READ changeCounts NOTIFY changesChanged)
    Q_PROPERTY(QString changesSummary READ changesSummary NOTIFY changesChanged)
    Q_PROPERTY(QString storagePath READ storagePath NOTIFY statsChanged)
    // Maintenance.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY busyChanged)
    Q_PROPERTY(QString maintenanceText READ maintenanceText NOTIFY accessChanged)
    Q_PROPERTY(bool compactEnabled READ compactEnabled NOTIFY accessChanged)
    Q_PROPERTY(QString compactTip READ compactTip NOTIFY accessChanged)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY accessChanged)
    Q_PROPERTY(bool compressEnabled READ compressEnabled NOTIFY accessChanged)
    Q_PROPERTY(QString compressTip READ compressTip NOTIFY accessChanged)
    Q_PROPERTY(QString compressionLabel READ compressionLabel NOTIFY statsChanged)
    // The re-compression menu, as menu lines (kind, name, label) with the
    // algorithm each sends as value.
    Q_PROPERTY(QVariantList compressionChoices READ compressionChoices CONSTANT)
    // The output dialog of the integrity check.
    Q_PROPERTY(bool outputShown READ outputShown NOTIFY outputChanged)
    Q_PROPERTY(QString outputTitle READ outputTitle NOTIFY outputChanged)
    Q_PROPERTY(QString outputText READ outputText NOTIFY outputChanged)
    // Authentication.
    Q_PROPERTY(bool showsAuth READ showsAuth NOTIFY accessChanged)
    Q_PROPERTY(bool authRequired READ authRequired NOTIFY accessChanged)
    Q_PROPERTY(QString authText READ authText NOTIFY accessChanged)
    Q_PROPERTY(QString authIcon READ authIcon NOTIFY accessChanged)
    Q_PROPERTY(int authTone READ authToneNumber NOTIFY accessChanged)

public:
    static constexpr int refreshMs = 5000;

    explicit ServerScreenState(QObject *parent = nullptr);
    ~ServerScreenState() override;

    // How often the figures are reloaded; tests shorten it.
    void setRefreshInterval(int ms);
    int refreshInterval() const { return m_timer.interval(); }

    Q_INVOKABLE void compact();
    Q_INVOKABLE void checkIntegrity();
    Q_INVOKABLE void compress(const QString &algorithm);
    Q_INVOKABLE void closeOutput();
    // The layout rules of the view, by the width it has.
    Q_INVOKABLE int gridColumns(double width) const { return vesk::gridColumns(width); }
    Q_INVOKABLE double tileWidth(double width, int columns) const {
        return vesk::tileWidth(width, columns);
    }
    Q_INVOKABLE bool chartsSideBySide(double width) const { return width >= chartsSideBySideWidth; }
    // The switch's action with its new position.
    Q_INVOKABLE void setAuth(bool on);

    // One maintenance operation: busy for the whole run, the figures reloaded
    // afterwards, then its output in a dialog or its first line as a message.
    QCoro::Task<void> maintain(QString label, QString command, bool showOutput = false);
    QCoro::Task<void> switchAuth(bool on);

    bool hasStats() const { return m_stats.has_value(); }
    const std::optional<ServerStats> &stats() const { return m_stats; }
    const StatsHistory &history() const { return m_history; }
    int historySize() const { return m_history.size(); }
    QString subtitle() const;
    StatTileList *overview() const { return m_overview; }
    StatTileList *details() const { return m_details; }
    double diskLive() const { return m_disk.live; }
    double diskReclaimable() const { return m_disk.reclaimable; }
    QString diskCentre() const { return m_disk.centre; }
    QString diskLiveText() const;
    QString diskReclaimableText() const;
    QString diskFileText() const;
    QString diskSummary() const { return m_disk.summary; }
    QString changesSubtitle() const;
    QString clientsText() const;
    QList<int> changeCounts() const { return m_changeCounts; }
    QString changesSummary() const;
    QString storagePath() const { return m_stats ? m_stats->path : QString(); }

    bool busy() const { return m_busy.has_value(); }
    QString busyLabel() const { return m_busy.value_or(QString()); }
    QString busyText() const { return m_busy ? *m_busy + QStringLiteral("...") : QString(); }
    QString maintenanceText() const;
    bool compactEnabled() const;
    QString compactTip() const;
    bool checkEnabled() const { return !busy(); }
    bool compressEnabled() const;
    QString compressTip() const;
    QString compressionLabel() const;
    QVariantList compressionChoices() const;

    bool outputShown() const { return m_outputShown; }
    QString outputTitle() const { return m_outputTitle; }
    QString outputText() const { return m_outputText; }

    bool showsAuth() const;
    bool authRequired() const;
    QString authText() const;
    QString authIcon() const;
    Tone authTone() const;
    int authToneNumber() const { return int(authTone()); }

signals:
    void statsChanged();
    void changesChanged();
    void busyChanged();
    void accessChanged();
    void outputChanged();
    // A message was shown in the window's message bar.
    void reported(const QString &text, bool error);

protected:
    // Runs for every notification of the session: reloads when its revision
    // moved, and follows its activity.
    void sessionNotified() override;
    // Fetches the figures; throws VeskException with the cleaned message.
    QCoro::Task<void> load() override;

private:
    // What was loaded belongs to the session before.
    void forgetFigures();

    // Loads and records the outcome as the screen's error, for maintenance,
    // which must wait for the figures after its operation.
    QCoro::Task<void> loadAfterMaintenance();
    void store(const json::bj::object &answer);
    void rebuildChanges();
    void setBusy(std::optional<QString> label);
    void report(const QString &text, bool error);

    QTimer m_timer;
    std::optional<ServerStats> m_stats;
    StatsHistory m_history;
    StatTileList *m_overview;
    StatTileList *m_details;
    DiskUsage m_disk;
    QList<int> m_changeCounts;
    std::optional<QString> m_busy;
    bool m_outputShown = false;
    QString m_outputTitle;
    QString m_outputText;
};

} // namespace vesk
