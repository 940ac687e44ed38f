#include "screens/shell/workspace_switcher_state.h"
#include "screens/session_follow.h"

#include "protocol/commands.h"
#include "protocol/detached.h"
#include "protocol/vesk_exception.h"
#include "state/tone.h"
#include "widgets/guarded.h"
#include "widgets/view_context.h"

#include <QVariantMap>

namespace vesk {

namespace {

// A menu line as the view draws it: a header, a divider, or an item with its
// icon, label and tag.
QVariantMap lineOf(const SwitcherEntry &e) {
    QVariantMap line{{QStringLiteral("label"), e.label}, {QStringLiteral("value"), e.value}};
    switch (e.kind) {
    case SwitcherEntry::Header:
        line.insert(QStringLiteral("kind"), QStringLiteral("header"));
        return line;
    case SwitcherEntry::Divider:
        line.insert(QStringLiteral("kind"), QStringLiteral("divider"));
        return line;
    case SwitcherEntry::NewWorkspace:
        line.insert(QStringLiteral("name"), QStringLiteral("newWorkspace"));
        line.insert(QStringLiteral("icon"), QStringLiteral("add"));
        line.insert(QStringLiteral("iconTone"), int(Tone::Accent));
        break;
    case SwitcherEntry::Workspace:
        line.insert(QStringLiteral("icon"),
                    e.current ? QStringLiteral("check") : QStringLiteral("folder"));
        line.insert(QStringLiteral("iconTone"), int(e.current ? Tone::Accent : Tone::Muted));
        line.insert(QStringLiteral("tag"), e.readOnly ? QStringLiteral("read") : QString());
        line.insert(QStringLiteral("current"), e.current);
        break;
    }
    line.insert(QStringLiteral("kind"), QStringLiteral("item"));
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
        if (w.project && (first || previousProject != w.project))
            entries.append({SwitcherEntry::Header, w.project->toUpper(), {}, false, false});
        entries.append({SwitcherEntry::Workspace, w.name, w.name, w.name == current,
                        w.access == QLatin1String("read")});
        previousProject = w.project;
        first = false;
    }
    if (isAdmin) {
        entries.append({SwitcherEntry::Divider, {}, {}, false, false});
        entries.append({SwitcherEntry::NewWorkspace, QStringLiteral("New workspace..."),
                        newWorkspaceValue, false, false});
    }
    return entries;
}

SwitcherChoice switcherChoice(const QString &value, const QString &current) {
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
    co_await session->run(QStringLiteral("workspace create ") + quote(name));
    if (!session)
        throw disconnected();
    co_await session->switchWorkspace(name);
}

QCoro::Task<void> switchSession(QPointer<Session> session, QString name) {
    if (!session)
        throw disconnected();
    co_await session->switchWorkspace(std::move(name));
}

WorkspaceSwitcherState::WorkspaceSwitcherState(QObject *parent) : QObject(parent) {}

void WorkspaceSwitcherState::setSession(Session *session) {
    if (!followSession(m_session, session, this, &WorkspaceSwitcherState::changed))
        return;
    emit changed();
}

QString WorkspaceSwitcherState::current() const {
    return inWorkspace() ? m_session->workspace() : QStringLiteral("None");
}

void WorkspaceSwitcherState::refresh() {
    m_entries = m_session ? switcherEntries(m_session->workspaces(), m_session->workspace(),
                                            m_session->isAdmin())
                          : QList<SwitcherEntry>{};
    emit entriesChanged();
}

QVariantList WorkspaceSwitcherState::entryValues() const {
    QVariantList values;
    for (const SwitcherEntry &e : m_entries)
        values.append(lineOf(e));
    return values;
}

void WorkspaceSwitcherState::choose(const QString &value) {
    startDetached(chooseTask(value));
}

QCoro::Task<bool> WorkspaceSwitcherState::chooseTask(QString value) {
    if (!m_session)
        co_return false;
    switch (switcherChoice(value, m_session->workspace())) {
    case SwitcherChoice::Nothing:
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
    QPointer<WorkspaceSwitcherState> self(this);
    const bool v2 = m_session && m_session->isV2();
    auto show = [self](TextPrompt *prompt) {
        if (self)
            emit self->prompted(prompt);
    };
    const std::optional<QString> typed =
        co_await askText(this, newWorkspacePrompt(v2), std::move(show));
    if (!typed || !self || !isMounted(self.data()))
        co_return false;
    const QString name = typed->trimmed();
    if (name.isEmpty())
        co_return false;
    QPointer<Session> session = self->m_session;
    auto work = [session, name] { return createAndSwitch(session, name); };
    co_return co_await guarded(self.data(), std::move(work), workspaceCreatedMessage(name));
}

} // namespace vesk
