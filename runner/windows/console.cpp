/*
 * Carries out the console plan with Win32 calls: attach to the parent's console, or allocate one
 * and reopen stdout and stderr on it.
 */
#include "console.h"

#include "console_plan.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace vesk::runner {

namespace {

void reopenOnConsole(std::FILE *stream, int descriptor) {
    const bool reopened = std::freopen("CONOUT$", "w", stream) != nullptr;
    if (repairAfterReopen(reopened) == StreamRepair::DuplicateStandardOutput)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

void prepareConsole(Embedding &embedding) {
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (chooseConsole(attached, [] { return IsDebuggerPresent() != 0; }) ==
        ConsoleChoice::OwnConsole)
        openConsole(embedding);
}

void openConsole(Embedding &embedding) {
    if (!AllocConsole())
        return;
    // Standard output is reopened first, so a failed reopening of standard error can fall back on
    // a copy of descriptor 1.
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
    embedding.resyncOutputStreams();
}

} // namespace vesk::runner
