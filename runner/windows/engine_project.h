#pragma once

#include <string>
#include <vector>

namespace vesk::runner {

// What the UI engine is started with. The paths lie in the folder "data"
// beside the executable and are relative to the working folder, as the
// program is started from its own folder.
struct EngineProject {
    // The engine's own files: Qt's QML modules and plug-ins.
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring applicationModulePath;
    // The command line after the program's path, in UTF-8.
    std::vector<std::string> arguments;

    static EngineProject fromDataFolder(const std::wstring &dataFolder);
};

} // namespace vesk::runner
