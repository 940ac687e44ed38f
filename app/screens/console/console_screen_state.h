#pragma once

#include "protocol/detached.h"
#include "screens/console/console_output.h"
#include "screens/console/vsk_file_picker.h"
#include "screens/session_screen_state.h"
#include "state/session.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The state of the console: the input, the output, the command history and
// the command or script file that is running. Commands go to the server as
// text commands through the session's client, so error lines are shown, not
// raised. The view declares it (ConsoleScreenState { session: ... }) and the
// home shell keeps that view, and with it all of this, while the session
// lasts.
class ConsoleScreenState : public SessionScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::ConsoleOutput *output READ output CONSTANT)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entriesChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sessionFieldsChanged)
    Q_PROPERTY(QString titleBarText READ titleBarText NOTIFY sessionFieldsChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)
    Q_PROPERTY(int historyPosition READ historyPosition NOTIFY historyChanged)
    Q_PROPERTY(int historyLength READ historyLength NOTIFY historyChanged)

public:
    static const QString leaveMessage;

    explicit ConsoleScreenState(QObject *parent = nullptr);
    ~ConsoleScreenState() override;

    // Runs the input (no argument) or the given text, as the welcome
    // suggestions do.
    Q_INVOKABLE void run() { startDetached(runTask(std::nullopt)); }
    Q_INVOKABLE void runText(const QString &command) { startDetached(runTask(command)); }
    // Picks a script file and runs it statement by statement.
    Q_INVOKABLE void runFile() { startDetached(runFileTask()); }
    // Removes every entry; the input and the history stay.
    Q_INVOKABLE void clear();
    // The input's key handler: whether it took the key (Enter that runs,
    // Up and Down through the history). Key repeats are left to the input.
    Q_INVOKABLE bool onKey(int key, int modifiers, bool autoRepeat);

    QCoro::Task<void> runTask(std::optional<QString> command);
    QCoro::Task<void> runFileTask();

    ConsoleOutput *output() const { return m_output; }
    QString input() const { return m_input; }
    void setInput(const QString &input);
    bool busy() const { return m_busy; }
    bool hasEntries() const { return m_output->entryCount() > 0; }
    QString subtitle() const;
    QString titleBarText() const;
    QStringList suggestions() const;
    const QStringList &history() const { return m_history; }
    int historyPosition() const { return m_historyPosition; }
    int historyLength() const { return int(m_history.size()); }

    // The first word of a command, lower-cased.
    static QString firstWord(const QString &command);

signals:
    // The session's workspace or address may have moved.
    void sessionFieldsChanged();
    void inputChanged();
    void busyChanged();
    void entriesChanged();
    void historyChanged();
    // The input got a new text from the history: its caret goes to the end.
    void caretToEnd();
    // The input should take the keyboard focus again.
    void inputFocusRequested();
    // After the current frame, the output should jump to its end.
    void scrollToEndRequested();
    // A message was shown in the window's message bar.
    void reported(const QString &text, bool error);

protected:
    void sessionNotified() override { emit sessionFieldsChanged(); }

private:
    // Sends one command, timing it; a failure to send becomes its one error
    // line. Runs through the session's client, never Session::run.
    static QCoro::Task<ConsoleEntry> send(QPointer<Session> session, QString command);
    void setBusy(bool busy);
    void recall(int position);
    void report(const QString &text, bool error);
    // Asks for the end of the output at most ten times a second while a
    // script adds entries.
    void scrollSoon();
    void appendProblem(const QString &fileName, const QString &message);

    ConsoleOutput *m_output;
    QString m_input;
    QStringList m_history;
    int m_historyPosition = 0;
    bool m_busy = false;
    QTimer m_scrollTimer;
};

} // namespace vesk
