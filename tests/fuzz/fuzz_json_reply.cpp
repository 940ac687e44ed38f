#include "fuzz_input.h"
#include "fuzz_targets.h"

#include "protocol/frame_codec.h"
#include "protocol/json.h"
#include "protocol/vesk_exception.h"

#include <cmath>
#include <limits>
#include <optional>

namespace vesk::fuzz {

namespace bj = json::bj;

namespace {

// Nesting of arrays and objects; a scalar is 0. Stops counting past the limit
// so that it never recurses deeper than the parser allowed.
int depthOf(const bj::value &v, int limit) {
    if (limit < 0)
        return 0;
    int deepest = 0;
    if (v.is_array()) {
        for (const bj::value &e : v.get_array())
            deepest = std::max(deepest, depthOf(e, limit - 1));
        return deepest + 1;
    }
    if (v.is_object()) {
        for (const auto &m : v.get_object())
            deepest = std::max(deepest, depthOf(m.value(), limit - 1));
        return deepest + 1;
    }
    return 0;
}

// The same value, but for doubles a few steps apart: Boost.JSON 1.81 reads
// numbers without correct rounding, so the shortest text of a double may read
// back as a neighbour a few units in the last place away (see the seeds
// finding-inexact-*).
bool closeDoubles(double x, double y) {
    if (x == y)
        return true;
    constexpr double eps = std::numeric_limits<double>::epsilon();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    const double d = std::abs(x - y);
    return std::isfinite(d) && (d <= 8 * eps * std::max(std::abs(x), std::abs(y)) || d <= 8 * tiny);
}

bool sameValue(const bj::value &a, const bj::value &b) {
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case bj::kind::double_: {
        return closeDoubles(a.get_double(), b.get_double());
    }
    case bj::kind::array: {
        const auto &u = a.get_array();
        const auto &v = b.get_array();
        if (u.size() != v.size())
            return false;
        for (size_t i = 0; i < u.size(); ++i)
            if (!sameValue(u[i], v[i]))
                return false;
        return true;
    }
    case bj::kind::object: {
        const auto &u = a.get_object();
        const auto &v = b.get_object();
        if (u.size() != v.size())
            return false;
        auto j = v.begin();
        for (auto i = u.begin(); i != u.end(); ++i, ++j)
            if (i->key() != j->key() || !sameValue(i->value(), j->value()))
                return false;
        return true;
    }
    default:
        return a == b;
    }
}

bool parsesBackTo(QByteArrayView text, const bj::value &original) {
    try {
        return sameValue(json::parse(text), original);
    } catch (const VeskException &) {
        return false;
    }
}

} // namespace

int fuzzJsonReply(const uint8_t *data, size_t size) {
    const ChunkedInput input(data, size);
    const QByteArrayView payload = input.body();
    if (payload.size() > qsizetype(FrameCodec::maxLength) - 2)
        return 0;

    FrameCodec codec;
    std::optional<Frame> reply;
    input.forEachChunk(responseFrame(0, payload), [&](QByteArrayView chunk) {
        const auto problem = codec.feed(chunk.toByteArray(), [&](Frame &&frame) {
            VESK_FUZZ_CHECK(!reply);
            reply = std::move(frame);
            return true;
        });
        VESK_FUZZ_CHECK(!problem);
    });
    VESK_FUZZ_CHECK(reply && reply->payload() == payload);

    // Decoded as a JSON call's reply is: refused with a message, or a value
    // within the depth limit.
    bj::value value;
    try {
        value = json::parse(reply->payload());
    } catch (const VeskException &e) {
        VESK_FUZZ_CHECK(!e.message().isEmpty());
        bool refusedAsObject = false;
        try {
            json::parseObject(reply->payload());
        } catch (const VeskException &) {
            refusedAsObject = true;
        }
        VESK_FUZZ_CHECK(refusedAsObject);
        return 0;
    }
    VESK_FUZZ_CHECK(depthOf(value, json::maxDepth + 1) <= json::maxDepth);

    bool isObject = true;
    try {
        VESK_FUZZ_CHECK(bj::value(json::parseObject(reply->payload())) == value);
    } catch (const VeskException &) {
        isObject = false;
    }
    VESK_FUZZ_CHECK(isObject == value.is_object());

    // What is shown must read back as what was received.
    const std::string shown = json::prettyUtf8(value);
    VESK_FUZZ_CHECK(parsesBackTo(QByteArrayView(shown.data(), qsizetype(shown.size())), value));
    VESK_FUZZ_CHECK(json::pretty(value).toUtf8() ==
                    QByteArrayView(shown.data(), qsizetype(shown.size())));
    // And what is sent back to the server, too.
    VESK_FUZZ_CHECK(parsesBackTo(json::encode(value), value));
    return 0;
}

} // namespace vesk::fuzz
