#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vesk {

// Seconds since the epoch as local "2024-03-01 09:05:07"; "-" for nothing,
// zero, a negative value, or one outside any calendar.
QString formatTime(std::optional<double> seconds);
// Seconds as the two largest units: "45s", "2m 5s", "1h 0m", "3d 4h".
QString formatDuration(double seconds);
// Bytes in powers of 1024: "1023 B", "1.5 KB", "2.0 MB", "2.00 GB".
QString humanSize(double bytes);

// When the entrance of the index-th row or card starts, in milliseconds:
// 30 ms apart, none later than 360 ms.
int entranceDelay(int index);
// The width of the middle placeholder of a skeleton list row.
int skeletonRowWidth(int row);

// The formatters for views: Format.humanSize(bytes).
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Takes a number, or undefined/null for "nothing".
    Q_INVOKABLE QString formatTime(const QVariant &seconds) const;
    Q_INVOKABLE QString formatDuration(double seconds) const {
        return vesk::formatDuration(seconds);
    }
    Q_INVOKABLE QString humanSize(double bytes) const { return vesk::humanSize(bytes); }
    Q_INVOKABLE int entranceDelay(int index) const { return vesk::entranceDelay(index); }
    Q_INVOKABLE int skeletonRowWidth(int row) const { return vesk::skeletonRowWidth(row); }
};

} // namespace vesk
