#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vesk::cli {

// The whole program: checks the arguments and everything that can be
// checked without the server (the JSON of api, the script of run), reads
// the password, connects, runs the command and returns the exit code.
QCoro::Task<int> runCli(QStringList arguments);

} // namespace vesk::cli
