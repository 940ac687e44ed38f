#pragma once

#include "screens/query/filter_query_state.h"
#include "screens/query/similar_query_state.h"
#include "screens/session_screen_state.h"
#include "state/session.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The query screen: the filter view and the similarity view over the
// documents of the session's workspace, and which of them is shown. Both
// views are made once with the screen, so each keeps its inputs and results
// while the user switches between them.
class QueryScreenState : public SessionScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sessionFieldsChanged)
    // "filter" or "similar".
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY viewChanged)
    // The selector's segments as {value, label} pairs.
    Q_PROPERTY(QVariantList views READ views CONSTANT)
    Q_PROPERTY(vesk::FilterQueryState *filter READ filter CONSTANT)
    Q_PROPERTY(vesk::SimilarQueryState *similar READ similar CONSTANT)

public:
    static const QString filterView;
    static const QString similarView;

    explicit QueryScreenState(QObject *parent = nullptr);
    ~QueryScreenState() override;

    // Ctrl+Enter: runs the view on screen as its Run or Search button would.
    Q_INVOKABLE void runShown();

    QString subtitle() const;
    QString view() const { return m_view; }
    void setView(const QString &view);
    QVariantList views() const;
    FilterQueryState *filter() const { return m_filter; }
    SimilarQueryState *similar() const { return m_similar; }

signals:
    // The session's workspace or rights may have moved.
    void sessionFieldsChanged();
    void viewChanged();

protected:
    void sessionNotified() override;

private:
    QString m_view = filterView;
    FilterQueryState *m_filter;
    SimilarQueryState *m_similar;
};

} // namespace vesk
