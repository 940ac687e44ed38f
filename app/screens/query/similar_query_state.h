#pragma once

#include "protocol/detached.h"
#include "screens/query/query_form_state.h"
#include "screens/query/query_result_model.h"
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace vesk {

// The similarity query: the documents whose stored vector is closest to a
// query vector, typed as JSON or read from a field of another document
// ("get"). Sends "similar" through the session's client; the server ranks
// and scores. The query screen owns it, so its inputs and the last reply stay
// while the screen lives.
class SimilarQueryState : public QueryFormState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The query screen owns its similarity view.")
    Q_PROPERTY(QString vectorText READ vectorText WRITE setVectorText NOTIFY inputsChanged)
    Q_PROPERTY(QString documentKey READ documentKey WRITE setDocumentKey NOTIFY inputsChanged)
    // "like" (the vector of a document) or "vector" (typed).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY inputsChanged)
    Q_PROPERTY(QString metric READ metric WRITE setMetric NOTIFY inputsChanged)
    // The sources as {value, label} pairs, in the selector's order.
    Q_PROPERTY(QVariantList sources READ sources CONSTANT)
    Q_PROPERTY(QStringList metrics READ metrics CONSTANT)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY replyChanged)
    Q_PROPERTY(QString replyHeading READ replyHeading NOTIFY replyChanged)
    Q_PROPERTY(QString indexTag READ indexTag NOTIFY replyChanged)
    // Whether the server answered from a vector index.
    Q_PROPERTY(bool indexed READ indexed NOTIFY replyChanged)
    Q_PROPERTY(QString comparedText READ comparedText NOTIFY replyChanged)
    Q_PROPERTY(vesk::QueryResultModel *results READ results CONSTANT)

public:
    static const QString likeSource;
    static const QString vectorSource;

    explicit SimilarQueryState(QObject *parent = nullptr);
    ~SimilarQueryState() override;

    Q_INVOKABLE void run() { startDetached(runTask()); }
    // Obtains the query vector, asks "similar" and keeps the reply; on a
    // failure the previous reply stays.
    QCoro::Task<void> runTask();

    QString vectorText() const { return m_vectorText; }
    void setVectorText(const QString &text);
    QString documentKey() const { return m_documentKey; }
    void setDocumentKey(const QString &text);
    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString metric() const { return m_metric; }
    // The bars of the tiles follow the chosen metric, also for results on
    // screen: only cosine scores lie between 0 and 1.
    void setMetric(const QString &metric);
    QVariantList sources() const;
    QStringList metrics() const;

    bool hasReply() const { return m_hasReply; }
    QString replyHeading() const;
    QString indexTag() const;
    bool indexed() const { return m_indexed; }
    QString comparedText() const;
    QueryResultModel *results() const { return m_results; }

signals:
    void replyChanged();

private:
    QString m_vectorText;
    QString m_documentKey;
    QString m_source = likeSource;
    QString m_metric = QStringLiteral("cosine");
    bool m_hasReply = false;
    bool m_indexed = false;
    QString m_compared;
    QueryResultModel *m_results;
};

} // namespace vesk
