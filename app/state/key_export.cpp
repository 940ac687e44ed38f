#include "key_export.h"

#include "state/key_pattern.h"

#include <QPointer>
#include <QSet>

#include <cmath>
#include <deque>
#include <set>

namespace vesk {

namespace bj = json::bj;

namespace {

// Values are read with this many "get" calls in flight: enough to keep the
// connection busy, few enough that large values do not pile up.
constexpr int getsInFlight = 256;

struct ScanPage {
    QStringList keys;
    qint64 total = -1; // -1: the server did not say
    bool truncated = false;
};

bj::object call(const char *op) {
    bj::object request;
    request["op"] = op;
    return request;
}

qint64 integerOf(const bj::value *v, qint64 fallback) {
    if (!v)
        return fallback;
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64())
        return qint64(std::min<std::uint64_t>(v->get_uint64(), INT64_MAX));
    if (v->is_double() && std::isfinite(v->get_double()))
        return qint64(v->get_double());
    return fallback;
}

// One exported line from a "get" reply, or nothing when the key went away
// between the scan and the read.
std::optional<QByteArray> lineOf(const QString &key, bj::object reply) {
    const bj::value *found = reply.if_contains("found");
    if (!found || !found->is_bool() || !found->get_bool())
        return std::nullopt;
    bj::object line;
    line["key"] = json::fromQString(key);
    if (bj::value *type = reply.if_contains("type"))
        line["type"] = std::move(*type);
    if (bj::value *value = reply.if_contains("value"))
        line["value"] = std::move(*value);
    else
        line["value"] = nullptr;
    if (const bj::value *ttl = reply.if_contains("ttl"); ttl && ttl->is_number())
        line["ttl"] = std::max<qint64>(1, integerOf(ttl, 1));
    QByteArray bytes = json::encode(line);
    bytes.append('\n');
    return bytes;
}

// The characters to try after a prefix when its first page did not show
// them all, in two rounds: printable ASCII and every character met in the
// page first, then control characters and the Latin, Greek and Cyrillic
// letters, only if keys are still missing. Code point order within a round,
// wildcards left out.
QList<QStringList> probeRounds(const QStringList &keys, qsizetype from) {
    std::set<char32_t> first;
    for (char32_t c = 0x20; c < 0x7f; ++c)
        first.insert(c);
    for (const QString &key : keys) {
        for (const char32_t c : key.mid(from).toStdU32String())
            first.insert(c);
    }
    std::set<char32_t> second;
    for (char32_t c = 0x01; c < 0x20; ++c)
        second.insert(c);
    for (char32_t c = 0xa0; c < 0x530; ++c) {
        if (!first.count(c))
            second.insert(c);
    }
    QList<QStringList> rounds;
    for (const std::set<char32_t> &points : {first, second}) {
        QStringList characters;
        for (const char32_t c : points) {
            if (c != U'*' && c != U'?')
                characters.append(QString::fromUcs4(&c, 1));
        }
        rounds.append(characters);
    }
    return rounds;
}

class Exporter {
public:
    Exporter(VeskClient *client, QString pattern, ExportHooks hooks)
        : m_client(client), m_pattern(std::move(pattern)), m_hooks(std::move(hooks)) {
        const QString prefix = literalPrefixOf(m_pattern);
        const QString rest = m_pattern.mid(prefix.size());
        // A prefix pattern ("user:*", "*") is exactly the union of its
        // narrower prefix scans; any other pattern is split over its literal
        // prefix and what the scans return is filtered here.
        m_filtered = !(rest.isEmpty() || rest == u"*");
    }

    QCoro::Task<ExportOutcome> run() {
        std::exception_ptr failure;
        try {
            co_await walk();
        } catch (const VeskException &) {
            failure = std::current_exception();
        }
        // Every call sent is awaited, even after a failure, so that none is
        // left running once the export returns.
        while (!m_window.empty())
            co_await takeOne();
        if (!failure)
            failure = m_failure;
        if (failure)
            std::rethrow_exception(failure);
        co_return m_outcome;
    }

private:
    QCoro::Task<void> walk() {
        const QString prefix = literalPrefixOf(m_pattern);
        if (!m_filtered && hasWildcard(m_pattern)) {
            // A prefix pattern is its own first scan.
            co_await visit(prefix);
            co_return;
        }
        const ScanPage first = co_await scan(m_pattern, exportScanLimit);
        if (!first.truncated)
            co_await writeKeys(first.keys);
        else
            co_await visit(prefix);
    }

    VeskClient &client() {
        if (!m_client || m_client->isClosed())
            throw VeskException(m_client ? m_client->closeReason() : notConnectedMessage());
        return *m_client;
    }

    // Whether to send nothing more: cancelled, or a "get" failed.
    bool stopped() {
        if (!m_outcome.cancelled && m_hooks.cancelled && m_hooks.cancelled())
            m_outcome.cancelled = true;
        return m_outcome.cancelled || bool(m_failure);
    }

    QCoro::Task<ScanPage> scan(QString pattern, int limit) {
        bj::object request = call("scan");
        request["pattern"] = json::fromQString(pattern);
        request["limit"] = limit;
        const bj::object reply = co_await client().api(std::move(request));
        ScanPage page;
        if (const bj::value *keys = reply.if_contains("keys"); keys && keys->is_array()) {
            for (const bj::value &row : keys->get_array()) {
                const bj::value *key =
                    row.is_object() ? row.get_object().if_contains("key") : nullptr;
                if (key && key->is_string())
                    page.keys.append(json::toQString(key->get_string()));
            }
        }
        page.total = integerOf(reply.if_contains("total"), -1);
        const bj::value *truncated = reply.if_contains("truncated");
        page.truncated = truncated && truncated->is_bool() && truncated->get_bool();
        co_return page;
    }

    // Sends a "get" for each key, keeping at most getsInFlight waiting: the
    // window stays open from one scan's keys to the next, so the connection
    // never idles between scans.
    QCoro::Task<void> writeKeys(QStringList keys) {
        for (const QString &key : keys) {
            if (stopped())
                co_return;
            if (m_filtered && !keyMatches(m_pattern, key))
                continue;
            while (m_window.size() >= getsInFlight)
                co_await takeOne();
            bj::object request = call("get");
            request["key"] = json::fromQString(key);
            m_window.emplace_back(key, client().api(std::move(request)));
        }
    }

    // Waits for the oldest "get" and writes its line.
    QCoro::Task<void> takeOne() {
        const QString key = std::move(m_window.front().first);
        QCoro::Task<bj::object> pending = std::move(m_window.front().second);
        m_window.pop_front();
        try {
            bj::object reply = co_await pending;
            if (stopped())
                co_return;
            if (const auto line = lineOf(key, std::move(reply))) {
                m_hooks.write(*line);
                ++m_outcome.exported;
                if (m_hooks.progress)
                    m_hooks.progress(m_outcome.exported);
            }
        } catch (const VeskException &) {
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }

    // Writes every key that starts with `prefix`; returns how many keys the
    // server counted under it.
    QCoro::Task<qint64> visit(QString prefix) {
        const QString under = prefix + u'*';
        const ScanPage page = co_await scan(under, exportScanLimit);
        if (!page.truncated) {
            co_await writeKeys(page.keys);
            co_return page.total >= 0 ? page.total : page.keys.size();
        }

        qint64 reached = 0;
        // The key that is the prefix itself stands in no narrower scan.
        if (!prefix.isEmpty() && !stopped()) {
            const ScanPage exact = co_await scan(prefix, 1);
            if (exact.keys.contains(prefix)) {
                const QStringList itself(prefix);
                co_await writeKeys(itself);
                ++reached;
            }
        }

        QSet<QString> seen;
        const auto nextCharacters = [&prefix](const QStringList &keys) {
            QStringList characters;
            for (const QString &key : keys) {
                const QString c = characterAt(key, prefix.size());
                if (!c.isEmpty() && !hasWildcard(c) && !characters.contains(c))
                    characters.append(c);
            }
            return characters;
        };
        const QStringList characters = nextCharacters(page.keys);
        for (const QString &c : characters) {
            if (stopped())
                co_return page.total;
            seen.insert(c);
            const QString narrower = prefix + c;
            reached += co_await visit(narrower);
        }

        // Keys beyond the first page may go on with characters not seen yet.
        // Each round of likely ones is asked at once (the scans are
        // pipelined, so a round costs about one round trip); what no round
        // reaches is counted as unreachable below.
        const QList<QStringList> rounds = probeRounds(page.keys, prefix.size());
        for (const QStringList &round : rounds) {
            if ((page.total >= 0 && reached >= page.total) || stopped())
                break;
            std::deque<std::pair<QString, QCoro::Task<ScanPage>>> probes;
            for (const QString &c : round) {
                if (seen.contains(c))
                    continue;
                seen.insert(c);
                const QString probePattern = prefix + c + u'*';
                probes.emplace_back(c, scan(probePattern, 1));
            }
            std::exception_ptr failure;
            while (!probes.empty()) {
                const QString c = std::move(probes.front().first);
                QCoro::Task<ScanPage> pending = std::move(probes.front().second);
                probes.pop_front();
                try {
                    const ScanPage probe = co_await pending;
                    const bool done = page.total >= 0 && reached >= page.total;
                    if (failure || done || stopped() || (probe.keys.isEmpty() && probe.total <= 0))
                        continue;
                    const QString narrower = prefix + c;
                    reached += co_await visit(narrower);
                } catch (const VeskException &) {
                    if (!failure)
                        failure = std::current_exception();
                }
            }
            if (failure)
                std::rethrow_exception(failure);
        }
        if (page.total >= 0 && reached < page.total && !m_outcome.cancelled)
            m_outcome.unreachable += page.total - reached;
        co_return page.total >= 0 ? page.total : reached;
    }

    QPointer<VeskClient> m_client;
    QString m_pattern;
    ExportHooks m_hooks;
    bool m_filtered = false;
    ExportOutcome m_outcome;
    std::deque<std::pair<QString, QCoro::Task<bj::object>>> m_window;
    // The first failed "get"; nothing more is sent after it.
    std::exception_ptr m_failure;
};

} // namespace

QCoro::Task<ExportOutcome> exportKeys(VeskClient *client, QString pattern, ExportHooks hooks) {
    Exporter exporter(client, std::move(pattern), std::move(hooks));
    co_return co_await exporter.run();
}

} // namespace vesk
