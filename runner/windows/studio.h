#pragma once

#include "embedding.h"

#include <memory>

namespace vesk::runner {

// The whole program: the console, COM, the engine's project from the folder
// "data" beside the executable, the window and its message loop. Returns
// the exit code: 0 after the window was closed, 1 when the window, the
// engine or its view could not be made (then no window was shown).
int runStudio(Embedding &embedding);

// The folder of the running executable, without a trailing separator.
std::wstring executableFolder();

// The embedding that the program runs with (Qt Quick, qt_embedding.cpp).
std::unique_ptr<Embedding> makeEmbedding();

} // namespace vesk::runner
