#pragma once

#include "widgets/dialog_host.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vesk {

// What the New user dialog closes with.
struct NewUser {
    QString name;
    QString password;
    QString role;
};

// Why the New user dialog cannot close with this name and password, or "":
// the name (without white space at its ends) is 1 to 64 ASCII letters,
// digits, "_", "." or "-"; the password, as typed, is not empty and does not
// hold both kinds of quote.
QString newUserProblem(const QString &name, const QString &password);

// The New user dialog while it is open: the chosen role and the latest
// validation message. The typed texts stay in the dialog's fields until they
// are submitted; only a valid submission is kept, and only until the screen
// takes it. Any way of closing other than a valid submission answers nothing.
class UserDialogState : public Question {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The New user dialog is opened by the users screen.")
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The rows of the role choice: role and description, in the order offered.
    Q_PROPERTY(QVariantList roles READ roles CONSTANT)

public:
    explicit UserDialogState(QObject *parent);

    // Checks the texts; true when they passed and the dialog may close.
    Q_INVOKABLE bool submit(const QString &name, const QString &password);

    QString role() const { return m_role; }
    void setRole(const QString &role);
    QString problem() const { return m_problem; }
    QVariantList roles() const;

    // Hands the submitted account over once; nothing after that or when the
    // dialog was not submitted.
    std::optional<NewUser> take();

signals:
    void changed();

private:
    QString m_role = QStringLiteral("editor");
    QString m_problem;
    std::optional<NewUser> m_result;
};

} // namespace vesk
