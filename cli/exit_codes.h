#pragma once

namespace vesk::cli {

// What the process tells its caller. Scripts branch on these, so they never
// change meaning.
enum ExitCode : int {
    exitOk = 0,         // everything answered without an error line
    exitFailed = 1,     // an error line, a refused call, a script that stopped
    exitUsage = 2,      // the command line itself is wrong; nothing was sent
    exitConnection = 3, // could not connect or authenticate, or the connection was lost
};

} // namespace vesk::cli
