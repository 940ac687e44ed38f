/*
 * Runs console commands and script files against the session and feeds the results into a
 * ConsoleOutput. runTask handles one command. clear, cls, exit and quit stay local, and any other
 * command goes through send, which times it and turns a VeskException into an error line. The
 * entry is then appended and the history updated, and after certain words the session is reloaded.
 * runFileTask picks a file, splits it into statements and sends them one by one, stopping at the
 * first failed entry. Both tasks hold busy while they run and use a QPointer to this object to
 * check, after each co_await, that it still exists.
 */
#include "screens/console/console_screen_state.h"

#include "protocol/vesk_exception.h"
#include "protocol/vsk.h"
#include "widgets/message_host.h"

#include <QElapsedTimer>

#include <algorithm>

namespace vesk {

namespace {

// Words that change what the session knows (workspace, authentication,
// account); after them the session loads again.
bool reloadsSession(const QString &word) {
    // The word is compared as firstWord gives it, lower-cased.
    return word == u"workspace" || word == u"auth" || word == u"login";
}

bool holdsLineBreak(const QString &text) {
    // Unicode line and paragraph separators count as breaks too, so any multi-line input keeps the
    // arrow keys for the caret.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

} // namespace

const QString ConsoleScreenState::leaveMessage =
    QStringLiteral("Use the disconnect button at the bottom left to leave.");

ConsoleScreenState::ConsoleScreenState(QObject *parent)
    : SessionScreenState(Follow::Fields, parent), m_output(new ConsoleOutput(this)) {
    // Forwarding this signal lets hasEntries be re-read whenever the output grows or clears.
    connect(m_output, &ConsoleOutput::entriesChanged, this, &ConsoleScreenState::entriesChanged);
    // While a script adds entries the output follows its end ten times a
    // second: every jump rebuilds the rows at the end, and doing that for
    // every statement would cost more than the statements.
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(100);
    connect(&m_scrollTimer, &QTimer::timeout, this, &ConsoleScreenState::scrollToEndRequested);
}

ConsoleScreenState::~ConsoleScreenState() = default;

void ConsoleScreenState::setInput(const QString &input) {
    if (m_input == input)
        return;
    m_input = input;
    emit inputChanged();
}

void ConsoleScreenState::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString ConsoleScreenState::subtitle() const {
    // Without a session the workspace in the subtitle is left empty.
    return QStringLiteral("Every command of the veskdb shell, in the workspace \"%1\"")
        .arg(session() ? session()->workspace() : QString());
}

QString ConsoleScreenState::titleBarText() const {
    if (!session())
        return QStringLiteral("vazari");
    return QStringLiteral("vazari  \u00B7  %1  \u00B7  %2")
        .arg(session()->workspace(), session()->address());
}

QStringList ConsoleScreenState::suggestions() const {
    return {QStringLiteral("help"), QStringLiteral("stats"), QStringLiteral("keys limit 20"),
            QStringLiteral("count where user:*.role = \"admin\""), QStringLiteral("whoami")};
}

QString ConsoleScreenState::firstWord(const QString &command) {
    // The word ends at the first space as vskIsSpace defines it, and a command without a space is
    // all one word: "Keys limit 20" gives "keys".
    const auto end = std::find_if(command.cbegin(), command.cend(), vskIsSpace);
    return QString(command.cbegin(), end - command.cbegin()).toLower();
}

void ConsoleScreenState::clear() {
    m_output->clear();
}

void ConsoleScreenState::report(const QString &text, bool error) {
    showMessage(this, text, error);
    emit reported(text, error);
}

void ConsoleScreenState::scrollSoon() {
    // The timer starts only when it is idle, because restarting it on each statement would push
    // the scroll back for as long as statements keep coming.
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void ConsoleScreenState::recall(int position) {
    // A position equal to the history length lies past the newest command and gives an empty
    // input.
    m_historyPosition = position;
    emit historyChanged();
    setInput(position < m_history.size() ? m_history.at(position) : QString());
    emit caretToEnd();
}

bool ConsoleScreenState::onKey(int key, int modifiers, bool autoRepeat) {
    // Key repeats go to the input, so holding Enter cannot run a command over and over.
    if (autoRepeat)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Shift+Enter, and Enter inside an open { or [, start a new line.
        if ((modifiers & Qt::ShiftModifier) || vskIsOpen(m_input))
            return false;
        run();
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // In a multi-line input the arrows move the caret.
        if (m_history.isEmpty() || holdsLineBreak(m_input))
            return false;
        // Up stops at the oldest command (0). Down can go one past the newest, which clears the
        // input: with 3 commands, Down from 2 reaches 3 and empties it.
        const int length = int(m_history.size());
        recall(key == Qt::Key_Up ? std::clamp(m_historyPosition - 1, 0, length - 1)
                                 : std::clamp(m_historyPosition + 1, 0, length));
        return true;
    }
    return false;
}

QCoro::Task<ConsoleEntry> ConsoleScreenState::send(QPointer<Session> session, QString command) {
    ConsoleEntry entry;
    entry.command = command;
    QElapsedTimer stopwatch;
    stopwatch.start();
    try {
        // A missing session is thrown and then caught below like any other failure, so it also
        // shows as an error line.
        if (!session)
            throw notConnected();
        // command is moved here; entry.command already holds its own copy.
        ExecResult result = co_await session->client()->exec(std::move(command));
        entry.lines = std::move(result.lines);
    } catch (const VeskException &e) {
        // Only VeskException is turned into a line; its message becomes the entry's single error
        // line.
        entry.lines = {ExecLine{e.message(), true}};
    }
    // The time is recorded on both the success path and the failure path.
    entry.elapsedNs = stopwatch.nsecsElapsed();
    co_return entry;
}

QCoro::Task<void> ConsoleScreenState::runTask(std::optional<QString> command) {
    const QString text = command.value_or(m_input).trimmed();
    // Empty text is ignored, and so is any command while busy, which keeps it to one run at a
    // time.
    if (text.isEmpty() || m_busy)
        co_return;
    const QString word = firstWord(text);
    // clear and cls are never sent to the server; they empty the output and the input locally.
    if (word == u"clear" || word == u"cls") {
        m_output->clear();
        setInput({});
        co_return;
    }
    if (word == u"exit" || word == u"quit") {
        // exit and quit are not sent either; the user is pointed to the disconnect button.
        report(leaveMessage, false);
        co_return;
    }

    // The session is captured before the await, so any reload below goes to the session the
    // command was sent to.
    QPointer<ConsoleScreenState> self(this);
    const QPointer<Session> session = this->session();
    // What the input held when the command went; anything typed while it
    // ran is the next command and stays.
    const QString inputWhenSent = m_input;
    setBusy(true);
    ConsoleEntry entry = co_await send(session, text);
    if (!self)
        co_return;

    m_output->append(std::move(entry));
    // A command repeated right after itself is stored only once.
    if (m_history.isEmpty() || m_history.constLast() != text)
        m_history.append(text);
    // This moves past the newest entry, so the next Up recalls the command just run.
    m_historyPosition = int(m_history.size());
    emit historyChanged();
    if (m_input == inputWhenSent)
        setInput({});
    setBusy(false);
    emit inputFocusRequested();
    emit scrollToEndRequested();

    // A reload is attempted only when the first word changes the session and that session still
    // exists and is not disposed.
    if (reloadsSession(word) && session && !session->isDisposed()) {
        try {
            co_await session->load();
        } catch (const VeskException &) {
            // The command's own output already tells the user what happened.
        }
        if (!self)
            co_return;
    }
    // The session is touched after every command that was actually sent.
    if (session)
        session->touch();
}

void ConsoleScreenState::appendProblem(const QString &fileName, const QString &message) {
    ConsoleEntry entry;
    // A problem with the file shows as a failed "run {file}" entry with a single error line.
    entry.command = QStringLiteral("run %1").arg(fileName);
    entry.lines = {ExecLine{QStringLiteral("%1: %2").arg(fileName, message), true}};
    m_output->append(std::move(entry));
    emit scrollToEndRequested();
}

QCoro::Task<void> ConsoleScreenState::runFileTask() {
    if (m_busy)
        co_return;
    QPointer<ConsoleScreenState> self(this);
    std::optional<VskFile> file;
    try {
        // If the picker throws, the error goes to the message bar, provided this object still
        // exists.
        file = co_await vskFilePicker(QPointer<QObject>(this));
    } catch (const VeskException &e) {
        if (self)
            report(e.message(), true);
        co_return;
    }
    // A command may have started while the dialog was open.
    if (!self || !file || m_busy)
        co_return;
    if (!file->readable()) {
        appendProblem(file->name, file->problem);
        co_return;
    }
    QList<VskStatement> statements;
    try {
        // If the file cannot be split, nothing is sent and the error appears as a problem entry.
        statements = vskSplit(file->content);
    } catch (const VeskException &e) {
        appendProblem(file->name, e.message());
        co_return;
    }

    // The session is captured once, so every statement of the file goes to the same session.
    const QPointer<Session> session = this->session();
    const qsizetype total = statements.size();
    std::optional<QString> failure;
    setBusy(true);
    for (qsizetype k = 0; k < total; ++k) {
        const VskStatement &statement = statements.at(k);
        ConsoleEntry entry = co_await send(session, statement.text);
        if (!self)
            co_return;
        entry.source = file->name + u':' + QString::number(statement.line);
        // failed is read before the entry is moved into the output.
        const bool failed = entry.failed();
        m_output->append(std::move(entry));
        scrollSoon();
        // The run stops at the first failed statement; a failure at the 3rd of 10 reports "(3 of
        // 10 commands run)".
        if (failed) {
            failure = QStringLiteral("%1: stopped at line %2 (%3 of %4 commands run).")
                          .arg(file->name, QString::number(statement.line), QString::number(k + 1),
                               QString::number(total));
            break;
        }
    }
    setBusy(false);
    // Any throttled scroll still pending is dropped in favour of one final jump to the end.
    m_scrollTimer.stop();
    emit scrollToEndRequested();
    if (session)
        session->touch();
    if (failure)
        report(*failure, true);
    else
        report(QStringLiteral("%1: %2 commands run.").arg(file->name, QString::number(total)),
               false);
}

} // namespace vesk
