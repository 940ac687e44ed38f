#pragma once

#include <string>
#include <vector>

namespace vesk::runner {

// This process's arguments after the program's path, in UTF-8 (see
// argumentsAfterProgram); empty when the command line cannot be split.
std::vector<std::string> commandLineArguments();

} // namespace vesk::runner
