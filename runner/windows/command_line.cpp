/*
 * Splits the process's wide command line by the shell's rules and passes the pieces, as UTF-16, to
 * argumentsAfterProgram.
 */
#include "command_line.h"

#include "utf16_text.h"

#include <windows.h>

#include <shellapi.h>

namespace vesk::runner {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::u16string> commandLine;
    for (int i = 0; i < count; ++i)
        commandLine.emplace_back(reinterpret_cast<const char16_t *>(split[i]));
    // The copies are taken first, since the split strings live in the buffer freed here.
    LocalFree(split);
    return argumentsAfterProgram(commandLine);
}

} // namespace vesk::runner
