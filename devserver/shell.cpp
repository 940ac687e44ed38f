/*
 * Shell::run splits off the first word, lowercases it and looks it up in a static table of
 * member-function pointers. It then calls the handler with the rest of the text. Handlers write
 * lines or errors into a ShellReply, and a RequestError they throw becomes an error line. This
 * file holds the session commands. Each handler parses its arguments with CommandReader, and
 * expectEnd rejects extra words.
 */
#include "shell.h"

#include "glob.h"
#include "json_text.h"
#include "reports.h"
#include "request_error.h"
#include "server_core.h"

#include <boost/json/serialize.hpp>

#include <map>

namespace json = boost::json;

namespace devserver {

namespace {

// The first word of a command, and the text after it.
std::pair<std::string, std::string_view> splitFirstWord(std::string_view command) {
    // "  GET  k" gives ("get", "  k"): the rest keeps its leading spaces, and an all-blank command
    // gives an empty name.
    size_t start = 0;
    while (start < command.size() && isSpace(command[start]))
        ++start;
    size_t end = start;
    while (end < command.size() && !isSpace(command[end]))
        ++end;
    return {lowercase(command.substr(start, end - start)), command.substr(end)};
}

// Sent as a single reply line that contains its own line breaks.
constexpr std::string_view kHelp = R"(Keys and values
  keys [PATTERN] [limit N]             keys matching a pattern (* and ?)
  get KEY                              a key's value
  put KEY VALUE [as TYPE] [ttl SECONDS] writes a JSON value ({ or [ may go on over lines)
  del KEY...                           deletes keys
  change `KEY` to `NEW`                renames a key
  count where TARGET OP VALUE          counts documents, e.g. count where user:*.role = "admin"
  get where TARGET OP VALUE [limit N]  lists them; OP is = != > >= < <=
  index create|drop TARGET, index list indexes on a field, e.g. index create user:*.role
  subscribe [PATTERN], unsubscribe     pushes the changes of the workspace
Workspaces
  workspace list|switch NAME|create NAME
  project create NAME, project list
Server
  whoami, stats, tls
  compact, check, compress lz4|zlib|none
  config set auth_required true|false, config get auth_required
  login USER PASSWORD                  signs this connection in as another account
Accounts (administrators)
  create user NAME identified by PASSWORD role admin|editor|viewer
  drop user NAME
  modify user NAME password PASSWORD | role ROLE | default workspace NAME|none
  grant read|write on all|workspace SCOPE to NAME
  revoke read|write on all|workspace SCOPE from NAME
  audit failed-logins
Arguments may be quoted with double or single quotes.)";

} // namespace

ShellReply Shell::run(ConnectionState &state, std::string_view command) {
    // Built once. The keys are lower case to match splitFirstWord, and std::less<> allows lookup
    // without building a key. "auth" is a second name for login.
    static const std::map<std::string, Handler, std::less<>> handlers = {
        {"help", &Shell::help},
        {"whoami", &Shell::whoami},
        {"stats", &Shell::stats},
        {"tls", &Shell::tls},
        {"login", &Shell::login},
        {"auth", &Shell::login},
        {"subscribe", &Shell::subscribe},
        {"unsubscribe", &Shell::unsubscribe},
        {"keys", &Shell::keys},
        {"get", &Shell::get},
        {"put", &Shell::put},
        {"del", &Shell::del},
        {"count", &Shell::count},
        {"change", &Shell::change},
        {"index", &Shell::index},
        {"workspace", &Shell::workspace},
        {"project", &Shell::project},
        {"config", &Shell::config},
        {"create", &Shell::createUser},
        {"drop", &Shell::dropUser},
        {"modify", &Shell::modifyUser},
        {"grant", &Shell::grant},
        {"revoke", &Shell::revoke},
        {"audit", &Shell::audit},
        {"compact", &Shell::compact},
        {"check", &Shell::check},
        {"compress", &Shell::compress},
        {"debug", &Shell::debug},
    };
    ShellReply reply;
    const auto [name, arguments] = splitFirstWord(command);
    if (name.empty()) {
        reply.error("Error: empty command; type help for the list of commands");
        return reply;
    }
    const auto handler = handlers.find(name);
    if (handler == handlers.end()) {
        // The echoed name is cut to 64 bytes.
        reply.error("Error: unknown command \"" + name.substr(0, 64) +
                    "\"; type help for the list of commands");
        return reply;
    }
    // Only RequestError is caught; any other exception leaves run and reaches the core.
    try {
        (this->*(handler->second))(state, arguments, reply);
    } catch (const RequestError &refusal) {
        reply.error(refusal.text());
    }
    return reply;
}

void Shell::help(ConnectionState &, std::string_view, ShellReply &reply) {
    reply.line(kHelp);
}

void Shell::whoami(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader(arguments, "whoami").expectEnd();
    // Relies on the report having user, role and can_write; at() throws if one is missing.
    const json::object report = whoamiReport(m_core, state);
    std::string text = std::string(report.at("user").get_string()) + " (" +
                       std::string(report.at("role").get_string()) + ")";
    if (state.workspace)
        text += ", workspace \"" + *state.workspace + "\" (" +
                std::string(report.at("can_write").get_bool() ? "read and write" : "read only") +
                ")";
    else
        text += ", in no workspace";
    reply.line(text);
}

void Shell::stats(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader(arguments, "stats").expectEnd();
    for (const auto &member : statsReport(m_core, state)) {
        // String values are shown bare; any other JSON value is shown in compact form.
        const std::string value = member.value().is_string()
                                      ? std::string(member.value().get_string())
                                      : compactJson(member.value());
        reply.line(std::string(member.key()) + ": " + value);
    }
}

void Shell::tls(ConnectionState &, std::string_view arguments, ShellReply &reply) {
    CommandReader(arguments, "tls").expectEnd();
    const QString &fingerprint = m_core.config().tlsFingerprint;
    // An empty fingerprint means the server runs without TLS.
    if (fingerprint.isEmpty())
        throw RequestError::error("TLS is off on this server: start it with --tls-self-signed, "
                                  "or with --tls-cert and --tls-key");
    reply.line(fingerprint.toStdString());
}

void Shell::login(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "login USER PASSWORD");
    const Word user = reader.word();
    // A missing password becomes an empty Word and is then checked by signIn like any other.
    const Word password = reader.optionalWord().value_or(Word{});
    reader.expectEnd();
    if (const auto refusal = m_core.signIn(state, user.text, password.text))
        throw RequestError::exact(*refusal);
    std::string text = "signed in as " + state.user;
    text += state.workspace ? ", workspace \"" + *state.workspace + "\"" : ", in no workspace";
    reply.line(text);
}

void Shell::subscribe(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    CommandReader reader(arguments, "subscribe [PATTERN]");
    // Called only for its check: it throws when the connection is not signed in.
    m_core.caller(state);
    // Without a pattern, "*" is used.
    const std::string pattern = reader.optionalWord().value_or(Word{"*", 0}).text;
    reader.expectEnd();
    // Kept even with no workspace selected; subscribed sends nothing until the connection has one.
    state.subscription = pattern;
    std::string text = "subscribed to the changes of " + pattern;
    text += state.workspace ? " in the workspace \"" + *state.workspace + "\""
                            : " (in no workspace yet)";
    reply.line(text);
}

void Shell::unsubscribe(ConnectionState &state, std::string_view arguments, ShellReply &reply) {
    // Needs no sign-in; clearing an absent subscription is harmless.
    CommandReader(arguments, "unsubscribe").expectEnd();
    state.subscription.reset();
    reply.line("unsubscribed");
}

} // namespace devserver
