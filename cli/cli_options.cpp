/*
 * Turns the program's argument list into a checked CliOptions or a single reason for refusal,
 * without acting on any of it. parseArguments first consumes leading dashed words as global
 * options, stopping at "--" or at the first word without a dash, then reads one command word and
 * that command's own arguments. A single ArgumentCursor carries the position through both phases.
 * splitOption and cursor.value let every valued option be written either as "--port 2911" or as
 * "--port=2911". --help and --version return at once, and the first error found ends parsing.
 */
#include "cli_options.h"

#include <limits>

namespace vesk::cli {

namespace {

// Walks the argument list; options take their value either as the next
// argument or after "=" in the same one.
class ArgumentCursor {
public:
    explicit ArgumentCursor(const QStringList &arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_index >= m_arguments.size(); }
    // peek and take assume atEnd() is false; every caller checks it first.
    const QString &peek() const { return m_arguments[m_index]; }
    QString take() { return m_arguments[m_index++]; }
    qsizetype remaining() const { return m_arguments.size() - m_index; }

    // The value of an option whose name was just taken (inline is what came
    // after "=", if anything).
    std::optional<QString> value(const std::optional<QString> &inlineValue) {
        // An inline value wins even when empty, so "--host=" gives an empty string instead of
        // consuming the next argument.
        if (inlineValue)
            return inlineValue;
        if (atEnd())
            return std::nullopt;
        // Otherwise the next argument is taken whatever it looks like, so "--user --tls" sets the
        // user to "--tls".
        return take();
    }

private:
    // Held by reference: the list passed in must outlive the cursor.
    const QStringList &m_arguments;
    qsizetype m_index = 0;
};

struct OptionWord {
    QString name;
    std::optional<QString> inlineValue;
};

OptionWord splitOption(const QString &word) {
    // Splits at the first "=", so "--host=a=b" gives name "--host" and value "a=b"; no "=" means
    // no inline value at all, which differs from an empty one.
    const qsizetype eq = word.indexOf(u'=');
    if (eq < 0)
        return {word, std::nullopt};
    return {word.left(eq), word.mid(eq + 1)};
}

// Refuses text toInt cannot read, such as "80x", and anything outside 1..max inclusive, so a port
// of "0" or "65536" fails.
std::optional<int> positiveNumber(const QString &text, int max) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > max)
        return std::nullopt;
    return n;
}

ParsedArguments failure(const QString &message) {
    ParsedArguments result;
    result.error = message;
    return result;
}

ParsedArguments accepted(const CliOptions &options) {
    ParsedArguments result;
    result.options = options;
    return result;
}

// The one argument of exec, api and run: exactly one, "--" allowed before it
// so that a text starting with a dash can be given.
std::optional<QString> singleArgument(ArgumentCursor &cursor) {
    // Only one "--" is dropped; "exec -- -- x" leaves two words and is refused.
    if (!cursor.atEnd() && cursor.peek() == u"--")
        cursor.take();
    // Exactly one word must remain, so an unquoted "exec get k" is refused, which the caller's
    // message tells the user to quote.
    if (cursor.remaining() != 1)
        return std::nullopt;
    return cursor.take();
}

} // namespace

QString usageLine() {
    return QStringLiteral("usage: vesk [--host H] [--port N] [--user U] [--tls] [--password-stdin] "
                          "[--trust-new] [--workspace NAME] [COMMAND]");
}

// The defaults stated here (localhost, 2911, vesk, mode create) are the initial values of
// CliOptions.
QString usageText() {
    return usageLine() +
           QStringLiteral("\n"
                          "commands:\n"
                          "  exec TEXT          run one text command\n"
                          "  api JSON           send one JSON call and print the reply\n"
                          "  run FILE           run a .vsk script, stopping at the first error\n"
                          "  watch [--count N]  print pushed change notifications as they arrive\n"
                          "  export [PATTERN] [--out FILE]\n"
                          "                     write the keys matching PATTERN (default all) as "
                          "JSON Lines\n"
                          "  import FILE [--mode create|update|upsert] [--stop-on-error]\n"
                          "                     write the keys of a JSON Lines file (default "
                          "mode create)\n"
                          "  (none)             read commands from standard input\n"
                          "--workspace NAME switches to that workspace after signing in.\n"
                          "--version prints the version of vesk, --help this summary.\n"
                          "defaults: --host localhost --port 2911 --user vesk; the password is the "
                          "first line of\n"
                          "standard input with --password-stdin, else $VESK_PASSWORD, else empty.\n"
                          "exit codes: 0 ok, 1 error answer or stopped script, 2 usage error, 3 "
                          "connection failed or "
                          "lost.\n");
}

ParsedArguments parseArguments(const QStringList &arguments) {
    CliOptions options;
    ArgumentCursor cursor(arguments);

    // Global options must come before the command word; dashed words after it belong to the
    // command.
    while (!cursor.atEnd() && cursor.peek().startsWith(u'-')) {
        const QString word = cursor.take();
        // After "--" the next word is read as the command even if it starts with a dash.
        if (word == u"--")
            break;
        // Returns a fresh result, so options already parsed are dropped and later words are not
        // read; an error in an earlier option wins because it is seen first.
        if (word == u"-h" || word == u"--help") {
            ParsedArguments result;
            result.help = true;
            return result;
        }
        if (word == u"--version") {
            ParsedArguments result;
            result.version = true;
            return result;
        }
        // Names are matched whole after splitting, so "--tls=yes" is refused as taking no value
        // and "--hostname" is an unknown option.
        const OptionWord option = splitOption(word);
        const bool takesValue = option.name == u"--host" || option.name == u"--port" ||
                                option.name == u"--user" || option.name == u"--workspace";
        if (!takesValue && option.inlineValue)
            return failure(QStringLiteral("%1 takes no value").arg(option.name));
        if (takesValue) {
            const std::optional<QString> value = cursor.value(option.inlineValue);
            if (!value)
                return failure(QStringLiteral("%1 needs a value").arg(option.name));
            if (option.name == u"--host") {
                options.host = *value;
            } else if (option.name == u"--user") {
                options.user = *value;
            } else if (option.name == u"--workspace") {
                // Only a blank workspace name is refused; --host and --user accept an empty value
                // such as "--user=".
                if (value->trimmed().isEmpty())
                    return failure(QStringLiteral("--workspace needs a workspace name"));
                options.workspace = *value;
            } else {
                const auto port = positiveNumber(*value, 65535);
                if (!port)
                    return failure(
                        QStringLiteral("--port needs a number from 1 to 65535, not \"%1\"")
                            .arg(*value));
                options.port = *port;
            }
        } else if (option.name == u"--tls") {
            options.tls = true;
        } else if (option.name == u"--password-stdin") {
            options.passwordStdin = true;
        } else if (option.name == u"--trust-new") {
            options.trustNew = true;
        } else {
            return failure(QStringLiteral("unknown option %1").arg(option.name));
        }
    }

    // No command word means interactive mode, which the usage text describes as reading commands
    // from standard input.
    if (cursor.atEnd()) {
        options.command = Command::Interactive;
        return accepted(options);
    }

    const QString command = cursor.take();
    if (command == u"exec" || command == u"api" || command == u"run") {
        const std::optional<QString> argument = singleArgument(cursor);
        const QString what = command == u"exec"  ? QStringLiteral("the command text")
                             : command == u"api" ? QStringLiteral("the JSON call")
                                                 : QStringLiteral("the script file");
        if (!argument)
            return failure(QStringLiteral("%1 takes exactly one argument, %2 (put it in quotes)")
                               .arg(command, what));
        // An empty argument such as exec "" passes the count check but is refused here.
        if (argument->isEmpty())
            return failure(QStringLiteral("%1 needs %2").arg(command, what));
        options.command = command == u"exec"  ? Command::Exec
                          : command == u"api" ? Command::Api
                                              : Command::Run;
        options.argument = *argument;
    } else if (command == u"watch") {
        options.command = Command::Watch;
        // --count may repeat and the last one wins; any other word, positional or not, is refused.
        while (!cursor.atEnd()) {
            const OptionWord option = splitOption(cursor.take());
            if (option.name != u"--count")
                return failure(
                    QStringLiteral("watch takes only --count N, not \"%1\"").arg(option.name));
            const std::optional<QString> value = cursor.value(option.inlineValue);
            // A missing value and a bad one give the same message; any value from 1 to the int
            // maximum passes.
            const auto count =
                value ? positiveNumber(*value, std::numeric_limits<int>::max()) : std::nullopt;
            if (!count)
                return failure(QStringLiteral("--count needs a number of at least 1"));
            options.count = count;
        }
    } else if (command == u"export" || command == u"import") {
        const bool isExport = command == u"export";
        options.command = isExport ? Command::Export : Command::Import;
        std::optional<QString> positional;
        // Once "--" is seen, every later word is positional, so a pattern or file name may start
        // with dashes.
        bool onlyPositional = false;
        while (!cursor.atEnd()) {
            const QString word = cursor.take();
            if (!onlyPositional && word == u"--") {
                onlyPositional = true;
                continue;
            }
            const OptionWord option = splitOption(word);
            // Only words starting with "--" are options; a single-dash word such as "-x" becomes
            // the pattern or the file.
            if (!onlyPositional && word.startsWith(u"--")) {
                const bool known =
                    isExport ? option.name == u"--out"
                             : option.name == u"--mode" || option.name == u"--stop-on-error";
                if (!known)
                    return failure(command + QStringLiteral(" has no option ") + option.name);
                // Reached only for import, since known does not admit --stop-on-error for export.
                if (option.name == u"--stop-on-error") {
                    if (option.inlineValue)
                        return failure(QStringLiteral("--stop-on-error takes no value"));
                    options.stopOnError = true;
                    continue;
                }
                // Unlike the global options, an empty value is refused here, so "--out=" fails.
                const std::optional<QString> value = cursor.value(option.inlineValue);
                if (!value || value->isEmpty())
                    return failure(option.name + QStringLiteral(" needs a value"));
                if (option.name == u"--out") {
                    options.outFile = *value;
                } else {
                    // The mode stays as text, and only these three exact lowercase spellings pass.
                    if (*value != u"create" && *value != u"update" && *value != u"upsert")
                        return failure(
                            QStringLiteral("--mode is create, update or upsert, not \"") + *value +
                            u'"');
                    options.importMode = *value;
                }
                continue;
            }
            // A second positional word is refused for both commands.
            if (positional)
                return failure(isExport ? QStringLiteral("export takes at most one pattern")
                                        : QStringLiteral("import takes exactly one file"));
            positional = word;
        }
        if (isExport) {
            // Without a pattern, export takes every key through "*"; only an explicit empty
            // pattern such as export "" is refused.
            options.argument = positional.value_or(QStringLiteral("*"));
            if (options.argument.isEmpty())
                return failure(QStringLiteral("export needs a pattern that is not empty"));
        } else {
            if (!positional || positional->isEmpty())
                return failure(QStringLiteral("import needs the file to read"));
            options.argument = *positional;
        }
    } else {
        return failure(QStringLiteral("unknown command \"%1\"").arg(command));
    }
    // Reached only after a known command's branch found no error.
    return accepted(options);
}

} // namespace vesk::cli
