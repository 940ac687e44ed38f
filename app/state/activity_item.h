#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace vesk {

// One entry of the activity feed: a change the server pushed, or an alert of a
// health or security check.
struct ActivityItem {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QDateTime time MEMBER time)
    Q_PROPERTY(bool isAlert READ isAlert)

public:
    // "change" for a pushed notification; "info", "warning" or "danger" for an
    // alert.
    QString kind;
    QString title;
    // For a change, the workspace it happened in; for an alert, advice.
    QString detail;
    // Local date and time at which the item was created.
    QDateTime time;

    bool isAlert() const { return kind != QLatin1String("change"); }

    // An item stamped with the current local time.
    static ActivityItem make(QString kind, QString title, QString detail = {}) {
        return ActivityItem{std::move(kind), std::move(title), std::move(detail),
                            QDateTime::currentDateTime()};
    }
};

} // namespace vesk
