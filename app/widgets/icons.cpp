/*
 * Looks up the character of a Material Icons glyph by name, using a binary search over a table of
 * name and codepoint pairs. An unknown name gives empty text.
 */
#include "widgets/icons.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace vesk {

namespace {

struct IconEntry {
    std::string_view name;
    char32_t codepoint;
};

constexpr IconEntry icons[] = {
#include "material_icon_codepoints.inc"
};

} // namespace

QString iconGlyph(const QString &name) {
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), size_t(key.size()));
    // The binary search relies on the included table being sorted by name in byte order, the same
    // order string_view's operator< compares in.
    const auto found =
        std::lower_bound(std::begin(icons), std::end(icons), wanted,
                         [](const IconEntry &entry, std::string_view n) { return entry.name < n; });
    if (found == std::end(icons) || found->name != wanted)
        return {};
    return QString::fromUcs4(&found->codepoint, 1);
}

} // namespace vesk
