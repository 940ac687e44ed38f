#pragma once

#include "terminal_io.h"

#include <QString>

namespace vesk::cli {

// The password, from the first line of standard input when asked to, else
// from VESK_PASSWORD, else empty. It is handed to the connection and never
// written anywhere.
QString readPassword(bool fromStdin, StdinLines &input);

} // namespace vesk::cli
