#pragma once

#include "protocol/detached.h"
#include "screens/query/plan_card.h"
#include "screens/query/query_form_state.h"
#include "screens/query/query_result_model.h"
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The filter query: documents whose field compares with a value, and how the
// server answers it (its plan, and the index it recommends). Sends "explain"
// and "query" through the session's client; the recommended index is created
// with a text command through the session. The query screen owns it, so its
// inputs and results stay while the screen lives.
class FilterQueryState : public QueryFormState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The query screen owns its filter view.")
    Q_PROPERTY(QString valueText READ valueText WRITE setValueText NOTIFY inputsChanged)
    Q_PROPERTY(QString comparison READ comparison WRITE setComparison NOTIFY inputsChanged)
    Q_PROPERTY(QString valueKind READ valueKind WRITE setValueKind NOTIFY inputsChanged)
    Q_PROPERTY(QStringList comparisons READ comparisons CONSTANT)
    Q_PROPERTY(QStringList valueKinds READ valueKinds CONSTANT)
    // The value input is hidden for the kind "null", whose text is ignored.
    Q_PROPERTY(bool valueShown READ valueShown NOTIFY inputsChanged)
    Q_PROPERTY(QString command READ command NOTIFY inputsChanged)
    Q_PROPERTY(vesk::PlanCard *plan READ plan CONSTANT)
    // After the first completed Run; an Explain alone shows no results.
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY rowsChanged)
    Q_PROPERTY(QString rowsHeading READ rowsHeading NOTIFY rowsChanged)
    Q_PROPERTY(vesk::QueryResultModel *results READ results CONSTANT)

public:
    static const QString createdMessage;
    static const QString copiedMessage;

    explicit FilterQueryState(QObject *parent = nullptr);
    ~FilterQueryState() override;

    Q_INVOKABLE void run() { startDetached(runTask(false)); }
    Q_INVOKABLE void explain() { startDetached(runTask(true)); }
    Q_INVOKABLE void createIndex() { startDetached(createIndexTask()); }
    // Puts the command preview on the clipboard.
    Q_INVOKABLE void copyCommand();

    // Explains, and unless explainOnly queries; plan, suggestion and rows
    // change together and only when every call succeeded.
    QCoro::Task<void> runTask(bool explainOnly);
    // Runs the suggestion, then explains again so the plan shows the index.
    QCoro::Task<void> createIndexTask();

    QString valueText() const { return m_valueText; }
    void setValueText(const QString &text);
    QString comparison() const { return m_comparison; }
    void setComparison(const QString &comparison);
    QString valueKind() const { return m_valueKind; }
    // A boolean starts from "true" unless the text already is a boolean.
    void setValueKind(const QString &kind);
    QStringList comparisons() const;
    QStringList valueKinds() const;
    bool valueShown() const { return m_valueKind != u"null"; }
    QString command() const;

    PlanCard *plan() const { return m_plan; }
    bool hasRows() const { return m_hasRows; }
    QString rowsHeading() const;
    QueryResultModel *results() const { return m_results; }

signals:
    void rowsChanged();

protected:
    // The index suggestion is offered to administrators only.
    void followedSessionMoved() override;

private:
    QString m_valueText = QStringLiteral("admin");
    QString m_comparison = QStringLiteral("=");
    QString m_valueKind = QStringLiteral("text");
    PlanCard *m_plan;
    bool m_hasRows = false;
    QueryResultModel *m_results;
};

} // namespace vesk
