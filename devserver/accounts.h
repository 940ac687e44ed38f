#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

enum class Role { Admin, Editor, Viewer };
std::optional<Role> roleFromName(std::string_view name);
std::string_view roleName(Role role);

enum class Access { None, Read, Write };
std::string_view accessName(Access access);

// A grant scope: a workspace name, "*" or "*.*" for every workspace,
// "project.*" for the workspaces of one project, "*.name" for the workspace
// of that name in every project.
struct Grant {
    std::string scope;
    Access access = Access::Read;
};

struct Account {
    std::string name;
    Role role = Role::Viewer;
    qint64 createdSeconds = 0;
    bool builtin = false;
    std::string home; // personal workspace, on servers that give one
    std::optional<std::string> defaultWorkspace;
    std::vector<Grant> grants; // in the order given
    QByteArray salt;
    QByteArray passwordHash; // empty: no password

    bool hasPassword() const { return !passwordHash.isEmpty(); }
};

struct FailedLogin {
    qint64 atMs = 0;
    std::string user;
    QString address;
    std::string reason;
};

// Accounts, their salted password hashes and the record of refused logins.
// The built-in administrator "vesk" always exists and starts without a password.
class AccountStore {
public:
    static constexpr std::string_view kBuiltinName = "vesk";
    static constexpr size_t kMaxFailedLogins = 10000;

    AccountStore();

    Account *find(std::string_view name);
    const std::vector<std::unique_ptr<Account>> &all() const { return m_accounts; }

    Account &create(const std::string &name, std::string_view password, Role role,
                    qint64 createdSeconds);
    bool drop(std::string_view name);

    void setPassword(Account &account, std::string_view password);
    bool passwordMatches(const Account &account, std::string_view password) const;

    void recordFailure(FailedLogin failure);
    const std::deque<FailedLogin> &failures() const { return m_failures; }

    static bool validName(std::string_view name);

private:
    std::vector<std::unique_ptr<Account>> m_accounts;
    std::deque<FailedLogin> m_failures;
};

} // namespace devserver
