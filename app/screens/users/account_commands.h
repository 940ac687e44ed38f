#pragma once

#include <QString>

#include <optional>

// The text commands that change accounts, and what the program says when the
// server took one. Names, passwords, roles and workspaces go through quote(),
// which refuses a text holding both kinds of quote with a VeskException, so a
// typed value always stays one argument.
namespace vesk::accounts {

QString createCommand(const QString &name, const QString &password, const QString &role);
QString dropCommand(const QString &name);
QString passwordCommand(const QString &name, const QString &password);
QString roleCommand(const QString &name, const QString &role);
// Sets the default workspace, or clears it for none.
QString defaultCommand(const QString &name, const std::optional<QString> &workspace);
// `access` is "read" or "write".
QString grantCommand(const QString &access, const QString &scope, const QString &name);
// Takes the whole grant away, whatever access it carried.
QString revokeCommand(const QString &scope, const QString &name);
// "all" for the scope "*", otherwise "workspace" and the quoted scope.
QString grantTarget(const QString &scope);

// The longer text on a server of version 2 or later, where a new account
// other than an administrator reaches nothing until it is granted something.
QString createdMessage(const QString &name, const QString &role, bool isV2);
QString deletedMessage(const QString &name);
QString passwordChangedMessage(const QString &name);
QString roleChangedMessage(const QString &name, const QString &role);
QString defaultChangedMessage(const QString &name, const std::optional<QString> &workspace);
QString grantedMessage(const QString &name);
QString revokedMessage();

// The question before an account is deleted.
struct DeleteQuestion {
    QString title;
    QString message;
    QString confirmLabel;
};
DeleteQuestion deleteQuestion(const QString &name, const QString &home);

inline const QString emptyPasswordMessage = QStringLiteral("A password cannot be empty.");

// A server refusal shown for a command that carried a password: should the
// server repeat the password in it, it is masked, so a typed password never
// appears in a message.
QString withoutPassword(const QString &message, const QString &password);

} // namespace vesk::accounts
