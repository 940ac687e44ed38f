// vesk_studio on Windows: a GUI-subsystem program whose Win32 window hosts
// the Qt Quick view of the application module.

#include "studio.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int) {
    const std::unique_ptr<vesk::runner::Embedding> embedding = vesk::runner::makeEmbedding();
    return vesk::runner::runStudio(*embedding);
}
