/*
 * Builds the scope choices of the Grant access dialog and keeps its current selection.
 * grantChoices lists workspaces first, then project wildcards on version 2 servers, then "*".
 * GrantDialogState holds those choices in a GrantChoiceList and tracks the chosen scope and
 * access, accepting only known values. submit answers the Question with true, and request() hands
 * back the scope and access.
 */
#include "screens/users/grant_dialog.h"

#include <QVariantMap>

namespace vesk {

QHash<int, QByteArray> GrantChoiceList::roleNames() const {
    return {{Label, "label"}, {Scope, "scope"}, {IsWorkspace, "isWorkspace"}};
}

QVariant GrantChoiceList::roleData(const GrantChoice &choice, int role) const {
    switch (role) {
    case Label:
        return choice.label;
    case Scope:
        return choice.scope;
    case IsWorkspace:
        return choice.isWorkspace;
    }
    return {};
}

QList<GrantChoice> grantChoices(const QList<WorkspaceInfo> &workspaces, bool isV2) {
    QList<GrantChoice> choices;
    for (const WorkspaceInfo &w : workspaces)
        choices.append({w.name, w.name, true});
    if (isV2) {
        QStringList projects;
        for (const WorkspaceInfo &w : workspaces)
            if (w.project && !projects.contains(*w.project))
                projects.append(*w.project);
        for (const QString &project : projects)
            choices.append(
                {QStringLiteral("All of ") + project, project + QStringLiteral(".*"), false});
    }
    // "*" is always appended last, so the list is never empty, even with no workspaces.
    choices.append({QStringLiteral("All workspaces"), QStringLiteral("*"), false});
    return choices;
}

GrantDialogState::GrantDialogState(const QString &name, QList<GrantChoice> choices, QObject *parent)
    : Question({QStringLiteral("grant"),
                QStringLiteral("Grant access to ") + name,
                {},
                QStringLiteral("Grant"),
                {}},
               parent),
      m_choices(new GrantChoiceList(this)) {
    // The initial scope is the first row when that row is a workspace. Otherwise it falls back to
    // "*", as happens for an empty workspace list.
    m_scope = !choices.isEmpty() && choices.front().isWorkspace ? choices.front().scope
                                                                : QStringLiteral("*");
    m_choices->setRows(std::move(choices));
}

void GrantDialogState::setScope(const QString &scope) {
    if (scope == m_scope)
        return;
    // Only a scope present among the rows is accepted. An unknown scope leaves the selection as it
    // is and emits nothing.
    for (const GrantChoice &c : m_choices->rows()) {
        if (c.scope == scope) {
            m_scope = scope;
            emit changed();
            return;
        }
    }
}

void GrantDialogState::setAccess(const QString &access) {
    // Only "read" and "write" are accepted; any other value, or an unchanged one, is ignored.
    if (access == m_access || (access != QLatin1String("read") && access != QLatin1String("write")))
        return;
    m_access = access;
    emit changed();
}

QVariantList GrantDialogState::accessChoices() const {
    return {QVariantMap{{QStringLiteral("label"), QStringLiteral("Read only")},
                        {QStringLiteral("value"), QStringLiteral("read")}},
            QVariantMap{{QStringLiteral("label"), QStringLiteral("Read and write")},
                        {QStringLiteral("value"), QStringLiteral("write")}}};
}

void GrantDialogState::submit() {
    // The chosen scope and access are not passed here; they are read back through request().
    answer(true);
}

} // namespace vesk
