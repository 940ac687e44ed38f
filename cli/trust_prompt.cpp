#include "trust_prompt.h"

#include "protocol/addresses.h"
#include "state/trusted_servers.h"
#include "terminal_io.h"

namespace vesk::cli {

namespace {

bool askOnTerminal(Terminal &terminal, const QString &label, const QString &fingerprint) {
    terminal.write(
        QStringLiteral("This is the first encrypted connection to %1. Its certificate has this "
                       "SHA-256 fingerprint:\n  %2\n"
                       "On the server, run \"vazari tls\" and check that it shows the same "
                       "fingerprint.\n")
            .arg(label, fingerprint));
    terminal.write(QStringLiteral("Trust this server? [y/N] "));
    const QString answer = terminal.readLine().value_or(QString()).trimmed().toLower();
    return answer == u"y" || answer == u"yes";
}

// A plain function rather than a coroutine lambda: its arguments live in the
// coroutine frame, not in a lambda object that may be gone when it resumes.
QCoro::Task<bool> decide(QString host, int port, bool trustNew, QString fingerprint) {
    const QString label = serverLabel(host, port);
    bool trusted = false;
    Terminal terminal;
    if (terminal.isOpen()) {
        trusted = askOnTerminal(terminal, label, fingerprint);
    } else if (trustNew) {
        printErr(
            QStringLiteral("Trusting %1, certificate fingerprint %2.").arg(label, fingerprint));
        trusted = true;
    } else {
        printErr(QStringLiteral(
                     "The certificate of %1 (fingerprint %2) is not known here, and there is no "
                     "terminal to ask; give --trust-new to trust it.")
                     .arg(label, fingerprint));
    }
    // Stored before the connection goes on, so it stays trusted even if the
    // login then fails.
    if (trusted)
        TrustedServers::trust(host, port, fingerprint);
    co_return trusted;
}

} // namespace

VeskClient::TrustQuestion trustQuestion(const QString &host, int port, bool trustNew) {
    const QString trimmed = host.trimmed();
    return [trimmed, port, trustNew](const QString &fingerprint) {
        return decide(trimmed, port, trustNew, fingerprint);
    };
}

} // namespace vesk::cli
