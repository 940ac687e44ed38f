#pragma once

#include "embedding.h"

namespace vesk::runner {

// Gives the program the console it was started from, or, with no such
// console, one of its own when a debugger is present (a GUI-subsystem
// program has none otherwise).
void prepareConsole(Embedding &embedding);

// Opens a console of the program's own and points the standard output and
// error streams at it.
void openConsole(Embedding &embedding);

} // namespace vesk::runner
