/*
 * Builds the workspace menu and acts on it. refresh turns the session's workspaces into
 * SwitcherEntry rows through switcherEntries and mirrors them as MenuEntry lines for the view.
 * choose maps a line index back to the stored entry's value, and chooseTask uses switcherChoice to
 * do nothing, switch, or create. Creation asks for a name with askText, shown through the prompted
 * signal, then runs createAndSwitch under guarded. choose indexes m_entries, so it acts on
 * whatever the last refresh built.
 */
#include "screens/shell/workspace_switcher_state.h"
#include "screens/session_follow.h"

#include "protocol/commands.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "state/tone.h"
#include "widgets/guarded.h"
#include "widgets/view_context.h"

namespace vesk {

namespace {

// A menu line as the view draws it: a header, a divider, or an item with its
// icon, label and tag.
MenuEntry lineOf(const SwitcherEntry &e) {
    // Headers and dividers carry only their kind and label and return early. The new-workspace
    // item gets a fixed name and an accent "add" icon.
    MenuEntry line;
    line.label = e.label;
    switch (e.kind) {
    case SwitcherEntry::Header:
        line.kind = MenuEntry::Header;
        return line;
    case SwitcherEntry::Divider:
        line.kind = MenuEntry::Divider;
        return line;
    case SwitcherEntry::NewWorkspace:
        line.name = QStringLiteral("newWorkspace");
        line.icon = QStringLiteral("add");
        line.iconTone = Tone::Accent;
        return line;
    case SwitcherEntry::Workspace:
        break;
    }
    // Workspace lines are named "workspace_" plus the name. The current one shows an accent check
    // and the others a muted folder; only read-only ones get the "read" tag.
    line.name = QStringLiteral("workspace_") + e.value;
    line.icon = e.current ? QStringLiteral("check") : QStringLiteral("folder");
    line.iconTone = e.current ? Tone::Accent : Tone::Muted;
    line.tag = e.readOnly ? QStringLiteral("read") : QString();
    line.current = e.current;
    return line;
}

VeskException disconnected() {
    return VeskException(QStringLiteral("Disconnected."));
}

} // namespace

QList<SwitcherEntry> switcherEntries(const QList<WorkspaceInfo> &workspaces, const QString &current,
                                     bool isAdmin) {
    QList<SwitcherEntry> entries;
    std::optional<QString> previousProject;
    bool first = true;
    for (const WorkspaceInfo &w : workspaces) {
        // A header opens each run of equal project values, upper-cased. A workspace without a
        // project gets no header and resets previousProject, so the sequence a, none, a yields two
        // "A" headers.
        if (w.project && (first || previousProject != w.project))
            entries.append({SwitcherEntry::Header, w.project->toUpper(), {}, false, false});
        entries.append({SwitcherEntry::Workspace, w.name, w.name, w.name == current,
                        w.access == QLatin1String("read")});
        previousProject = w.project;
        first = false;
    }
    if (isAdmin) {
        // Only administrators get the divider and the New workspace item. Its value,
        // newWorkspaceValue, starts with a NUL, so it cannot equal a workspace name.
        entries.append({SwitcherEntry::Divider, {}, {}, false, false});
        entries.append({SwitcherEntry::NewWorkspace, QStringLiteral("New workspace..."),
                        newWorkspaceValue, false, false});
    }
    return entries;
}

SwitcherChoice switcherChoice(const QString &value, const QString &current) {
    // The create value is tested before the comparison with current, so it always means Create.
    if (value == newWorkspaceValue)
        return SwitcherChoice::Create;
    if (value == current)
        return SwitcherChoice::Nothing;
    return SwitcherChoice::Switch;
}

TextPrompt::Text newWorkspacePrompt(bool isV2) {
    TextPrompt::Text text;
    text.title = QStringLiteral("New workspace");
    text.confirmLabel = QStringLiteral("Create");
    if (isV2) {
        text.message = QStringLiteral(
            "A workspace is an independent database with its own keys. Inside a project, name it "
            "project.name (travel.places); the project must exist (project create travel, in the "
            "Console).");
        text.hint = QStringLiteral("Name, or project.name");
    } else {
        text.message = QStringLiteral("A workspace is an independent database with its own keys.");
        text.hint = QStringLiteral("Name (letters, digits, _ and -)");
    }
    return text;
}

QString workspaceCreatedMessage(const QString &name) {
    return QStringLiteral("Workspace \"%1\" created.").arg(name);
}

QCoro::Task<void> createAndSwitch(QPointer<Session> session, QString name) {
    if (!session)
        throw disconnected();
    // The name goes through quote so that it stays a single command argument.
    co_await session->run(QStringLiteral("workspace create ") + quote(name));
    // The session is checked again after the await, because it can be destroyed while the command
    // runs; switchWorkspace is never reached through a null pointer.
    if (!session)
        throw disconnected();
    co_await session->switchWorkspace(name);
}

QCoro::Task<void> switchSession(QPointer<Session> session, QString name) {
    if (!session)
        throw disconnected();
    co_await session->switchWorkspace(std::move(name));
}

WorkspaceSwitcherState::WorkspaceSwitcherState(QObject *parent)
    : QObject(parent), m_lines(new MenuEntryList(this)) {}

void WorkspaceSwitcherState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &WorkspaceSwitcherState::changed))
        return;
    emit changed();
}

QString WorkspaceSwitcherState::current() const {
    // inWorkspace() also covers a missing session, so both cases show "None".
    return inWorkspace() ? m_session->workspace() : QStringLiteral("None");
}

void WorkspaceSwitcherState::refresh() {
    // The entries are rebuilt from scratch each time; with no session the menu is empty.
    m_entries = m_session ? switcherEntries(m_session->workspaces(), m_session->workspace(),
                                            m_session->isAdmin())
                          : QList<SwitcherEntry>{};
    QList<MenuEntry> lines;
    lines.reserve(m_entries.size());
    for (const SwitcherEntry &e : m_entries)
        lines.append(lineOf(e));
    m_lines->setRows(std::move(lines));
}

void WorkspaceSwitcherState::choose(int index) {
    // Indexes outside the last built entries are ignored rather than read out of range.
    if (index < 0 || index >= m_entries.size())
        return;
    startDetached(chooseTask(m_entries.at(index).value));
}

QCoro::Task<bool> WorkspaceSwitcherState::chooseTask(QString value) {
    // Without a session nothing is tried, and the result is false.
    if (!m_session)
        co_return false;
    switch (switcherChoice(value, m_session->workspace())) {
    case SwitcherChoice::Nothing:
        // Choosing the workspace the session is already in counts as finished and returns true.
        co_return true;
    case SwitcherChoice::Create:
        co_return co_await createTask();
    case SwitcherChoice::Switch:
        break;
    }
    QPointer<Session> session = m_session;
    auto work = [session, value] { return switchSession(session, value); };
    co_return co_await guarded(this, std::move(work));
}

QCoro::Task<bool> WorkspaceSwitcherState::createTask() {
    // self tracks whether this object survives the open dialog. After the await, every use of this
    // object goes through self.
    QPointer<WorkspaceSwitcherState> self(this);
    const bool v2 = m_session && m_session->isV2();
    auto show = [self](TextPrompt *prompt) {
        if (self)
            emit self->prompted(prompt);
    };
    const std::optional<QString> typed =
        co_await askText(this, newWorkspacePrompt(v2), std::move(show));
    // A cancelled dialog, a destroyed state, or a state that is no longer mounted all end with
    // false and send no command.
    if (!typed || !self || !isMounted(self.data()))
        co_return false;
    // The typed name is trimmed; a blank one ends with false.
    const QString name = typed->trimmed();
    if (name.isEmpty())
        co_return false;
    QPointer<Session> session = self->m_session;
    auto work = [session, name] { return createAndSwitch(session, name); };
    // guarded receives the success message, built from the trimmed name that was sent.
    co_return co_await guarded(self.data(), std::move(work), workspaceCreatedMessage(name));
}

} // namespace vesk
