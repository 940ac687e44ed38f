/*
 * Builds the text commands that change accounts and the messages shown once the server accepts
 * them. Each command fills a fixed keyword frame with arg, passing names, passwords and workspaces
 * through quote. createCommand puts the role in bare and grantCommand does the same with the
 * access word, while roleCommand quotes the role. The message helpers only format names and words
 * into fixed sentences.
 */
#include "screens/users/account_commands.h"

#include "protocol/commands.h"

namespace vesk::accounts {

QString createCommand(const QString &name, const QString &password, const QString &role) {
    return QStringLiteral("create user %1 identified by %2 role %3")
        .arg(quote(name), quote(password), role);
}

QString dropCommand(const QString &name) {
    return QStringLiteral("drop user ") + quote(name);
}

QString passwordCommand(const QString &name, const QString &password) {
    return QStringLiteral("modify user %1 password %2").arg(quote(name), quote(password));
}

QString roleCommand(const QString &name, const QString &role) {
    return QStringLiteral("modify user %1 role %2").arg(quote(name), quote(role));
}

QString defaultCommand(const QString &name, const std::optional<QString> &workspace) {
    // The bare word clears it; a workspace named "none" arrives quoted.
    return QStringLiteral("modify user %1 default workspace %2")
        .arg(quote(name), workspace ? quote(*workspace) : QStringLiteral("none"));
}

QString grantTarget(const QString &scope) {
    // The scope "*" becomes the keyword all. Any other scope, including "travel.*", becomes
    // "workspace" followed by the quoted scope.
    if (scope == QLatin1String("*"))
        return QStringLiteral("all");
    return QStringLiteral("workspace ") + quote(scope);
}

QString grantCommand(const QString &access, const QString &scope, const QString &name) {
    return QStringLiteral("grant %1 on %2 to %3").arg(access, grantTarget(scope), quote(name));
}

QString revokeCommand(const QString &scope, const QString &name) {
    return QStringLiteral("revoke read on %1 from %2").arg(grantTarget(scope), quote(name));
}

QString createdMessage(const QString &name, const QString &role, bool isV2) {
    const QString created = QStringLiteral("User \"%1\" created.").arg(name);
    // Example: a new editor on a version 2 server gets the extra sentence about grants. An admin,
    // or any role on an older server, gets only the short text.
    if (!isV2 || role == QLatin1String("admin"))
        return created;
    return created + QStringLiteral(" It reaches no workspace until you grant it one.");
}

QString deletedMessage(const QString &name) {
    return QStringLiteral("User \"%1\" deleted.").arg(name);
}

QString passwordChangedMessage(const QString &name) {
    return QStringLiteral("Password of \"%1\" changed.").arg(name);
}

QString roleChangedMessage(const QString &name, const QString &role) {
    // Only "admin" and "editor" take "an"; every other role word takes "a".
    const bool vowel = role == QLatin1String("admin") || role == QLatin1String("editor");
    return QStringLiteral("\"%1\" is now %2 %3.")
        .arg(name, vowel ? QStringLiteral("an") : QStringLiteral("a"), role);
}

QString defaultChangedMessage(const QString &name, const std::optional<QString> &workspace) {
    if (!workspace)
        return QStringLiteral("\"%1\" has no default workspace any more.").arg(name);
    return QStringLiteral("\"%1\" now lands in \"%2\".").arg(name, *workspace);
}

QString grantedMessage(const QString &name) {
    return QStringLiteral("Access granted to \"%1\".").arg(name);
}

QString revokedMessage() {
    return QStringLiteral("Access removed.");
}

DeleteQuestion deleteQuestion(const QString &name, const QString &home) {
    // An empty home gives the text about all reachable workspaces; otherwise the message names the
    // home workspace.
    const QString message =
        home.isEmpty()
            ? QStringLiteral("The account will no longer be able to connect. The workspaces it "
                             "could reach, and their data, are kept.")
            : QStringLiteral("The account will no longer be able to connect. The data of its "
                             "workspace \"%1\" is kept.")
                  .arg(home);
    return {QStringLiteral("Delete %1?").arg(name), message, QStringLiteral("Delete user")};
}

QString withoutPassword(const QString &message, const QString &password) {
    // An empty password has nothing to mask, so the message is returned unchanged.
    if (password.isEmpty())
        return message;
    QString masked = message;
    // Every occurrence is replaced by the same number of U+2022 bullets, so a six-character
    // password shows as six bullets.
    masked.replace(password, QString(password.size(), QChar(0x2022)));
    return masked;
}

} // namespace vesk::accounts
