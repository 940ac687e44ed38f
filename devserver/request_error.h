#pragma once

#include <string>

namespace devserver {

// A refused request. Its text goes back to the client unchanged, so it starts
// with "Error: " or "permission denied: " like every refusal of the server.
class RequestError {
public:
    static RequestError error(std::string text) { return RequestError("Error: " + text); }
    static RequestError denied(std::string text) {
        return RequestError("permission denied: " + text);
    }
    // A text that already carries its prefix.
    static RequestError exact(std::string text) { return RequestError(std::move(text)); }
    const std::string &text() const { return m_text; }

private:
    explicit RequestError(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

} // namespace devserver
