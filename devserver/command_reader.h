#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// One argument of a text command. Quoted arguments keep their quote
// character, so that the word none and the name "none" stay apart.
struct Word {
    std::string text;
    char quote = 0; // 0, '"', '\'' or '`'

    bool is(std::string_view keyword) const; // a bare word, case-insensitively
};

// Reads a text command argument by argument. Arguments are separated by
// white space and may be quoted with double or single quotes (nothing inside
// is escaped, as the client's quoting produces them) or with backticks.
// Failures throw RequestError with a usage message.
class CommandReader {
public:
    CommandReader(std::string_view text, std::string usage);

    bool atEnd();
    Word word(); // the next argument; fails with the usage at the end
    std::optional<Word> optionalWord();
    // Consumes the next argument when it is the bare keyword.
    bool keyword(std::string_view keyword);
    void expectKeyword(std::string_view keyword);
    void expectEnd();
    // Everything not read yet, without its surrounding white space; consumes it.
    std::string_view rest();

    [[noreturn]] void fail() const;
    const std::string &usage() const { return m_usage; }

private:
    void skipSpace();

    std::string_view m_text;
    size_t m_position = 0;
    std::string m_usage;
};

bool isSpace(char c);
std::string lowercase(std::string_view text);

} // namespace devserver
