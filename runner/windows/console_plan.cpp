/*
 * Both decisions are pure functions of their inputs; the debugger query is passed as a callback so
 * it is made only when needed.
 */
#include "console_plan.h"

namespace vesk::runner {

ConsoleChoice chooseConsole(bool attachedToParent, const std::function<bool()> &debuggerPresent) {
    if (attachedToParent)
        return ConsoleChoice::ParentConsole;
    return debuggerPresent() ? ConsoleChoice::OwnConsole : ConsoleChoice::NoConsole;
}

StreamRepair repairAfterReopen(bool reopened) {
    return reopened ? StreamRepair::Reopened : StreamRepair::DuplicateStandardOutput;
}

} // namespace vesk::runner
