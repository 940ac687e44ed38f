#pragma once

// The console's state on a session of the development server (run as a
// child process), and script files handed to it without a dialog.

#include "protocol/pending.h"
#include "protocol/wait_for.h"
#include "screens/console/console_screen_state.h"
#include "screens/vesk_studio_app_state.h"
#include "support/devserver_process.h"
#include "support/loaded_session.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace vesk::test {

using namespace std::chrono_literals;

inline QCoro::Task<std::optional<VskFile>> handOver(std::optional<VskFile> file) {
    co_return file;
}
inline QCoro::Task<std::optional<VskFile>> waitForAnswer(Pending<std::optional<VskFile>> answer) {
    co_return co_await answer;
}

// Puts a picker in place for one test and restores the real one after it.
class PickerOverride {
public:
    explicit PickerOverride(VskFilePicker picker) : m_saved(std::move(vskFilePicker)) {
        vskFilePicker = [this, picker = std::move(picker)](QPointer<QObject> context) {
            ++m_calls;
            return picker(std::move(context));
        };
    }
    // A picker that gives this file (or nothing, for a cancelled dialog).
    static PickerOverride giving(std::optional<VskFile> file) {
        return PickerOverride([file](QPointer<QObject>) { return handOver(file); });
    }
    ~PickerOverride() { vskFilePicker = std::move(m_saved); }
    PickerOverride(const PickerOverride &) = delete;
    PickerOverride(PickerOverride &&other) = delete;

    int calls() const { return m_calls; }

private:
    VskFilePicker m_saved;
    int m_calls = 0;
};

inline VskFile scriptFile(const QString &name, const QString &content) {
    return VskFile{name, content, {}};
}

// The commands of the entries in the output, in order.
inline QStringList commandsOf(const ConsoleOutput &output) {
    QStringList commands;
    for (const ConsoleEntry &entry : output.entries())
        commands << entry.command;
    return commands;
}

inline QStringList linesOf(const ConsoleEntry &entry) {
    QStringList lines;
    for (const ExecLine &line : entry.lines)
        lines << QString(line.isError ? u'-' : u'+') + line.text;
    return lines;
}

} // namespace vesk::test
