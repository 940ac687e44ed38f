#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vesk::cli {

enum class Command { Interactive, Exec, Api, Run, Watch, Export, Import };

// Everything the command line said, checked but not yet acted on.
struct CliOptions {
    QString host = QStringLiteral("localhost");
    int port = 2911;
    QString user = QStringLiteral("vesk");
    bool tls = false;
    bool passwordStdin = false;
    bool trustNew = false;
    // --workspace NAME: switch to it after signing in, before the command.
    std::optional<QString> workspace;

    Command command = Command::Interactive;
    // The text of exec, the JSON of api, the file of run and import, the
    // pattern of export.
    QString argument;
    // watch --count N: stop after N notifications.
    std::optional<int> count;
    // export --out FILE (standard output without it).
    std::optional<QString> outFile;
    // import --mode and --stop-on-error.
    QString importMode = QStringLiteral("create");
    bool stopOnError = false;
};

struct ParsedArguments {
    std::optional<CliOptions> options; // set when the line is valid
    bool help = false;                 // --help was asked for
    bool version = false;              // --version was asked for
    QString error;                     // what is wrong, when neither
};

// Reads the arguments after the program name.
ParsedArguments parseArguments(const QStringList &arguments);

// The one-line synopsis shown after a usage error, and the whole summary that
// --help prints.
QString usageLine();
QString usageText();

} // namespace vesk::cli
