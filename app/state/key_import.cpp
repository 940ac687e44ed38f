/*
 * Turns JSON Lines into "put" calls on one client and keeps up to 256 of them in flight.
 * importKeys reads lines through the hooks, turns each non-blank one with putRequestOf into either
 * a request or an error, and queues both kinds in one window. It then awaits only the oldest
 * entry, so counts, reports and progress follow line order. Once the connection is lost, no more
 * lines are read, the calls already sent are awaited, and the loss is rethrown after the window
 * drains.
 */
#include "key_import.h"

#include "protocol/commands.h"

#include <QPointer>

#include <cmath>
#include <deque>

namespace vesk {

namespace bj = json::bj;

namespace {

// Enough calls in flight to keep the connection full; each holds one value.
constexpr int putsInFlight = 256;

// True for a line made only of spaces, tabs and carriage returns, an empty line included; such
// lines are skipped but still advance the line number.
bool blank(QByteArrayView line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return true;
}

} // namespace

std::optional<ImportMode> importModeNamed(const QString &name) {
    if (name == u"create")
        return ImportMode::Create;
    if (name == u"update")
        return ImportMode::Update;
    if (name == u"upsert")
        return ImportMode::Upsert;
    return std::nullopt;
}

// Upsert breaks out to the final return, so any value that no case names also yields "upsert".
QString nameOf(ImportMode mode) {
    switch (mode) {
    case ImportMode::Create:
        return QStringLiteral("create");
    case ImportMode::Update:
        return QStringLiteral("update");
    case ImportMode::Upsert:
        break;
    }
    return QStringLiteral("upsert");
}

QString ImportOutcome::summary() const {
    return QString::number(written) + QStringLiteral(" written, ") + QString::number(skipped) +
           QStringLiteral(" skipped, ") + QString::number(failed) + QStringLiteral(" failed.");
}

// Checks run in a fixed order (valid JSON, object, "key", "type", "value", "ttl"), and the first
// failure becomes the error with no request set. The value is moved out of the locally parsed
// object rather than copied.
PutRequest putRequestOf(QByteArrayView line, ImportMode mode) {
    PutRequest result;
    bj::parse_options options;
    options.max_depth = json::maxDepth;
    boost::system::error_code failure;
    bj::value parsed =
        bj::parse(bj::string_view(line.data(), size_t(line.size())), failure, {}, options);
    if (failure) {
        result.error =
            QStringLiteral("not valid JSON (") + QString::fromStdString(failure.message()) + u')';
        return result;
    }
    if (!parsed.is_object()) {
        result.error = QStringLiteral("not a JSON object");
        return result;
    }
    bj::object &object = parsed.get_object();
    const bj::value *key = object.if_contains("key");
    if (!key || !key->is_string() || key->get_string().empty()) {
        result.error = QStringLiteral("\"key\" must be a text that is not empty");
        return result;
    }
    const bj::value *type = object.if_contains("type");
    if (!type || !type->is_string()) {
        result.error = QStringLiteral("\"type\" must be a text");
        return result;
    }
    bj::value *value = object.if_contains("value");
    if (!value) {
        result.error = QStringLiteral("\"value\" is missing");
        return result;
    }
    std::optional<qint64> ttl;
    if (const bj::value *t = object.if_contains("ttl"); t && !t->is_null()) {
        const double seconds = t->is_number() ? t->to_number<double>() : -1;
        // A non-number, NaN, infinity, a negative number or anything above 1e15 is refused; the
        // upper bound keeps llround within qint64. For example, 0.4 becomes 1, 2.6 becomes 3, and
        // 0 stays 0 and is sent as is.
        if (!t->is_number() || !std::isfinite(seconds) || seconds < 0 || seconds > 1e15) {
            result.error = QStringLiteral("\"ttl\" must be a number of seconds, 0 or more");
            return result;
        }
        // A key that had time left must not become one that never expires.
        ttl = seconds > 0 ? std::max<qint64>(1, std::llround(seconds)) : 0;
    }

    bj::object request;
    request["op"] = "put";
    request["key"] = *key;
    request["type"] = *type;
    request["value"] = std::move(*value);
    // The mode travels as its word from nameOf.
    request["mode"] = json::fromQString(nameOf(mode));
    if (ttl)
        request["ttl"] = *ttl;
    result.request = std::move(request);
    return result;
}

namespace {

// One line on its way: a call in flight, or the reason it was not sent.
// Both wait in one queue so that problems are reported in line order.
struct InFlight {
    // Counted from 1 over every line read, blank ones included. When call is empty, the line was
    // malformed and error holds why.
    qint64 line = 0;
    std::optional<QCoro::Task<bj::object>> call;
    QString error;
};

} // namespace

// The QPointer notices if the client is deleted while a call is awaited.
QCoro::Task<ImportOutcome> importKeys(VeskClient *client, ImportMode mode, bool stopOnError,
                                      ImportHooks hooks) {
    QPointer<VeskClient> connection(client);
    ImportOutcome outcome;
    std::deque<InFlight> window;
    std::exception_ptr lost;
    qint64 lineNumber = 0;
    bool endOfInput = false;

    // The cancel hook is asked only until it first says true. stopped is set by a report under
    // stopOnError, and lost by a connection that ended.
    const auto halted = [&outcome, &hooks, &lost]() {
        if (!outcome.cancelled && hooks.cancelled && hooks.cancelled())
            outcome.cancelled = true;
        return outcome.cancelled || outcome.stopped || bool(lost);
    };

    while (true) {
        // At first this fills the window to 256 entries; after that, each settled entry lets at
        // most one new line in.
        while (!endOfInput && !halted() && window.size() < putsInFlight) {
            std::optional<QByteArray> line = hooks.nextLine();
            if (!line) {
                endOfInput = true;
                break;
            }
            ++lineNumber;
            if (blank(*line))
                continue;
            PutRequest put = putRequestOf(*line, mode);
            InFlight entry;
            entry.line = lineNumber;
            if (!put.request) {
                entry.error = put.error;
                window.push_back(std::move(entry));
                // Nothing after a malformed line is sent when the first
                // problem ends the import.
                if (stopOnError) {
                    endOfInput = true;
                    break;
                }
                continue;
            }
            // Checked before each send. A closed or deleted client records the loss, using its
            // close reason or notConnectedMessage, and reading stops without queueing the line in
            // hand.
            if (!connection || connection->isClosed()) {
                lost = std::make_exception_ptr(
                    VeskException(connection ? connection->closeReason() : notConnectedMessage()));
                break;
            }
            entry.call = connection->api(std::move(*put.request));
            window.push_back(std::move(entry));
        }
        // The window can only be empty here once input has ended or the import is halted, because
        // otherwise the loop above would have refilled it.
        if (window.empty())
            break;
        // Only the front entry is awaited; later calls may finish first but are counted when their
        // turn comes.
        InFlight entry = std::move(window.front());
        window.pop_front();
        QString problem;
        if (!entry.call) {
            ++outcome.skipped;
            problem = entry.error;
        } else {
            try {
                co_await *entry.call;
                ++outcome.written;
            } catch (const VeskException &e) {
                // A refusal leaves the connection open; a lost connection
                // fails every call still waiting, and those are not the
                // keys' fault.
                if (!connection || connection->isClosed()) {
                    // Only the first loss is kept, and the calls that fail with it are counted
                    // neither as failed nor as written.
                    if (!lost)
                        lost = std::current_exception();
                } else {
                    ++outcome.failed;
                    problem = cleanError(e.message());
                }
            }
        }
        // Under stopOnError, setting stopped halts further reading, but entries already in the
        // window are still awaited, counted and reported.
        if (!problem.isEmpty()) {
            hooks.report(entry.line, problem);
            if (stopOnError)
                outcome.stopped = true;
        }
        if (hooks.progress)
            hooks.progress(outcome);
    }
    // The loss is rethrown only after the window has drained, so every call that was sent has been
    // awaited.
    if (lost)
        std::rethrow_exception(lost);
    co_return outcome;
}

} // namespace vesk
