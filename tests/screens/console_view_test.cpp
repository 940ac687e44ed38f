// The console's real QML in a window on the offscreen platform, on a session
// of the development server: typing and Enter, Shift+Enter and open brackets
// in the field, Up and Down, the welcome suggestions, selecting across
// entries, a long output that builds only what is on screen, and a script
// file picked through the file dialog.

#include "console_fixture.h"
#include "support/mounted_screen.h"
#include "widgets/message_host.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace vesk;
using namespace vesk::test;

namespace {

// Types the text key by key into whatever has the focus.
void typeKeys(QWindow *window, const QString &text) {
    // Each character goes through QTest's char overload of keyClick after toLatin1, so the texts
    // typed in these tests keep to plain ASCII letters, digits, quotes, brackets and braces.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// QTest mouse events take window positions, so the item's middle is mapped into scene coordinates
// before a click is sent there.
QPoint centreOf(QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// One server, session and mounted ConsoleScreen are built once in initTestCase and shared by every
// slot. init clears the output and input before each slot, so entry counts in each test start from
// zero.
class ConsoleViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServerProcess> m_server;
    // cleanupTestCase resets the screen first, then this session, then the server, so the screen
    // never outlives the session it was given.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MountedScreen> m_screen;
    // Non-owning pointers into the mounted screen, filled in initTestCase; they are valid only
    // while m_screen lives.
    QQuickWindow *m_window = nullptr;
    ConsoleScreenState *m_console = nullptr;
    QQuickItem *m_field = nullptr;

    // Returns null when no item has the name or it is not a T. The welcome tests rely on this to
    // check that an item has gone.
    template <typename T = QQuickItem> T *find(const char *name) const {
        return qobject_cast<T *>(m_screen->find(QString::fromUtf8(name)));
    }
    // On screen and fully faded in, with every view around it.
    static bool settled(QQuickItem *item) {
        // Walks from the item up through each parent. A hidden ancestor, or one still fading
        // (opacity under 1) or scaling, makes the item unsettled, so a click waits until the whole
        // chain is at rest.
        for (QQuickItem *i = item; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() < 1 || i->scale() != 1)
                return false;
        return true;
    }
    QString fieldText() const { return m_field->property("text").toString(); }
    // After a command is recalled, the caret sits at the end of its text: 6 for "whoami", 5 for
    // "stats".
    int caret() const { return m_field->property("cursorPosition").toInt(); }
    // Counts entries before typing, then presses plain Return. It waits until exactly one entry
    // has been added and the console is no longer busy, so the next step starts from a finished
    // command.
    void typeAndWait(const QString &text) {
        const int entries = m_console->output()->entryCount();
        typeKeys(m_window, text);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(m_console->output()->entryCount(), entries + 1);
        QTRY_VERIFY(!m_console->busy());
    }

    // Where the platform has no dialog of its own, Qt Quick draws one: pick
    // in it the way its own list and buttons would.
    void chooseInDialog(std::optional<QUrl> file) {
        QObject *drawn = nullptr;
        // The drawn dialog is a popup: its item lies in the window's overlay
        // and belongs to the dialog object.
        const auto findDrawn = [](auto &self, QQuickItem *item) -> QObject * {
            QObject *owner = item->parent();
            if (owner && owner->inherits("QQuickFileDialogImpl") &&
                owner->property("visible").toBool())
                return owner;
            for (QQuickItem *child : item->childItems())
                if (QObject *found = self(self, child))
                    return found;
            return nullptr;
        };
        // The lambda is passed itself so it can recurse without naming itself. QTRY_VERIFY repeats
        // the whole depth-first search from the content item until a visible file dialog is found
        // or the timeout fails the test.
        QTRY_VERIFY((drawn = findDrawn(findDrawn, m_window->contentItem())));
        // Setting selectedFile and then calling accept stands for picking a file and confirming
        // it; calling reject stands for Cancel.
        if (file) {
            QVERIFY(drawn->setProperty("selectedFile", *file));
            QMetaObject::invokeMethod(drawn, "accept");
        } else {
            QMetaObject::invokeMethod(drawn, "reject");
        }
    }

private slots:
    // Starts a demo development server, opens a session on its port and mounts a ConsoleScreen
    // filling the window with that session. It then waits for the window to be active and the
    // input field to hold focus, because typeKeys sends keys to whatever has focus.
    void initTestCase() {
        m_server = std::make_unique<DevServerProcess>(QStringList{"--demo"});
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_session = sessionOn(m_server->port());

        m_screen = std::make_unique<MountedScreen>(
            "ConsoleScreen { anchors.fill: parent }",
            QVariantMap{{"session", QVariant::fromValue(m_session.get())}});
        // A null item means the QML did not load; errors() carries the messages for the failure
        // report.
        QVERIFY2(m_screen->item(), qPrintable(m_screen->errors()));
        m_window = m_screen->window();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_console = m_screen->state<ConsoleScreenState>();
        m_field = find("consoleInput");
        QVERIFY(m_console && m_field);
        QTRY_VERIFY(m_field->hasActiveFocus());
    }
    // Runs before each slot. The later click on the whoami suggestion relies on the cleared output
    // bringing the welcome suggestions back after earlier tests added entries.
    void init() {
        m_console->clear();
        m_console->setInput({});
        m_field->forceActiveFocus();
    }
    // Tears down in reverse order of building: screen, then session, then server.
    void cleanupTestCase() {
        m_screen.reset();
        m_session.reset();
        m_server.reset();
    }

    // Suggestions are found by object names made of "suggestion_" plus their command text. Until
    // the first entry, the welcome stands in place of the hidden output list; one command swaps
    // them.
    void theWelcomeShowsUntilTheFirstEntry() {
        QTRY_VERIFY(find("consoleWelcome"));
        QVERIFY(find("suggestion_help"));
        QVERIFY(find("suggestion_count where user:*.role = \"admin\""));
        QVERIFY(!find("consoleOutputList")->isVisible());
        typeAndWait("whoami");
        QTRY_VERIFY(!find("consoleWelcome"));
        QVERIFY(find("consoleOutputList")->isVisible());
    }

    void enterRunsWhatWasTyped() {
        typeAndWait("whoami");
        QCOMPARE(m_console->output()->entries().back().command, QStringLiteral("whoami"));
        // After Enter runs a command, the field is emptied and keeps focus for the next one.
        QVERIFY(fieldText().isEmpty());
        QVERIFY(m_field->hasActiveFocus());
        // The head row shows the time with one decimal.
        QQuickItem *time = nullptr;
        // Retried because the entry's row is built after the entry is appended. Only the " ms"
        // suffix is checked, since the measured time varies.
        QTRY_VERIFY((time = find<QQuickItem>("entryTime")));
        QVERIFY(time->property("text").toString().endsWith(" ms"));
    }

    // Shift+Return adds a newline instead of running. No entry appears, and a pendingCount of 0
    // shows that no request went to the server.
    void shiftEnterStartsANewLine() {
        typeKeys(m_window, "stats");
        QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
        typeKeys(m_window, "x");
        QCOMPARE(m_console->input(), QStringLiteral("stats\nx"));
        QCOMPARE(m_console->output()->entryCount(), 0);
        QCOMPARE(m_session->client()->pendingCount(), 0);
    }

    // While a bracket is still open, plain Return also adds a newline. Once "2]}" closes both the
    // bracket and the brace, Return runs the two lines as one command.
    void anOpenBracketGoesOnOverLines() {
        typeKeys(m_window, "put gui:doc {\"tags\": [1,");
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(m_console->input(), QStringLiteral("put gui:doc {\"tags\": [1,\n"));
        QCOMPARE(m_console->output()->entryCount(), 0);
        typeAndWait("2]}");
        const ConsoleEntry &entry = m_console->output()->entries().back();
        QCOMPARE(entry.command, QStringLiteral("put gui:doc {\"tags\": [1,\n2]}"));
        // On failure, the first output line, which holds the server's reply, is printed.
        QVERIFY2(!entry.failed(), qPrintable(entry.lines.value(0).text));
    }

    // Up steps back from the newest command and Down forward. Going Down past the newest leaves an
    // empty field.
    void upAndDownWalkTheHistory() {
        typeAndWait("stats");
        typeAndWait("whoami");
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(fieldText(), QStringLiteral("whoami"));
        QCOMPARE(caret(), 6);
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(fieldText(), QStringLiteral("stats"));
        QCOMPARE(caret(), 5);
        QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_Down);
        QCOMPARE(fieldText(), QString());
        // Recalled and run again, as it stands.
        QTest::keyClick(m_window, Qt::Key_Up);
        QTest::keyClick(m_window, Qt::Key_Return);
        // The recalled "whoami" runs again unchanged, giving a third entry after the two typed
        // ones.
        QTRY_COMPARE(m_console->output()->entryCount(), 3);
        QCOMPARE(m_console->output()->entries().back().command, QStringLiteral("whoami"));
        QTRY_VERIFY(!m_console->busy());
    }

    // With "ab\ncd" typed, the caret stands at 5 on the second line. Up then moves the caret into
    // the first line (any position from 0 to 2) and does not recall "stats"; the input stays as
    // typed.
    void upInAMultiLineInputMovesTheCaret() {
        typeAndWait("stats");
        typeKeys(m_window, "ab");
        QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
        typeKeys(m_window, "cd");
        QCOMPARE(caret(), 5);
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(m_console->input(), QStringLiteral("ab\ncd"));
        QVERIFY(caret() < 3);
    }

    // The row grows from 1 to 4 to 10 lines and stops at 10: it is the same height at 20 lines.
    // The growth per line from 1 to 4 lines and from 4 to 10 lines must agree to within one unit.
    void theFieldGrowsToTenLinesThenScrolls() {
        auto *row = find("consoleInputRow");
        // The height the row settles at once the field holds this many lines.
        const auto heightAt = [&](int lines) {
            // The field is never cleared between calls, so each call only adds the lines still
            // missing. An empty field already counts one line.
            while (m_field->property("lineCount").toInt() < lines)
                QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
            // QTRY_COMPARE returns from the function it stands in on failure. Wrapping it in a
            // void lambda called on the spot keeps it out of heightAt, which returns a qreal.
            [&] { QTRY_COMPARE(row->height(), row->implicitHeight()); }();
            return row->height();
        };
        const qreal one = heightAt(1);
        const qreal four = heightAt(4);
        const qreal ten = heightAt(10);
        const qreal twenty = heightAt(20);
        QVERIFY(four > one);
        QVERIFY(ten > four);
        QCOMPARE(twenty, ten);
        // For example, at 20 per line: four − one = 60 and 60 / 3 = 20, ten − four = 120 and 120 /
        // 6 = 20, so the difference is 0.
        QVERIFY(qAbs((ten - four) / 6 - (four - one) / 3) < 1); // every line alike
    }

    void aSuggestionRunsItsText() {
        // The click is sent only once the suggestion is settled, because a click on an item that
        // is still fading in could miss it. The click alone runs the suggestion's text as one
        // entry.
        QTRY_VERIFY(find("suggestion_whoami") && settled(find("suggestion_whoami")));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(find("suggestion_whoami")));
        QTRY_COMPARE(m_console->output()->entryCount(), 1);
        QCOMPARE(m_console->output()->entries().front().command, QStringLiteral("whoami"));
    }

    void theSelectionRunsAcrossEntries() {
        typeAndWait("whoami");
        typeAndWait("stats");
        auto *list = find("consoleOutputList");
        // The list counts rows, not entries: the long-output test shows 3 rows for an entry with
        // two output lines. Two entries therefore give more than 3.
        QTRY_VERIFY(list->property("count").toInt() > 3);
        // Once the output has followed its end, go back to the first entry.
        QTest::qWait(0);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        list->setProperty("contentY", list->property("originY").toReal() -
                                          list->property("topMargin").toReal());
        QTRY_VERIFY(list->property("atYBeginning").toBool());
        auto *selector = find("consoleSelector");
        // From left of the first command (so from its start) down past the
        // bottom edge.
        const QPoint from = selector->mapToScene(QPointF(20, 8)).toPoint();
        const QPoint to = selector->mapToScene(QPointF(300, selector->height() - 4)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_window, (from + to) / 2);
        QTest::mouseMove(m_window, to);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);
        const QString selected = m_console->output()->selectedText();
        // The selected text joins commands and their output lines with newlines across both
        // entries.
        QVERIFY2(selected.contains(u'\n'), qPrintable(selected));
        QVERIFY2(selected.startsWith("whoami\nvesk (admin)"), qPrintable(selected));
        QVERIFY2(selected.contains("\nstats\nversion: "), qPrintable(selected));
        // The drag moves focus from the field to the selector, so Ctrl+C and Ctrl+A go to the
        // selection. Ctrl+C puts exactly the selected text on the clipboard.
        QVERIFY(selector->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(m_console->output()->selectedText().startsWith("whoami\n"));
    }

    // Ten thousand entries with two output lines each make 30000 rows. The delegates actually
    // built are counted as content children that have a "row" property, and this count must stay
    // under 150 at both the end and the start of the list.
    void aLongOutputBuildsOnlyWhatIsInView() {
        for (int i = 0; i < 10000; ++i)
            m_console->output()->append({QStringLiteral("get k%1").arg(i),
                                         {{QStringLiteral("{\"n\": %1}").arg(i), false},
                                          {QStringLiteral("second line"), false}},
                                         1'200'000,
                                         QStringLiteral("long.vsk:%1").arg(i + 1)});
        auto *list = find("consoleOutputList");
        auto *content = list->property("contentItem").value<QQuickItem *>();
        const auto built = [content] {
            int rows = 0;
            for (QQuickItem *item : content->childItems())
                rows += item->property("row").isValid();
            return rows;
        };
        // Each positioning call is made directly and built() is read at once, with no wait in
        // between.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(list->property("count").toInt() == 30000);
        QVERIFY2(built() < 150, qPrintable(QString::number(built())));
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QVERIFY2(built() < 150, qPrintable(QString::number(built())));
    }

    void aScriptPickedInTheDialogRunsIntoTheOutput() {
        QTemporaryDir dir;
        QFile file(dir.filePath("seed.vsk"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "put gui:a 1\n# a comment\nput gui:b {\n  \"x\": [1, 2]\n}\nfrobnicate\nstats\n");
        file.close();

        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(find("runFileButton")));
        QObject *dialog = nullptr;
        // The dialog exists as a named child of the console state only while a file is being
        // picked; after the choice it is gone again.
        QTRY_VERIFY((dialog = m_console->findChild<QObject *>("vskFileDialog")));
        QCOMPARE(dialog->property("nameFilters").toStringList(),
                 QStringList{"VazaRI commands (*.vsk)"});
        chooseInDialog(QUrl::fromLocalFile(file.fileName()));

        QTRY_COMPARE(m_console->output()->entryCount(), 3);
        QTRY_VERIFY(!m_console->busy());
        auto *host = find<MessageHost>("messageHost");
        // The summary of the stopped run is shown in the message host and marked as an error.
        QTRY_VERIFY(host->shown());
        QCOMPARE(host->text(),
                 QStringLiteral("seed.vsk: stopped at line 6 (3 of 4 commands run)."));
        QVERIFY(host->error());
        QTRY_VERIFY(!m_console->findChild<QObject *>("vskFileDialog"));
    }

    // Rejecting the dialog removes it, starts no command and leaves the console idle.
    void aCancelledDialogRunsNothing() {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(find("runFileButton")));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = m_console->findChild<QObject *>("vskFileDialog")));
        chooseInDialog(std::nullopt);
        QTRY_VERIFY(!m_console->findChild<QObject *>("vskFileDialog"));
        QCOMPARE(m_console->output()->entryCount(), 0);
        QVERIFY(!m_console->busy());
    }
};

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    // The application is prepared before the test object is built and run.
    prepareApplication(app);
    ConsoleViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "console_view_test.moc"
