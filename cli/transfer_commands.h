#pragma once

#include "protocol/vesk_client.h"
#include "state/key_import.h"

#include <QFile>
#include <QSaveFile>

#include <qcoro/qcorotask.h>

namespace vesk::cli {

// export: the keys as JSON Lines to standard output, or into `out` (written
// beside the file and put in its place only once the export is whole, so a
// failed export never leaves a partial file under the name).
QCoro::Task<int> exportCommand(VeskClient &client, QString pattern, QSaveFile *out);

// import: the keys of an open JSON Lines file; each problem on standard
// error with its line number, a summary line on standard output.
QCoro::Task<int> importCommand(VeskClient &client, QFile *in, ImportMode mode, bool stopOnError);

} // namespace vesk::cli
