#pragma once

#include "protocol/vesk_client.h"
#include "terminal_io.h"

namespace vesk::cli {

// Reads statements from standard input and runs each as a text command, a
// statement going on over several lines while it leaves a { or [ open (the
// same rule as script files: blank and comment lines between statements are
// skipped). With showPrompt, "vesk> " is shown before each statement.
// Returns exitFailed when any statement answered with an error line.
QCoro::Task<int> interactive(VeskClient &client, StdinLines &input, bool showPrompt);

} // namespace vesk::cli
