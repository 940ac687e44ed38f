/*
 * Runs the whole command line program: parse the arguments, prepare what can fail locally, read
 * the password, connect, optionally switch workspace, run one command, close. A Preparation holds
 * either a Prepared or an exit code whose message was already printed, so each failure point just
 * returns the int. Preparation comes before the password read and the connection, so bad JSON, an
 * unreadable script or file, or an unquotable workspace name exits without touching the server.
 * The Prepared is then moved into dispatch, which keeps its file objects alive for the command's
 * whole run.
 */
#include "cli_run.h"

#include "cli_commands.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "password_source.h"
#include "protocol/addresses.h"
#include "repl.h"
#include "state/trusted_servers.h"
#include "terminal_io.h"
#include "transfer_commands.h"
#include "trust_prompt.h"
#include "vesk_version.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <variant>

namespace vesk::cli {

namespace {

// Prints the message, the usage line and a hint, and returns exitUsage (2), so callers can return
// it directly as a Preparation.
int usageError(const QString &message) {
    printErr(QStringLiteral("vesk: %1").arg(message));
    printErr(usageLine());
    printErr(QStringLiteral("Run \"vesk --help\" for the commands."));
    return exitUsage;
}

// What a command needs that was prepared before connecting.
struct Prepared {
    json::bj::object request;       // api
    QString fileName;               // run
    QList<VskStatement> statements; // run
    // Null when export has no --out; exportCommand then writes to standard output.
    std::unique_ptr<QSaveFile> out; // export --out
    std::unique_ptr<QFile> in;      // import
    // Empty means no switch; runCli tests isEmpty before switching.
    QString workspaceCommand;       // --workspace
};

// A failure while preparing: the exit code, the message already printed.
using Preparation = std::variant<Prepared, int>;

// Invalid JSON and JSON that is not an object, such as [1] or "whoami", are both usage errors,
// since the argument itself is wrong.
Preparation prepareApi(const QString &argument) {
    const QByteArray utf8 = argument.toUtf8();
    json::bj::value value;
    try {
        value = json::parse(utf8);
    } catch (const VeskException &) {
        return usageError(QStringLiteral("the JSON call is not valid JSON"));
    }
    if (!value.is_object())
        return usageError(
            QStringLiteral("the JSON call must be an object, like {\"op\": \"whoami\"}"));
    Prepared prepared;
    // The object is moved out of the parsed value rather than copied.
    prepared.request = std::move(value.get_object());
    return prepared;
}

// The script is read and split before anything is sent, so a file that
// cannot run sends nothing at all.
Preparation prepareScript(const QString &path) {
    Prepared prepared;
    // Only the last path component is kept, so "/tmp/a.vsk" gives messages prefixed "a.vsk: ".
    prepared.fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printErr(
            QStringLiteral("%1: cannot be read (%2).").arg(prepared.fileName, file.errorString()));
        return exitFailed;
    }
    const QByteArray bytes = file.readAll();
    // A decoder rather than fromUtf8 so that invalid bytes are detected through hasError instead
    // of being silently replaced.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString source = decoder.decode(bytes);
    if (decoder.hasError()) {
        printErr(QStringLiteral("%1: is not UTF-8 text.").arg(prepared.fileName));
        return exitFailed;
    }
    try {
        // A split error is reported against the file name and gives exitFailed, not exitUsage,
        // because the command line itself was valid.
        prepared.statements = vskSplit(source);
    } catch (const VeskException &e) {
        printErr(QStringLiteral("%1: %2").arg(prepared.fileName, e.message()));
        return exitFailed;
    }
    return prepared;
}

// Files are opened before connecting, so a file that cannot be read or
// written sends nothing.
Preparation prepareExport(const CliOptions &options) {
    Prepared prepared;
    // Without --out nothing is opened, and a default Prepared counts as success.
    if (!options.outFile)
        return prepared;
    // QSaveFile writes to a temporary file and replaces the target only on commit, which
    // exportCommand does after a complete export.
    prepared.out = std::make_unique<QSaveFile>(*options.outFile);
    if (!prepared.out->open(QIODevice::WriteOnly)) {
        printErr(*options.outFile + QStringLiteral(": cannot be written (") +
                 prepared.out->errorString() + QStringLiteral(")."));
        return exitFailed;
    }
    return prepared;
}

Preparation prepareImport(const QString &path) {
    Prepared prepared;
    prepared.in = std::make_unique<QFile>(path);
    if (!prepared.in->open(QIODevice::ReadOnly)) {
        printErr(path + QStringLiteral(": cannot be read (") + prepared.in->errorString() +
                 QStringLiteral(")."));
        return exitFailed;
    }
    return prepared;
}

Preparation prepareCommand(const CliOptions &options) {
    switch (options.command) {
    case Command::Api:
        return prepareApi(options.argument);
    case Command::Run:
        return prepareScript(options.argument);
    case Command::Export:
        return prepareExport(options);
    case Command::Import:
        return prepareImport(options.argument);
    // Exec, Watch and Interactive need nothing prepared.
    default:
        return Prepared{};
    }
}

Preparation prepare(const CliOptions &options) {
    QString workspaceCommand;
    if (options.workspace) {
        try {
            // quote may throw for a name it cannot quote; this is checked before any file is
            // opened for the command.
            workspaceCommand = QStringLiteral("workspace switch ") + quote(*options.workspace);
        } catch (const VeskException &e) {
            return usageError(QStringLiteral("--workspace: ") + e.message());
        }
    }
    Preparation preparation = prepareCommand(options);
    // The workspace command is attached only on success; an exit code passes through unchanged.
    if (Prepared *prepared = std::get_if<Prepared>(&preparation))
        prepared->workspaceCommand = workspaceCommand;
    return preparation;
}

// --workspace: the switch happens before the command, and a refused switch
// runs no command at all.
QCoro::Task<std::optional<int>> switchWorkspace(VeskClient &client, QString command) {
    // Returns nullopt when the switch succeeded; a refused switch gives exitFailed (1), and a
    // thrown error gives exitConnection (3).
    try {
        const ExecResult result = co_await client.exec(std::move(command));
        if (!result.ok()) {
            printErr(cleanError(result.errorText()));
            co_return exitFailed;
        }
    } catch (const VeskException &e) {
        printErr(e.message());
        co_return exitConnection;
    }
    co_return std::nullopt;
}

QCoro::Task<int> dispatch(VeskClient &client, const CliOptions &options, Prepared prepared,
                          StdinLines &input) {
    switch (options.command) {
    case Command::Exec:
        co_return co_await execCommand(client, options.argument);
    case Command::Api:
        co_return co_await apiCall(client, std::move(prepared.request));
    case Command::Run:
        co_return co_await runScript(client, prepared.fileName, std::move(prepared.statements));
    case Command::Watch:
        co_return co_await watchNotifications(client, options.count);
    case Command::Export:
        co_return co_await exportCommand(client, options.argument, prepared.out.get());
    case Command::Import:
        co_return co_await importCommand(client, prepared.in.get(),
                                         *importModeNamed(options.importMode), options.stopOnError);
    case Command::Interactive: {
        // One check decides both the banner and the prompts; the banner goes to standard error so
        // standard output carries only answers.
        const bool terminal = stdinIsTerminal();
        if (terminal)
            printErr(QStringLiteral("Connected to %1 (%2).")
                         .arg(serverLabel(options.host.trimmed(), options.port), client.banner()));
        co_return co_await interactive(client, input, terminal);
    }
    }
    // Reached only for a command value with no case above.
    co_return exitUsage;
}

} // namespace

QCoro::Task<int> runCli(QStringList arguments) {
    const ParsedArguments parsed = parseArguments(arguments);
    // Help and version go to standard output with exit code 0 and are checked before any options
    // are used.
    if (parsed.help) {
        std::fputs(usageText().toUtf8().constData(), stdout);
        co_return exitOk;
    }
    if (parsed.version) {
        std::fputs("vesk " VESK_VERSION_TEXT "\n", stdout);
        co_return exitOk;
    }
    if (!parsed.options)
        co_return usageError(parsed.error);
    const CliOptions options = *parsed.options;

    // Before the password and the connection, so a local failure costs neither.
    Preparation preparation = prepare(options);
    if (const int *code = std::get_if<int>(&preparation))
        co_return *code;

    // A single reader serves both the password line and interactive statements, so lines read for
    // one are not lost to the other.
    StdinLines input;
    std::unique_ptr<VeskClient> client;
    {
        QString password = readPassword(options.passwordStdin, input);
        // A pinned fingerprint is looked up only for TLS; trustQuestion is what the client calls
        // for a certificate it cannot verify.
        const std::optional<QString> pinned =
            options.tls ? TrustedServers::fingerprintOf(options.host, options.port) : std::nullopt;
        try {
            client = co_await VeskClient::connect(
                options.host, options.port, options.user, std::move(password), options.tls, pinned,
                trustQuestion(options.host, options.port, options.trustNew));
        } catch (const VeskException &e) {
            printErr(e.message());
            co_return exitConnection;
        } catch (const std::exception &e) {
            printErr(QStringLiteral("Unexpected error: %1").arg(QString::fromUtf8(e.what())));
            co_return exitConnection;
        }
    }

    // Cannot throw: the int alternative already returned above.
    Prepared prepared = std::get<Prepared>(std::move(preparation));
    if (!prepared.workspaceCommand.isEmpty()) {
        const QString command = prepared.workspaceCommand;
        if (const std::optional<int> failed = co_await switchWorkspace(*client, command)) {
            // The client is closed on the failed switch path as well as after dispatch.
            client->close();
            co_return *failed;
        }
    }
    const int code = co_await dispatch(*client, options, std::move(prepared), input);
    client->close();
    co_return code;
}

} // namespace vesk::cli
