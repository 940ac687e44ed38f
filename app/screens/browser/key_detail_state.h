#pragma once

#include "protocol/detached.h"
#include "protocol/json.h"
#include "state/session.h"
#include "value_text.h"
#include "widgets/json_tree_value.h"
#include "widgets/text_prompt.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The state of the detail of one key: what the server holds for it, the
// value text being edited and everything done to the key from here (save,
// revert, a change of kind, rename, expiry, delete, copy). The data screen
// makes a fresh one for every workspace and key, so nothing carries over
// from one key to the next.
//
// It follows the session: a change made elsewhere reloads it while it is
// clean, and never while the user has unsaved edits or a save runs. Once the
// key is gone (deleted, renamed away, missing on the server) it takes no
// further part: it neither reloads nor reports again.
class KeyDetailState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged REQUIRED)
    // The text the value editor edits.
    Q_PROPERTY(vesk::ValueText *value READ value CONSTANT)

    // What is shown in place of the detail: "loading" before the first
    // reply, "failed" when the first load failed, "ready" once a value is
    // stored.
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QStringList kinds READ kinds NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool canRevert READ canRevert NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // The status is a warning (unsaved changes) rather than a remark.
    Q_PROPERTY(bool statusWarns READ statusWarns NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString modifiedText READ modifiedText NOTIFY changed)
    Q_PROPERTY(bool expires READ expires NOTIFY changed)
    // Seconds left when the key was loaded, and when that was.
    Q_PROPERTY(qint64 ttl READ ttl NOTIFY changed)
    Q_PROPERTY(QDateTime loadedAt READ loadedAt NOTIFY changed)
    Q_PROPERTY(bool msgpack READ msgpack NOTIFY changed)
    // Arrays and objects may be shown as a tree instead of text.
    Q_PROPERTY(bool treeSwitchShown READ treeSwitchShown NOTIFY changed)
    Q_PROPERTY(bool treeView READ treeView WRITE setTreeView NOTIFY changed)
    Q_PROPERTY(bool showsTree READ showsTree NOTIFY changed)
    // The value text as a tree, while the tree is shown; treeParses is false
    // while the text is not valid JSON.
    Q_PROPERTY(vesk::JsonTreeValue treeValue READ treeValue NOTIFY treeChanged)
    Q_PROPERTY(bool treeParses READ treeParses NOTIFY treeChanged)
    // What the expiry dialog starts with: the stored seconds, or "".
    Q_PROPERTY(QString expiryPrefill READ expiryPrefill NOTIFY changed)

public:
    explicit KeyDetailState(QObject *parent = nullptr);
    ~KeyDetailState() override;

    void classBegin() override {}
    void componentComplete() override { start(); }
    // Starts following the session and loads; a declared state starts by
    // itself once its properties are set.
    void start();

    Q_INVOKABLE void load() { startDetached(loadTask()); }
    Q_INVOKABLE void save() { startDetached(saveTask()); }
    Q_INVOKABLE void revert();
    Q_INVOKABLE void changeType(const QString &kind);
    Q_INVOKABLE void copyValue();
    Q_INVOKABLE void rename() { startDetached(renameTask()); }
    Q_INVOKABLE void expiry() { startDetached(expiryTask()); }
    Q_INVOKABLE void deleteKey() { startDetached(deleteTask()); }
    // The user changed the text (what the value editor does).
    Q_INVOKABLE void edited(const QString &text) { m_value->edit(text); }

    QCoro::Task<void> loadTask();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> renameTask();
    QCoro::Task<void> expiryTask();
    QCoro::Task<void> deleteTask();

    Session *session() const { return m_session; }
    void setSession(Session *session);
    QString key() const { return m_key; }
    void setKey(const QString &key);
    ValueText *value() const { return m_value; }
    QString valueText() const { return m_value->text(); }

    QString phase() const;
    bool loaded() const { return m_stored.has_value(); }
    // The last "get" reply, without its value.
    const std::optional<json::bj::object> &stored() const { return m_stored; }
    QString kind() const { return m_kind; }
    QStringList kinds() const;
    QString loadedText() const { return m_loadedText; }
    bool dirty() const;
    bool saving() const { return m_saving; }
    bool canWrite() const;
    bool canEdit() const { return canWrite() && !m_saving; }
    bool canRevert() const { return dirty() && !m_saving; }
    bool canSave() const { return dirty() && canWrite() && !m_saving; }
    QString saveLabel() const;
    QString statusText() const;
    bool statusWarns() const { return canWrite() && dirty(); }
    std::optional<QString> error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    QString modifiedText() const;
    bool expires() const { return m_ttl.has_value(); }
    qint64 ttl() const { return m_ttl.value_or(0); }
    QDateTime loadedAt() const { return m_loadedAt; }
    bool msgpack() const;
    bool treeSwitchShown() const;
    bool treeView() const { return m_treeView; }
    void setTreeView(bool tree);
    bool showsTree() const { return m_treeView && treeSwitchShown(); }
    QString expiryPrefill() const;
    JsonTreeValue treeValue() const { return m_tree; }
    bool treeParses() const { return m_treeParses; }
    // Gone, or renamed away: the detail takes no further part.
    bool retired() const { return m_retired; }

signals:
    void sessionChanged();
    void keyChanged();
    void changed();
    void treeChanged();
    // The key no longer exists: the data screen clears its selection.
    void gone();
    // The key now has this name: the data screen selects it.
    void renamed(const QString &name);
    // A dialog should open for the prompt (the rename or the expiry).
    void renamePrompted(vesk::TextPrompt *prompt);
    void expiryPrompted(vesk::TextPrompt *prompt);
    // A message was shown in the window's message bar.
    void reported(const QString &text, bool error);

private:
    void onSession();
    // The value text changed, by the user or by this state.
    void onText();
    void setText(const QString &text);
    // Takes a "get" reply; false when the key was not found (the detail is
    // then retired and has reported it gone).
    bool apply(json::bj::object reply);
    // Sends "get" and applies the reply; a failure is thrown.
    QCoro::Task<bool> fetch();
    void setError(std::optional<QString> error);
    void setSaving(bool saving);
    void retire();
    void report(const QString &text, bool error);
    // Builds the tree of the text when the tree is on view.
    void updateTree();

    QPointer<Session> m_session;
    QString m_key;
    ValueText *m_value;
    bool m_wasDirty = false;
    std::optional<json::bj::object> m_stored;
    // The stored value on its own, shared with the tree while the text is
    // as loaded.
    std::shared_ptr<const json::bj::value> m_storedValue;
    JsonTreeValue m_tree;
    bool m_treeParses = true;
    std::optional<qint64> m_ttl;
    QDateTime m_loadedAt = QDateTime::currentDateTime();
    QString m_kind = QStringLiteral("string");
    QString m_loadedText;
    std::optional<QString> m_error;
    bool m_firstLoadFailed = false;
    bool m_saving = false;
    bool m_treeView = false;
    bool m_started = false;
    bool m_retired = false;
    int m_seenRevision = -1;
};

} // namespace vesk
