/*
 * Splits a text command into bare or quoted words for the command handlers. Every call reads on
 * from one position within the shared text view, and any mismatch throws RequestError carrying the
 * usage text.
 */
#include "command_reader.h"

#include "request_error.h"

namespace devserver {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Changes ASCII letters only; every other byte, including UTF-8 sequences, passes through
// unchanged.
std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool Word::is(std::string_view keyword) const {
    return quote == 0 && lowercase(text) == keyword;
}

CommandReader::CommandReader(std::string_view text, std::string usage)
    : m_text(text), m_usage(std::move(usage)) {}

void CommandReader::skipSpace() {
    while (m_position < m_text.size() && isSpace(m_text[m_position]))
        ++m_position;
}

bool CommandReader::atEnd() {
    skipSpace();
    return m_position >= m_text.size();
}

std::optional<Word> CommandReader::optionalWord() {
    if (atEnd())
        return std::nullopt;
    Word word;
    const char first = m_text[m_position];
    if (first == '"' || first == '\'' || first == '`') {
        // Nothing escapes the quote: the word ends at the next same character, and no space is
        // needed after it, so "a"b reads as a then b.
        const size_t close = m_text.find(first, m_position + 1);
        if (close == std::string_view::npos)
            throw RequestError::error(std::string("a ") + first + " quote is never closed");
        word.quote = first;
        word.text = std::string(m_text.substr(m_position + 1, close - m_position - 1));
        m_position = close + 1;
        return word;
    }
    const size_t start = m_position;
    // A bare word runs to the next white space, and any quote characters inside it stay part of
    // its text.
    while (m_position < m_text.size() && !isSpace(m_text[m_position]))
        ++m_position;
    word.text = std::string(m_text.substr(start, m_position - start));
    return word;
}

Word CommandReader::word() {
    auto next = optionalWord();
    if (!next)
        fail();
    return *next;
}

bool CommandReader::keyword(std::string_view keyword) {
    // On a mismatch the position is restored, so nothing is consumed; an unclosed quote still
    // throws.
    const size_t saved = m_position;
    const auto next = optionalWord();
    if (next && next->is(keyword))
        return true;
    m_position = saved;
    return false;
}

void CommandReader::expectKeyword(std::string_view keyword) {
    if (!this->keyword(keyword))
        fail();
}

void CommandReader::expectEnd() {
    if (!atEnd())
        fail();
}

std::string_view CommandReader::rest() {
    skipSpace();
    // Trailing white space is trimmed, and the position moves to the end, so atEnd holds
    // afterwards.
    std::string_view rest = m_text.substr(m_position);
    while (!rest.empty() && isSpace(rest.back()))
        rest.remove_suffix(1);
    m_position = m_text.size();
    return rest;
}

void CommandReader::fail() const {
    throw RequestError::error("usage: " + m_usage);
}

} // namespace devserver
