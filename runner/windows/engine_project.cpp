/*
 * Builds the engine's three paths by appending fixed names to the data folder; the arguments are
 * left empty for the caller.
 */
#include "engine_project.h"

namespace vesk::runner {

EngineProject EngineProject::fromDataFolder(const std::wstring &dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + L"\\qml";
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.applicationModulePath = dataFolder + L"\\app.so";
    return project;
}

} // namespace vesk::runner
