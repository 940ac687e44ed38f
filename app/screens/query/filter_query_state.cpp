/*
 * Runs the filter query for the query screen. runTask checks the inputs and copies them into a
 * FilterRequest, and ask sends "explain" with it and then, unless only explaining, "query", both
 * through the session's client. Both replies come back together as one FilterAnswer, so the plan
 * card and result model change only after every call succeeded; a thrown VeskException becomes the
 * error text instead. createIndexTask runs the plan card's suggested command through the session
 * and, once that succeeded, explains again so the card shows the new plan.
 */
#include "screens/query/filter_query_state.h"

#include "protocol/vesk_exception.h"
#include "screens/query/filter_rules.h"
#include "widgets/guarded.h"
#include "widgets/message_host.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vesk {

namespace bj = json::bj;

namespace {

// What one run asks: taken from the inputs when it starts, so typing while
// it runs changes nothing of it.
struct FilterRequest {
    QString target;
    QString comparison;
    bj::value value;
    qint64 limit = 100;
};

struct FilterAnswer {
    query::ExplainReply plan;
    // Left empty when only the plan was asked for, so runTask keeps the rows already shown.
    std::optional<QList<query::ResultRow>> rows;
};

// `view` going away ends the run after the call under way: nobody would see
// the rows of a query sent after it.
QCoro::Task<FilterAnswer> ask(QPointer<Session> session, QPointer<QObject> view,
                              FilterRequest request, bool explainOnly) {
    if (!session)
        throw notConnected();
    bj::object explainCall{{"op", "explain"},
                           {"target", json::fromQString(request.target)},
                           {"cmp", json::fromQString(request.comparison)},
                           {"value", request.value}};
    const bj::object explained = co_await session->client()->api(std::move(explainCall));
    FilterAnswer answer{query::readExplain(explained), std::nullopt};
    if (explainOnly || !view)
        co_return answer;
    // Checked again because the session can be deleted while the explain call waits.
    if (!session)
        throw notConnected();
    bj::object queryCall{{"op", "query"},
                         {"target", json::fromQString(request.target)},
                         {"cmp", json::fromQString(request.comparison)},
                         {"value", std::move(request.value)},
                         {"limit", request.limit}};
    bj::object queried = co_await session->client()->api(std::move(queryCall));
    answer.rows = query::readRows(std::move(queried));
    co_return answer;
}

QCoro::Task<void> runCommand(QPointer<Session> session, QString command) {
    if (!session)
        throw notConnected();
    co_await session->run(std::move(command));
    // The session can go away during the command, so it is only touched when it is still there.
    if (session)
        session->touch();
}

} // namespace

const QString FilterQueryState::createdMessage =
    QStringLiteral("Index created. Queries on this field are now answered from memory.");
const QString FilterQueryState::copiedMessage = QStringLiteral("Command copied.");

FilterQueryState::FilterQueryState(QObject *parent)
    : QueryFormState(QStringLiteral("user:*"), QStringLiteral("role"), QStringLiteral("100"),
                     parent),
      m_plan(new PlanCard(this)), m_results(new QueryResultModel(this)) {}

FilterQueryState::~FilterQueryState() = default;

void FilterQueryState::followedSessionMoved() {
    // No session counts as no administrator, so the card offers only the recommendation.
    m_plan->setAdmin(m_session && m_session->isAdmin());
}

void FilterQueryState::setValueText(const QString &text) {
    setInput(m_valueText, text);
}

void FilterQueryState::setComparison(const QString &comparison) {
    if (query::comparisons().contains(comparison))
        setInput(m_comparison, comparison);
}

void FilterQueryState::setValueKind(const QString &kind) {
    // Unknown kinds and the kind already chosen are ignored, so inputsChanged is emitted only on a
    // real change.
    if (!query::valueKinds().contains(kind) || kind == m_valueKind)
        return;
    m_valueKind = kind;
    // Switching "admin" from text to boolean turns the text into "true"; "false" would stay.
    m_valueText = query::valueTextForKind(kind, m_valueText);
    emit inputsChanged();
}

QStringList FilterQueryState::comparisons() const {
    return query::comparisons();
}
QStringList FilterQueryState::valueKinds() const {
    return query::valueKinds();
}

QString FilterQueryState::command() const {
    return query::commandOf(target(), m_comparison, m_valueKind, m_valueText, m_limitText);
}

QString FilterQueryState::rowsHeading() const {
    const int n = m_results->rowCount();
    // Only exactly one takes the singular: zero gives "0 documents".
    return n == 1 ? QStringLiteral("1 document") : QStringLiteral("%1 documents").arg(n);
}

void FilterQueryState::copyCommand() {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(command());
    showMessage(this, copiedMessage);
}

QCoro::Task<void> FilterQueryState::runTask(bool explainOnly) {
    // The value is read first: a number that does not read is the message
    // even when the pattern is missing too.
    FilterRequest request;
    try {
        request.value = query::typedValue(m_valueKind, m_valueText);
    } catch (const VeskException &e) {
        setError(e.message());
        co_return;
    }
    // Whitespace alone counts as missing, since targetOf trims both parts.
    if (m_keyPattern.trimmed().isEmpty() || m_field.trimmed().isEmpty()) {
        setError(QStringLiteral("Give both a key pattern and a field."));
        co_return;
    }
    request.target = target();
    request.comparison = m_comparison;
    request.limit = query::limitOf(m_limitText, 100);

    QPointer<FilterQueryState> self(this);
    // Input errors above return before this, so they never count as a run.
    changeRuns(+1);
    setError({});
    std::optional<QString> failure;
    std::optional<FilterAnswer> answer;
    try {
        answer = co_await ask(m_session, self.data(), std::move(request), explainOnly);
    } catch (const VeskException &e) {
        failure = cleanError(e.message());
    }
    // If the state was destroyed while waiting, none of its members may be touched, changeRuns(-1)
    // included.
    if (!self)
        co_return;
    if (answer) {
        m_plan->show(std::move(answer->plan));
        if (answer->rows) {
            m_results->setResults(std::move(*answer->rows));
            m_hasRows = true;
            emit rowsChanged();
        }
    } else {
        setError(*failure);
    }
    changeRuns(-1);
}

QCoro::Task<void> FilterQueryState::createIndexTask() {
    if (!m_plan->hasSuggestion())
        co_return;
    QPointer<FilterQueryState> self(this);
    QPointer<Session> session = m_session;
    const QString command = m_plan->suggestion();
    // The lambda captures the guarded session pointer and a copy of the command, not this.
    auto work = [session, command] { return runCommand(session, command); };
    const bool created = co_await guarded(this, std::move(work), createdMessage);
    // Explain only: the plan refreshes to show the index while the rows on screen stay as they
    // were.
    if (created && self)
        co_await self->runTask(true);
}

} // namespace vesk
