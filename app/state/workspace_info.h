#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vesk {

// One workspace the account can reach, as the server listed it.
struct WorkspaceInfo {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString access MEMBER access)
    Q_PROPERTY(bool canWrite READ canWrite)
    Q_PROPERTY(bool hasProject READ hasProject)
    Q_PROPERTY(QString project READ projectText)

public:
    QString name;
    // "read" or "write"; "read" when the server said nothing.
    QString access = QStringLiteral("read");
    std::optional<QString> project;

    bool canWrite() const { return access == QLatin1String("write"); }
    bool hasProject() const { return project.has_value(); }
    // The project's name, or "" when there is none.
    QString projectText() const { return project.value_or(QString()); }

    bool operator==(const WorkspaceInfo &) const = default;
};

} // namespace vesk
