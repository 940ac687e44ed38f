#pragma once

#include "workspace.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace devserver {

// Every workspace and project of the server, and the one place keys change,
// so that expiries and change notifications can never be forgotten.
class Database : public QObject {
    Q_OBJECT
public:
    struct Change {
        const Workspace &workspace;
        std::string text; // the notification: "put k", "del k", "rename a b", "expired k"
        std::string key;
        std::string otherKey; // the new name of a rename
    };
    using ChangeListener = std::function<void(const Change &)>;

    explicit Database(QObject *parent = nullptr);

    void setChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

    Workspace *workspace(std::string_view name);
    Workspace &createWorkspace(const std::string &name);
    const std::map<std::string, std::unique_ptr<Workspace>, std::less<>> &workspaces() const {
        return m_workspaces;
    }

    bool hasProject(std::string_view name) const { return m_projects.count(name) > 0; }
    void createProject(const std::string &name) { m_projects.insert(name); }
    const std::set<std::string, std::less<>> &projects() const { return m_projects; }

    // Writes a key. expiresAtMs: nothing keeps the key's expiry, 0 removes it.
    // Returns true when the key is new.
    bool put(Workspace &workspace, const std::string &key, Kind kind, boost::json::value value,
             std::optional<qint64> expiresAtMs);
    bool remove(Workspace &workspace, std::string_view key);
    // The caller has checked that from exists and to does not.
    void rename(Workspace &workspace, const std::string &from, const std::string &to);

    // Removes every key whose time has come. Runs from a timer, and before
    // each request so that no request sees a key past its expiry.
    void expireDue();

    size_t expiringKeys() const { return m_expiries.size(); }

private:
    void reschedule(const Workspace &workspace, const std::string &key, qint64 oldAtMs,
                    qint64 newAtMs);
    void armTimer();
    void report(const Workspace &workspace, std::string text, std::string key,
                std::string otherKey = {});

    std::map<std::string, std::unique_ptr<Workspace>, std::less<>> m_workspaces;
    std::set<std::string, std::less<>> m_projects;
    std::set<std::tuple<qint64, std::string, std::string>> m_expiries; // when, workspace, key
    QTimer m_expiryTimer;
    ChangeListener m_listener;
};

} // namespace devserver
