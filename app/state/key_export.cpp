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
constexpr int getsInFlight = 128;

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
// them all: printable ASCII, the Latin, Greek and Cyrillic letters, and
// every character met in the page, in code point order, wildcards left out.
QStringList probeCharacters(const QStringList &keys, qsizetype from) {
    std::set<char32_t> points;
    for (char32_t c = 0x01; c < 0x7f; ++c)
        points.insert(c);
    for (char32_t c = 0xa0; c < 0x530; ++c)
        points.insert(c);
    for (const QString &key : keys) {
        for (const char32_t c : key.mid(from).toStdU32String())
            points.insert(c);
    }
    points.erase(U'*');
    points.erase(U'?');
    QStringList characters;
    for (const char32_t c : points)
        characters.append(QString::fromUcs4(&c, 1));
    return characters;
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
        const ScanPage first = co_await scan(m_pattern, exportScanLimit);
        if (!first.truncated) {
            co_await writeKeys(first.keys);
        } else {
            const QString prefix = literalPrefixOf(m_pattern);
            co_await visit(prefix);
        }
        co_return m_outcome;
    }

private:
    VeskClient &client() {
        if (!m_client || m_client->isClosed())
            throw VeskException(m_client ? m_client->closeReason()
                                         : QStringLiteral("Not connected."));
        return *m_client;
    }

    bool stopped() {
        if (!m_outcome.cancelled && m_hooks.cancelled && m_hooks.cancelled())
            m_outcome.cancelled = true;
        return m_outcome.cancelled;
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

    // Reads and writes the keys in the order given, with a window of "get"
    // calls in flight. Every call sent is awaited, even after a failure, so
    // none is left running once this returns.
    QCoro::Task<void> writeKeys(QStringList keys) {
        if (m_filtered) {
            QStringList kept;
            for (const QString &key : keys) {
                if (keyMatches(m_pattern, key))
                    kept.append(key);
            }
            keys = kept;
        }
        std::deque<std::pair<QString, QCoro::Task<bj::object>>> window;
        qsizetype next = 0;
        std::exception_ptr failure;
        while (next < keys.size() || !window.empty()) {
            while (!failure && !stopped() && next < keys.size() && window.size() < getsInFlight) {
                bj::object request = call("get");
                request["key"] = json::fromQString(keys[next]);
                try {
                    window.emplace_back(keys[next], client().api(std::move(request)));
                } catch (const VeskException &) {
                    failure = std::current_exception();
                }
                ++next;
            }
            if (window.empty())
                break;
            const QString key = std::move(window.front().first);
            QCoro::Task<bj::object> pending = std::move(window.front().second);
            window.pop_front();
            try {
                bj::object reply = co_await pending;
                if (!failure && !m_outcome.cancelled) {
                    if (const auto line = lineOf(key, std::move(reply))) {
                        m_hooks.write(*line);
                        ++m_outcome.exported;
                        if (m_hooks.progress)
                            m_hooks.progress(m_outcome.exported);
                    }
                }
            } catch (const VeskException &) {
                if (!failure)
                    failure = std::current_exception();
            }
            if (failure || m_outcome.cancelled)
                next = keys.size();
        }
        if (failure)
            std::rethrow_exception(failure);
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
        // Every likely one is asked at once (the scans are pipelined, so
        // this costs about one round trip); what none of them reaches is
        // counted as unreachable below.
        if (page.total < 0 || reached < page.total) {
            std::deque<std::pair<QString, QCoro::Task<ScanPage>>> probes;
            for (const QString &c : probeCharacters(page.keys, prefix.size())) {
                if (seen.contains(c))
                    continue;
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
};

} // namespace

QCoro::Task<ExportOutcome> exportKeys(VeskClient *client, QString pattern, ExportHooks hooks) {
    Exporter exporter(client, std::move(pattern), std::move(hooks));
    co_return co_await exporter.run();
}

} // namespace vesk
