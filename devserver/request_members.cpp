/*
 * Reads typed members from a JSON request object and checks key names, turning every missing,
 * mistyped or out-of-range member into a RequestError that names it. The optional readers treat an
 * absent member and a JSON null alike. requiredValue does not, and returns a null as it is.
 */
#include "request_members.h"

#include "request_error.h"

#include <cmath>

namespace json = boost::json;

namespace devserver {

namespace {

const json::value *member(const json::object &request, std::string_view name) {
    const auto found = request.find(json::string_view(name.data(), name.size()));
    if (found == request.end() || found->value().is_null())
        return nullptr;
    return &found->value();
}

[[noreturn]] void wrongType(std::string_view name, std::string_view expected) {
    throw RequestError::error("\"" + std::string(name) + "\" must be " + std::string(expected));
}

} // namespace

std::string requiredString(const json::object &request, std::string_view name) {
    auto value = optionalString(request, name);
    if (!value)
        throw RequestError::error("the member \"" + std::string(name) + "\" is missing");
    return *value;
}

std::optional<std::string> optionalString(const json::object &request, std::string_view name) {
    const json::value *value = member(request, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(name, "a string");
    // Copied with its length, so embedded zero bytes are kept.
    return std::string(value->get_string().c_str(), value->get_string().size());
}

std::optional<qint64> optionalInteger(const json::object &request, std::string_view name,
                                      qint64 minimum, qint64 maximum) {
    const auto number = optionalNumber(request, name);
    if (!number)
        return std::nullopt;
    // Truncates toward zero before the range check: 2.9 becomes 2 and -2.9 becomes -2, so with a
    // minimum of 0 the value -0.5 passes as 0.
    const double whole = std::trunc(*number);
    if (whole < static_cast<double>(minimum) || whole > static_cast<double>(maximum))
        wrongType(name, "between " + std::to_string(minimum) + " and " + std::to_string(maximum));
    return static_cast<qint64>(whole);
}

std::optional<double> optionalNumber(const json::object &request, std::string_view name) {
    const json::value *value = member(request, name);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        wrongType(name, "a number");
    const double number = value->to_number<double>();
    // Refused here, so the integer range check and later arithmetic see only finite values.
    if (!std::isfinite(number))
        wrongType(name, "a finite number");
    return number;
}

const json::value &requiredValue(const json::object &request, std::string_view name) {
    const auto found = request.find(json::string_view(name.data(), name.size()));
    if (found == request.end())
        throw RequestError::error("the member \"" + std::string(name) + "\" is missing");
    return found->value();
}

void checkKeyName(std::string_view key) {
    // The limit counts bytes, so a name in multi-byte characters holds fewer than 1024 characters.
    if (key.empty())
        throw RequestError::error("a key name cannot be empty");
    if (key.size() > 1024)
        throw RequestError::error("a key name is at most 1024 bytes long");
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes up to 0x20 cover space and the control characters, and 0x7F is delete; bytes from
        // 0x80 up pass, so UTF-8 names are accepted.
        if (byte <= 0x20 || byte == 0x7F || c == '`')
            throw RequestError::error("a key name cannot contain spaces, backticks or control "
                                      "characters");
    }
}

} // namespace devserver
