#include "cli_run.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

namespace {

// The command line's streams carry the server's answers and, last, the one
// message that explains a failure. Qt's own diagnostics would get in between,
// so they are dropped (nothing is logged).
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg) {
        std::fputs(message.toUtf8().constData(), stderr);
        std::fputc('\n', stderr);
    }
}

} // namespace

int main(int argc, char *argv[]) {
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    return QCoro::waitFor(vesk::cli::runCli(std::move(arguments)));
}
