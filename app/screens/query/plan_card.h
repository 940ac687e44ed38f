#pragma once

#include "screens/query/query_replies.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vesk {

// What the plan card of the filter query says: how the server answers the
// query (its strategy as a tag of a meaning, how many keys it examines,
// whether an index answers it) and, when the server recommends an index, what
// the user can do about it: create it (administrators) or ask for it.
class PlanCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A filter query shows its own plan.")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString strategy READ strategy NOTIFY changed)
    Q_PROPERTY(Scan scan READ scan NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString examined READ examined NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString suggestion READ suggestion NOTIFY changed)
    // "Create the index" for administrators...
    Q_PROPERTY(bool canCreateIndex READ canCreateIndex NOTIFY changed)
    // ... and the "index recommended" tag for everybody else.
    Q_PROPERTY(bool recommendsIndex READ recommendsIndex NOTIFY changed)

public:
    // How the server reads the keys, as far as the user should care: from an
    // index (fast), under a key prefix (a warning), or all of them (an alarm).
    enum class Scan { Index, Prefix, Other };
    Q_ENUM(Scan)

    static const QString indexStrategy;
    static const QString prefixStrategy;

    explicit PlanCard(QObject *parent = nullptr);

    void show(query::ExplainReply reply);
    void setAdmin(bool admin);

    bool shown() const { return m_shown; }
    QString strategy() const { return m_strategy; }
    Scan scan() const;
    QString icon() const;
    QString examined() const { return m_examined; }
    QString detail() const;
    QString suggestion() const { return m_suggestion.value_or(QString()); }
    bool hasSuggestion() const { return m_suggestion.has_value(); }
    bool canCreateIndex() const { return m_suggestion && m_admin; }
    bool recommendsIndex() const { return m_suggestion && !m_admin; }

signals:
    void changed();

private:
    bool m_shown = false;
    bool m_admin = false;
    QString m_strategy;
    QString m_examined;
    // The name of the index that answers, when one does.
    std::optional<QString> m_index;
    std::optional<QString> m_suggestion;
};

} // namespace vesk
