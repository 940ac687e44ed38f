/*
 * Keeps which of the two query views is shown and passes the screen's session to both on every
 * notification. setView accepts only the two named views. runShown starts the shown view's run
 * unless that view already has one under way.
 */
#include "screens/query/query_screen_state.h"

namespace vesk {

const QString QueryScreenState::filterView = QStringLiteral("filter");
const QString QueryScreenState::similarView = QStringLiteral("similar");

QueryScreenState::QueryScreenState(QObject *parent)
    : SessionScreenState(Follow::Fields, parent), m_filter(new FilterQueryState(this)),
      m_similar(new SimilarQueryState(this)) {}

QueryScreenState::~QueryScreenState() = default;

void QueryScreenState::sessionNotified() {
    // Both views query the session this screen shows; they ignore a session
    // they already have.
    m_filter->setSession(session());
    m_similar->setSession(session());
    // The subtitle reads the session's workspace, so it is refreshed on each notification.
    emit sessionFieldsChanged();
}

QString QueryScreenState::subtitle() const {
    return QStringLiteral("Search the documents of the workspace \"%1\"")
        .arg(session() ? session()->workspace() : QString());
}

void QueryScreenState::setView(const QString &view) {
    // An unknown name is dropped silently, so view is always filter or similar.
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
