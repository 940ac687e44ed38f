/*
 * Keeps accounts in insertion order with salted PBKDF2 password hashes, and a bounded log of
 * refused logins. The constructor puts the built-in administrator first, and drop refuses to
 * remove it. create and setPassword share the hashing helpers. passwordMatches recomputes the hash
 * with the stored salt and compares it byte by byte against the stored hash.
 */
#include "accounts.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

#include <algorithm>

namespace devserver {

namespace {

// Enough rounds that a stolen hash is slow to attack, few enough that a
// login costs a few milliseconds on the server's single thread.
constexpr int kHashRounds = 10000;
// setPassword draws a fresh salt for each password, so two accounts with the same password store
// different hashes.
constexpr int kSaltBytes = 16;

// PBKDF2-HMAC-SHA256, salted.
QByteArray hashPassword(std::string_view password, const QByteArray &salt) {
    // 32 bytes is the length of a SHA-256 output, the digest passed to PBKDF2 below.
    QByteArray hash(32, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char *>(salt.constData()),
                                     static_cast<int>(salt.size()), kHashRounds, EVP_sha256(),
                                     static_cast<int>(hash.size()),
                                     reinterpret_cast<unsigned char *>(hash.data()));
    // Without a hash no password can match: an empty result never compares equal.
    return ok == 1 ? hash : QByteArray();
}

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    // bounded(256) yields 0 to 255, so each byte takes any value from the system generator.
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// Compares every byte, so the time taken tells nothing of where they differ.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    // XOR marks each differing bit and OR never clears a bit, so the result stays zero only when
    // every pair of bytes is equal.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

std::optional<Role> roleFromName(std::string_view name) {
    if (name == "admin")
        return Role::Admin;
    if (name == "editor")
        return Role::Editor;
    if (name == "viewer")
        return Role::Viewer;
    return std::nullopt;
}

std::string_view roleName(Role role) {
    switch (role) {
    case Role::Admin:
        return "admin";
    case Role::Editor:
        return "editor";
    case Role::Viewer:
        return "viewer";
    }
    // Reached only for a value outside the three enumerators, which then reads as the least
    // privileged role.
    return "viewer";
}

std::string_view accessName(Access access) {
    switch (access) {
    case Access::None:
        return "none";
    case Access::Read:
        return "read";
    case Access::Write:
        return "write";
    }
    return "none";
}

AccountStore::AccountStore() {
    auto builtin = std::make_unique<Account>();
    builtin->name = std::string(kBuiltinName);
    builtin->role = Role::Admin;
    builtin->builtin = true;
    m_accounts.push_back(std::move(builtin));
}

// A linear search that returns the first account with that name; create does not check for
// duplicates.
Account *AccountStore::find(std::string_view name) {
    for (auto &account : m_accounts) {
        if (account->name == name)
            return account.get();
    }
    return nullptr;
}

Account &AccountStore::create(const std::string &name, std::string_view password, Role role,
                              qint64 createdSeconds) {
    auto account = std::make_unique<Account>();
    account->name = name;
    account->role = role;
    account->createdSeconds = createdSeconds;
    setPassword(*account, password);
    m_accounts.push_back(std::move(account));
    // The account lives on the heap behind its unique_ptr, so the returned reference survives the
    // vector growing, until drop erases it.
    return *m_accounts.back();
}

bool AccountStore::drop(std::string_view name) {
    const auto found = std::find_if(m_accounts.begin(), m_accounts.end(),
                                    [&](const auto &account) { return account->name == name; });
    if (found == m_accounts.end() || (*found)->builtin)
        return false;
    m_accounts.erase(found);
    return true;
}

void AccountStore::setPassword(Account &account, std::string_view password) {
    // An empty password clears both salt and hash, so hasPassword becomes false and the account
    // then accepts only an empty password.
    if (password.empty()) {
        account.salt.clear();
        account.passwordHash.clear();
        return;
    }
    account.salt = randomBytes(kSaltBytes);
    account.passwordHash = hashPassword(password, account.salt);
    // Should hashing ever fail, lock the account rather than leave it open.
    if (account.passwordHash.isEmpty())
        account.passwordHash = randomBytes(32);
}

bool AccountStore::passwordMatches(const Account &account, std::string_view password) const {
    if (!account.hasPassword())
        return password.empty();
    const QByteArray hash = hashPassword(password, account.salt);
    return !hash.isEmpty() && sameBytes(hash, account.passwordHash);
}

void AccountStore::recordFailure(FailedLogin failure) {
    m_failures.push_back(std::move(failure));
    // Once more than kMaxFailedLogins are held, the oldest is dropped, so the deque never keeps
    // more than 10000.
    if (m_failures.size() > kMaxFailedLogins)
        m_failures.pop_front();
}

// Has the same rules as validPlainName in the access rules, except that a dot is also allowed.
bool AccountStore::validName(std::string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '-';
    });
}

} // namespace devserver
