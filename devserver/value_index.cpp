/*
 * Keeps a sorted index of one field's values for the keys matching one glob pattern. m_entries
 * orders (value, key) pairs for range scans, and m_byKey maps each key to its current value so
 * remove can find its pair. m_isVector and m_vectors track how many indexed fields are numeric
 * arrays. add always removes first, so these structures stay in step, and candidates reads
 * contiguous ranges of m_entries.
 */
#include "value_index.h"

#include "glob.h"

#include <boost/json/serialize.hpp>

#include <limits>

namespace json = boost::json;

namespace devserver {

namespace {

// The rank decides order before any value, so all nulls sort before all booleans, and so on.
enum Rank { kNull = 0, kBoolean = 1, kNumber = 2, kString = 3, kOther = 4 };

} // namespace

bool isVector(const json::value &value) {
    const auto *array = value.if_array();
    if (!array || array->empty())
        return false;
    for (const auto &item : *array) {
        if (!item.is_number())
            return false;
    }
    return true;
}

ValueIndex::ValueIndex(Target target) : m_target(std::move(target)) {}

// Compares by rank, then number, then text. Within a rank only one of number and text varies,
// apart from booleans, which use number.
bool ValueIndex::Ordered::operator<(const Ordered &other) const {
    if (rank != other.rank)
        return rank < other.rank;
    if (number != other.number)
        return number < other.number;
    return text < other.text;
}

// Booleans become 0 and 1 within their rank. Numbers are converted to double, so large integers
// may compare equal. Arrays and objects order by their serialized JSON text.
ValueIndex::Ordered ValueIndex::orderedOf(const json::value &value) {
    Ordered ordered;
    switch (value.kind()) {
    case json::kind::null:
        ordered.rank = kNull;
        break;
    case json::kind::bool_:
        ordered.rank = kBoolean;
        ordered.number = value.get_bool() ? 1 : 0;
        break;
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_:
        ordered.rank = kNumber;
        ordered.number = value.to_number<double>();
        break;
    case json::kind::string:
        ordered.rank = kString;
        ordered.text = value.get_string().c_str();
        break;
    default:
        ordered.rank = kOther;
        ordered.text = json::serialize(value);
    }
    return ordered;
}

bool ValueIndex::coversKey(const std::string &key) const {
    return globMatch(m_target.keyPattern, key);
}

void ValueIndex::add(const std::string &key, const json::value &document) {
    // Removing first lets add serve as update. A key that no longer matches, or whose document
    // lacks the field, ends up absent from the index.
    remove(key);
    if (!coversKey(key))
        return;
    const json::value *field = lookupPath(document, m_target.path);
    if (!field)
        return;
    Ordered ordered = orderedOf(*field);
    m_entries.emplace(ordered, key);
    m_byKey.emplace(key, std::move(ordered));
    const bool vector = isVector(*field);
    m_isVector[key] = vector;
    if (vector)
        ++m_vectors;
}

void ValueIndex::remove(const std::string &key) {
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return;
    // The stored Ordered is needed because the set is keyed on the value as well as the key.
    m_entries.erase({found->second, key});
    m_byKey.erase(found);
    const auto vector = m_isVector.find(key);
    if (vector != m_isVector.end()) {
        if (vector->second)
            --m_vectors;
        m_isVector.erase(vector);
    }
}

std::vector<std::string> ValueIndex::candidates(Comparison comparison,
                                                const json::value &value) const {
    std::vector<std::string> keys;
    const auto collect = [&](auto from, auto to) {
        for (auto it = from; it != to; ++it)
            keys.push_back(it->second);
    };
    // Not-equal cannot be narrowed by order, so every indexed key is returned for the caller to
    // filter.
    if (comparison == Comparison::NotEqual) {
        collect(m_entries.begin(), m_entries.end());
        return keys;
    }
    const Ordered probe = orderedOf(value);
    // The first and past-the-last entries of the probe's rank, and of its exact value.
    const auto rankBegin = m_entries.lower_bound(
        {Ordered{probe.rank, -std::numeric_limits<double>::infinity(), {}}, {}});
    const auto rankEnd = m_entries.lower_bound(
        {Ordered{probe.rank + 1, -std::numeric_limits<double>::infinity(), {}}, {}});
    // An empty key sorts before any other key with the same value, so this lands on the first
    // entry equal to the probe.
    const auto equalBegin = m_entries.lower_bound({probe, {}});
    auto equalEnd = equalBegin;
    while (equalEnd != rankEnd && equalEnd->first == probe)
        ++equalEnd;
    // Ranges apply only within numbers or strings. With numbers 1, 5, 5, 9 and a string "a", probe
    // 5 gives 9 for Greater and 1, 5, 5 for LessOrEqual, never "a".
    const bool ordered = probe.rank == kNumber || probe.rank == kString;
    switch (comparison) {
    case Comparison::Equal:
        collect(equalBegin, equalEnd);
        break;
    case Comparison::Greater:
        if (ordered)
            collect(equalEnd, rankEnd);
        break;
    case Comparison::GreaterOrEqual:
        if (ordered)
            collect(equalBegin, rankEnd);
        break;
    case Comparison::Less:
        if (ordered)
            collect(rankBegin, equalBegin);
        break;
    case Comparison::LessOrEqual:
        if (ordered)
            collect(rankBegin, equalEnd);
        break;
    case Comparison::NotEqual:
        break;
    }
    return keys;
}

} // namespace devserver
