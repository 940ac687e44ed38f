/*
 * Turns an explain reply into the texts of the plan card and decides, with the admin flag setAdmin
 * keeps, whether the suggested index is offered for creation or only recommended. Every change
 * emits changed.
 */
#include "screens/query/plan_card.h"

namespace vesk {

namespace bj = json::bj;

const QString PlanCard::indexStrategy = QStringLiteral("INDEX SCAN");
const QString PlanCard::prefixStrategy = QStringLiteral("PREFIX SCAN");

PlanCard::PlanCard(QObject *parent) : QObject(parent) {}

void PlanCard::show(query::ExplainReply reply) {
    const bj::object &plan = reply.plan;
    const bj::value *strategy = plan.if_contains("strategy");
    // A strategy that is missing or not a string is shown as asWritten renders it, so scan() gives
    // Other.
    m_strategy = strategy && strategy->is_string() ? json::toQString(strategy->get_string())
                                                   : query::asWritten(strategy);
    m_examined = QStringLiteral("%1 of %2 keys examined")
                     .arg(query::asWritten(plan.if_contains("candidates")),
                          query::asWritten(plan.if_contains("total_keys")));
    const bj::value *index = plan.if_contains("index");
    // A missing index and a null one both mean no index answers, and detail then describes the
    // full scan.
    if (index && !index->is_null())
        m_index = query::asWritten(index);
    else
        m_index.reset();
    // Replaced on each show, so a reply without a suggestion clears the previous one.
    m_suggestion = std::move(reply.suggestion);
    m_shown = true;
    emit changed();
}

void PlanCard::setAdmin(bool admin) {
    if (m_admin == admin)
        return;
    m_admin = admin;
    emit changed();
}

PlanCard::Scan PlanCard::scan() const {
    if (m_strategy == indexStrategy)
        return Scan::Index;
    if (m_strategy == prefixStrategy)
        return Scan::Prefix;
    return Scan::Other;
}

QString PlanCard::icon() const {
    return m_strategy == indexStrategy ? QStringLiteral("bolt") : QStringLiteral("search");
}

QString PlanCard::detail() const {
    if (!m_index)
        return QStringLiteral("No index on this field: every key of the pattern is examined. "
                              "An index makes this query instant.");
    return QStringLiteral("Answered from the index %1: only matching documents are read.")
        .arg(*m_index);
}

} // namespace vesk
