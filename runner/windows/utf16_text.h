#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Command-line arguments arrive from Windows as UTF-16; the application
// module takes UTF-8.

namespace vesk::runner {

// The most UTF-16 units read from one argument (the longest command line
// Windows allows).
inline constexpr std::size_t argumentUnitLimit = 32767;

// UTF-8 of the first `limit` units of `text`, or nothing when those units are
// not valid UTF-16 (a surrogate without its partner, including a pair cut in
// two by the limit).
std::optional<std::string> utf8FromUtf16(std::u16string_view text,
                                         std::size_t limit = argumentUnitLimit);

// The arguments after the program's own path, each in UTF-8; one that is
// not valid UTF-16 becomes the empty text, so the others keep their places.
std::vector<std::string> argumentsAfterProgram(const std::vector<std::u16string> &commandLine);

} // namespace vesk::runner
