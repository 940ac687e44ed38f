#pragma once

#include "terminal_io.h"

#include <QString>

namespace vesk::cli {

// The password, from the first line of standard input when asked to (typed
// without echo when standard input is a terminal), else from VESK_PASSWORD,
// else empty. It is handed to the connection and never written anywhere.
QString readPassword(bool fromStdin, StdinLines &input);

} // namespace vesk::cli
