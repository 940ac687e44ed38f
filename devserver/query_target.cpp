/*
 * Parses query targets, follows dotted field paths in JSON documents and evaluates the six
 * comparisons. parseTarget yields the key pattern, the path steps and a canonical text rebuilt
 * from them. lookupPath walks that path through nested objects. satisfies uses sameValue for
 * equality, and compareNumbers or string order for the orderings.
 */
#include "query_target.h"

#include "request_error.h"

#include <cmath>

namespace json = boost::json;

namespace devserver {

namespace {

// -1, 0 or 1, exact for two integers, through double otherwise.
int compareNumbers(const json::value &a, const json::value &b) {
    // Two integers of the same signedness compare exactly; any other mix, such as int64 with
    // uint64 or with a double, goes through double, where integers beyond 2^53 can lose precision.
    if (a.is_int64() && b.is_int64())
        return a.get_int64() < b.get_int64() ? -1 : (a.get_int64() > b.get_int64() ? 1 : 0);
    if (a.is_uint64() && b.is_uint64())
        return a.get_uint64() < b.get_uint64() ? -1 : (a.get_uint64() > b.get_uint64() ? 1 : 0);
    const double x = a.to_number<double>();
    const double y = b.to_number<double>();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

Target parseTarget(std::string_view text) {
    // Only spaces and tabs are trimmed; an all-blank text has no first position and is refused.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos)
        throw RequestError::error("give a target: KEY_PATTERN.FIELD, e.g. user:*.role");
    text = text.substr(first, last - first + 1);
    Target target;
    // The split is at the first dot: "user:*.address.city" gives the pattern "user:*" and the
    // steps "address" and "city", while ".role" leaves the pattern empty and is refused.
    const auto dot = text.find('.');
    target.keyPattern = std::string(text.substr(0, dot));
    if (target.keyPattern.empty())
        throw RequestError::error("the target \"" + std::string(text) +
                                  "\" has no key pattern before its field (e.g. user:*.role)");
    if (dot != std::string_view::npos) {
        std::string_view rest = text.substr(dot + 1);
        while (!rest.empty()) {
            const auto next = rest.find('.');
            const std::string_view step = rest.substr(0, next);
            // "a..b" gives an empty step and "a.b." a trailing dot, and both are refused; a bare
            // "user:*." leaves the path empty, so the target is the whole value.
            if (step.empty())
                throw RequestError::error("the field path of \"" + std::string(text) +
                                          "\" has an empty step");
            target.path.emplace_back(step);
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
            if (next != std::string_view::npos && rest.empty())
                throw RequestError::error("the field path of \"" + std::string(text) +
                                          "\" ends with a dot");
        }
    }
    // Rebuilt from the parts, so blanks around the input never reach the canonical form or index
    // name.
    target.text = target.keyPattern;
    for (const auto &step : target.path)
        target.text += "." + step;
    return target;
}

const json::value *lookupPath(const json::value &document, const std::vector<std::string> &path) {
    const json::value *current = &document;
    for (const auto &step : path) {
        // A step into an array, string or other non-object ends the walk, since arrays are not
        // addressed by number.
        const auto *object = current->if_object();
        if (!object)
            return nullptr;
        const auto found = object->find(step);
        if (found == object->end())
            return nullptr;
        current = &found->value();
    }
    return current;
}

std::optional<Comparison> comparisonFromText(std::string_view text) {
    if (text == "=" || text == "==")
        return Comparison::Equal;
    if (text == "!=" || text == "<>")
        return Comparison::NotEqual;
    if (text == ">")
        return Comparison::Greater;
    if (text == ">=")
        return Comparison::GreaterOrEqual;
    if (text == "<")
        return Comparison::Less;
    if (text == "<=")
        return Comparison::LessOrEqual;
    return std::nullopt;
}

std::string_view comparisonText(Comparison comparison) {
    switch (comparison) {
    case Comparison::Equal:
        return "=";
    case Comparison::NotEqual:
        return "!=";
    case Comparison::Greater:
        return ">";
    case Comparison::GreaterOrEqual:
        return ">=";
    case Comparison::Less:
        return "<";
    case Comparison::LessOrEqual:
        return "<=";
    }
    // Reached only for a value outside the enumeration.
    return "=";
}

bool sameValue(const json::value &a, const json::value &b) {
    // Numbers are checked before kinds, so 1 and 1.0 are equal although one is an integer and the
    // other a double.
    if (a.is_number() && b.is_number())
        return compareNumbers(a, b) == 0;
    if (a.kind() != b.kind())
        return false;
    if (const auto *array = a.if_array()) {
        const auto &other = b.get_array();
        if (array->size() != other.size())
            return false;
        for (size_t i = 0; i < array->size(); ++i) {
            if (!sameValue((*array)[i], other[i]))
                return false;
        }
        return true;
    }
    // Objects match by key regardless of member order: equal sizes plus every key found mean the
    // key sets are the same.
    if (const auto *object = a.if_object()) {
        const auto &other = b.get_object();
        if (object->size() != other.size())
            return false;
        for (const auto &member : *object) {
            const auto found = other.find(member.key());
            if (found == other.end() || !sameValue(member.value(), found->value()))
                return false;
        }
        return true;
    }
    // Strings, booleans and null fall to the library's own equality.
    return a == b;
}

bool satisfies(const json::value &actual, Comparison comparison, const json::value &expected) {
    if (comparison == Comparison::Equal)
        return sameValue(actual, expected);
    if (comparison == Comparison::NotEqual)
        return !sameValue(actual, expected);
    int order = 0;
    // Mixed kinds, such as 5 against "5", never order; strings compare character by character, so
    // "10" < "9".
    if (actual.is_number() && expected.is_number()) {
        order = compareNumbers(actual, expected);
    } else if (actual.is_string() && expected.is_string()) {
        const int c = actual.get_string().compare(expected.get_string());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        return false;
    }
    switch (comparison) {
    case Comparison::Greater:
        return order > 0;
    case Comparison::GreaterOrEqual:
        return order >= 0;
    case Comparison::Less:
        return order < 0;
    case Comparison::LessOrEqual:
        return order <= 0;
    default:
        return false;
    }
}

} // namespace devserver
