#pragma once

// Whether the program, a GUI-subsystem executable, gets a console for its
// output, and how the standard streams are mended on a console it opened.

#include <functional>

namespace vesk::runner {

enum class ConsoleChoice {
    ParentConsole, // started from a console: write to it
    OwnConsole,    // no parent console, but a debugger watches: open one
    NoConsole,     // neither: output goes nowhere
};

// The parent's console is tried first; only when that failed is the debugger
// asked about, and a console of the program's own opened when one is present.
ConsoleChoice chooseConsole(bool attachedToParent, const std::function<bool()> &debuggerPresent);

// What becomes of one standard stream (1 or 2) after reopening it on the new
// console: kept when the reopening worked, otherwise its descriptor is made a
// copy of standard output's.
enum class StreamRepair { Reopened, DuplicateStandardOutput };

StreamRepair repairAfterReopen(bool reopened);

} // namespace vesk::runner
