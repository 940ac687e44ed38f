/*
 * Routes every key write, removal and rename through one object that keeps a time-ordered set of
 * (expiry, workspace, key) tuples in step with each entry's expiresAtMs. It arms a single-shot
 * timer for the earliest tuple and tells the change listener about each change. put, remove and
 * rename call reschedule before report, and reschedule re-arms the timer, so the set and the timer
 * move with every stored change.
 */
#include "database.h"

#include "server_clock.h"

#include <algorithm>

namespace devserver {

Database::Database(QObject *parent) : QObject(parent) {
    // Single-shot because armTimer starts it again after each change and after each expiry pass,
    // always aimed at the soonest tuple.
    m_expiryTimer.setSingleShot(true);
    m_expiryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_expiryTimer, &QTimer::timeout, this, &Database::expireDue);
}

Workspace *Database::workspace(std::string_view name) {
    const auto found = m_workspaces.find(name);
    return found == m_workspaces.end() ? nullptr : found->second.get();
}

Workspace &Database::createWorkspace(const std::string &name) {
    auto &slot = m_workspaces[name];
    if (!slot)
        slot = std::make_unique<Workspace>(name);
    return *slot;
}

bool Database::put(Workspace &workspace, const std::string &key, Kind kind,
                   boost::json::value value, std::optional<qint64> expiresAtMs) {
    const Entry *old = workspace.find(key);
    const qint64 oldAt = old ? old->expiresAtMs : 0;
    // An absent expiry keeps the old one, and with no old entry oldAt is 0, meaning none. Example:
    // a key due at 5000 rewritten with no expiry keeps 5000, and reschedule returns at once.
    const qint64 newAt = expiresAtMs.value_or(oldAt);
    const bool created = workspace.store(key, kind, std::move(value), nowMs(), newAt);
    reschedule(workspace, key, oldAt, newAt);
    report(workspace, "put " + key, key);
    return created;
}

bool Database::remove(Workspace &workspace, std::string_view key) {
    const auto removed = workspace.erase(key);
    if (!removed)
        return false;
    const std::string name(key);
    reschedule(workspace, name, removed->expiresAtMs, 0);
    report(workspace, "del " + name, name);
    return true;
}

void Database::rename(Workspace &workspace, const std::string &from, const std::string &to) {
    auto removed = workspace.erase(from);
    if (!removed)
        return;
    reschedule(workspace, from, removed->expiresAtMs, 0);
    workspace.store(to, removed->kind, std::move(removed->value), nowMs(), removed->expiresAtMs);
    reschedule(workspace, to, 0, removed->expiresAtMs);
    report(workspace, "rename " + from + " " + to, from, to);
}

void Database::expireDue() {
    const qint64 now = nowMs();
    // The set orders by time first, so begin() is always the soonest expiry, and the loop stops at
    // the first one still in the future.
    while (!m_expiries.empty() && std::get<0>(*m_expiries.begin()) <= now) {
        const auto [at, workspaceName, key] = *m_expiries.begin();
        m_expiries.erase(m_expiries.begin());
        Workspace *owner = workspace(workspaceName);
        if (!owner)
            continue;
        const Entry *entry = owner->find(key);
        // A tuple whose time no longer matches the stored entry is skipped without erasing the
        // key.
        if (!entry || entry->expiresAtMs != at)
            continue;
        owner->erase(key);
        report(*owner, "expired " + key, key);
    }
    armTimer();
}

void Database::reschedule(const Workspace &workspace, const std::string &key, qint64 oldAtMs,
                          qint64 newAtMs) {
    if (oldAtMs == newAtMs)
        return;
    // Zero means no expiry, so there is no tuple to erase or add for it.
    if (oldAtMs != 0)
        m_expiries.erase({oldAtMs, workspace.name(), key});
    if (newAtMs != 0)
        m_expiries.emplace(newAtMs, workspace.name(), key);
    armTimer();
}

void Database::armTimer() {
    if (m_expiries.empty()) {
        m_expiryTimer.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(0, std::get<0>(*m_expiries.begin()) - nowMs());
    // Timers take an int; a far expiry is looked at again later.
    m_expiryTimer.start(static_cast<int>(std::min<qint64>(wait, 24LL * 3600 * 1000)));
}

void Database::report(const Workspace &workspace, std::string text, std::string key,
                      std::string otherKey) {
    if (m_listener)
        m_listener(Change{workspace, std::move(text), std::move(key), std::move(otherKey)});
}

} // namespace devserver
