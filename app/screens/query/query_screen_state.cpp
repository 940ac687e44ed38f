#include "screens/query/query_screen_state.h"

#include "screens/session_follow.h"

namespace vesk {

const QString QueryScreenState::filterView = QStringLiteral("filter");
const QString QueryScreenState::similarView = QStringLiteral("similar");

QueryScreenState::QueryScreenState(QObject *parent)
    : QObject(parent), m_filter(new FilterQueryState(this)),
      m_similar(new SimilarQueryState(this)) {}

QueryScreenState::~QueryScreenState() = default;

void QueryScreenState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &QueryScreenState::sessionChanged))
        return;
    m_filter->setSession(session);
    m_similar->setSession(session);
    emit sessionChanged();
}

QString QueryScreenState::subtitle() const {
    return QStringLiteral("Search the documents of the workspace \"%1\"")
        .arg(m_session ? m_session->workspace() : QString());
}

void QueryScreenState::setView(const QString &view) {
    if (view == m_view || (view != filterView && view != similarView))
        return;
    m_view = view;
    emit viewChanged();
}

QVariantList QueryScreenState::views() const {
    return {QVariantMap{{"value", filterView}, {"label", QStringLiteral("Filter")}},
            QVariantMap{{"value", similarView}, {"label", QStringLiteral("Similarity")}}};
}

void QueryScreenState::runShown() {
    if (m_view == similarView) {
        if (!m_similar->running())
            m_similar->run();
    } else if (!m_filter->running()) {
        m_filter->run();
    }
}

} // namespace vesk
