#pragma once

#include "query_target.h"

#include <boost/json/value.hpp>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace devserver {

// An ordered index of one field over the keys of one pattern. It hands out
// candidates; the caller still checks each against the comparison, so the
// index may be coarse (floating-point order) without giving wrong answers.
class ValueIndex {
public:
    explicit ValueIndex(Target target);

    const Target &target() const { return m_target; }
    const std::string &name() const { return m_target.text; }
    size_t size() const { return m_byKey.size(); }

    bool coversKey(const std::string &key) const;
    void add(const std::string &key, const boost::json::value &document);
    void remove(const std::string &key);

    // Keys whose indexed value may satisfy "field {comparison} value", in index order.
    std::vector<std::string> candidates(Comparison comparison,
                                        const boost::json::value &value) const;

    // Every key holding a vector (a non-empty array of numbers) in the field.
    size_t vectorCount() const { return m_vectors; }

private:
    // The order of values: null, booleans, numbers, strings, then the rest by JSON text.
    struct Ordered {
        int rank = 0;
        double number = 0;
        std::string text;
        bool operator<(const Ordered &other) const;
        bool operator==(const Ordered &other) const = default;
    };
    static Ordered orderedOf(const boost::json::value &value);

    Target m_target;
    std::set<std::pair<Ordered, std::string>> m_entries;
    std::unordered_map<std::string, Ordered> m_byKey;
    size_t m_vectors = 0;
    std::unordered_map<std::string, bool> m_isVector;
};

bool isVector(const boost::json::value &value);

} // namespace devserver
