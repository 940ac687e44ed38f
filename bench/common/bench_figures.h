#pragma once

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

// What every benchmark reports the same way: the median of its runs, so one
// slow round on a shared machine does not decide, and one line per target in
// the form tools/bench collects.
namespace vesk::bench {

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints "target NAME: VALUE (wanted OP LIMIT) met|missed", the value and the
// limit followed by `unit` ("x" for a ratio, " ms" for a time); OP is one of
// "<", "<=", ">=", ">". Returns whether the target is met.
inline bool reportTarget(const char *name, double value, std::string_view op, double limit,
                         const char *unit = "x") {
    const bool met = op == "<"    ? value < limit
                     : op == "<=" ? value <= limit
                     : op == ">=" ? value >= limit
                                  : value > limit;
    std::printf("target %s: %.2f%s (wanted %.*s %g%s) %s\n", name, value, unit,
                static_cast<int>(op.size()), op.data(), limit, unit, met ? "met" : "missed");
    return met;
}

} // namespace vesk::bench
