// The shared widgets as a screen reader and a keyboard meet them, in a window
// of their own: names, states, actions, alerts, menus, and hidden passwords.

#include "gui_support.h"
#include "support/accessibility_walker.h"
#include "widgets/accessible_items.h"
#include "widgets/message_host.h"
#include "widgets/trust_dialog.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace vesk;
using namespace vesk::test;

namespace {

// Loads `body` inside an ApplicationWindow that imports the program's
// module, and shows it.
class Scene {
public:
    // The body is spliced into one 640 by 560 ApplicationWindow. A QML error leaves no root
    // window, and qFatal stops the test there rather than letting later lookups go through a null
    // window. The window is shown, waited on until exposed and then activated, so key clicks sent
    // to it can reach its focused item.
    explicit Scene(const QByteArray &body) {
        m_engine.addImportPath(QString::fromLatin1(qmlImportPath));
        m_engine.loadData("import QtQuick\nimport QtQuick.Controls\nimport Vesk.App\n"
                          "ApplicationWindow {\n width: 640; height: 560\n" +
                          body + "\n}\n");
        if (!m_engine.rootObjects().isEmpty())
            m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        if (!m_window)
            qFatal("the scene did not load");
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            qFatal("the scene was not exposed");
        m_window->requestActivate();
    }
    QQuickWindow *window() const { return m_window; }
    QQuickItem *item(const QString &name) const {
        return named<QQuickItem>(m_window->contentItem(), name);
    }
    // A missing item gives nullptr instead of being passed to queryAccessibleInterface.
    QAccessibleInterface *iface(const QString &name) const {
        QQuickItem *i = item(name);
        return i ? QAccessible::queryAccessibleInterface(i) : nullptr;
    }

private:
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

// Each shared widget carries an objectName the tests look up. clicks and toggles on the window
// count what the handlers saw, so a test can tell that an action reached the control exactly once.
// The notice is hidden while its text is empty.
const QByteArray controls = R"qml(
    property int clicks: 0
    property int toggles: 0
    Column {
        spacing: 8
        VeskTextField { objectName: "password"; label: "Password"; placeholderText: "Required"
                        echoMode: TextInput.Password; text: "hunter2-secret" }
        VeskTextField { objectName: "passwordWhileEditing"; label: "Password"
                        echoMode: TextInput.PasswordEchoOnEdit; text: "hunter2-secret" }
        VeskTextField { objectName: "plain"; placeholderText: "Name, or project.name"; text: "travel" }
        IconButton { objectName: "eye"; iconName: "visibility"; tip: "Show password"; onClicked: clicks++ }
        IconButton { objectName: "run"; iconName: "keyboard_return"; tip: "Run"; shortcut: "Enter" }
        FilledButton { objectName: "save"; text: "Save"; onClicked: clicks++ }
        TextButton { objectName: "cancel"; text: "Cancel"; onClicked: clicks++ }
        VeskSwitch { objectName: "tls"; label: "Encrypt the connection (TLS)"; onToggled: toggles++ }
        VeskCheckBox { objectName: "remember"; label: "Remember"; checked: true; onToggled: toggles++ }
        Notice { objectName: "notice"; alert: true; visible: text !== "" }
        Tag { label: "read" }
        VeskText { text: "Plain words" }
    }
)qml";

// Chosen indexes count every entry, the header and divider included: places is 1, routes 2,
// Disconnect 4.
const QByteArray menu = R"qml(
    property int picked: -1
    property int beneathClicks: 0
    // Under where the menu opens: a click on a line must not reach it.
    TextButton {
        objectName: "beneath"; text: "Beneath"; y: 40; width: 320; height: 240
        onClicked: beneathClicks++
    }
    IconButton {
        objectName: "opener"; iconName: "swap_horiz"; tip: "Servers"
        onClicked: menu.open()
        VeskMenu {
            id: menu
            objectName: "menu"
            title: "Servers"
            y: parent.height
            width: 240
            entries: [
                { kind: "header", label: "TRAVEL" },
                { kind: "item", name: "first", label: "places", current: true },
                { kind: "item", name: "second", label: "routes", tag: "read", current: false },
                { kind: "divider" },
                { kind: "item", name: "disconnect", label: "Disconnect" }
            ]
            onChosen: (index) => picked = index
        }
    }
)qml";

// The dialog is created on each click rather than declared once, so closing it can remove it,
// which the tests watch through a QPointer.
const QByteArray dialog = R"qml(
    TextButton { objectName: "before"; text: "Before" }
    FilledButton {
        objectName: "opener"; text: "Rename"; y: 60
        onClicked: renameDialog.createObject(this).open()
    }
    Component {
        id: renameDialog
        VeskDialog {
            id: shown
            objectName: "sceneDialog"
            title: "Rename key"
            contentItem: Column {
                spacing: 12
                VeskText { text: "Rename key" }
                Row {
                    spacing: 8
                    TextButton {
                        objectName: "dialogCancel"; text: "Cancel"; focus: true
                        onClicked: shown.close()
                    }
                    FilledButton { text: "Rename"; onClicked: shown.close() }
                }
            }
        }
    }
)qml";

// A menu line that opens a dialog: the line is gone once the dialog closes.
const QByteArray dialogFromMenu = R"qml(
    IconButton {
        id: openerButton
        objectName: "opener"; iconName: "swap_horiz"; tip: "Workspaces"
        onClicked: menu.open()
        VeskMenu {
            id: menu
            title: "Workspaces"
            y: parent.height
            width: 240
            entries: [ { kind: "item", name: "new", label: "New workspace..." } ]
            onChosen: renameDialog.createObject(openerButton).open()
        }
    }
    Component {
        id: renameDialog
        VeskDialog {
            id: shown
            objectName: "sceneDialog"
            title: "New workspace"
            contentItem: TextButton {
                text: "Cancel"; focus: true
                onClicked: shown.close()
            }
        }
    }
)qml";

} // namespace

class AccessibleWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test slot.
    void initTestCase() { actAsScreenReader(); }

    void hiddenInputsGiveNothingOfWhatWasTyped_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("password") << "password";
        QTest::newRow("password shown only while edited") << "passwordWhileEditing";
    }
    // The password must come out as bullets of its own length everywhere a screen reader looks:
    // the Value text, the text interface, and the word or character at an offset.
    void hiddenInputsGiveNothingOfWhatWasTyped() {
        QFETCH(QString, field);
        Scene s(controls);
        AccessibilityEvents events;
        QAccessibleInterface *iface = s.iface(field);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Password"));
        QVERIFY(iface->state().passwordEdit);
        const QString bullets = hiddenText(QStringLiteral("hunter2-secret").size());
        QCOMPARE(iface->text(QAccessible::Value), bullets);
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), bullets);
        int start = 0;
        int end = 0;
        // Offset 3 lies inside the text, where a shown field would give back a word or letter of
        // the password.
        QVERIFY(!text->textAtOffset(3, QAccessible::WordBoundary, &start, &end).contains('h'));
        QVERIFY(!text->textAtOffset(3, QAccessible::CharBoundary, &start, &end).contains('n'));

        // What typing tells the screen reader bridge carries bullets only.
        s.item(field)->forceActiveFocus();
        for (const char c : {'x', 'y', 'z'})
            QTest::keyClick(s.window(), c);
        // Insert and update events holding the clear text are also raised for the field by hand,
        // with position 14 being the end of the initial 14-character text, so the check covers
        // what such events carry and not only what typing raised.
        QAccessibleTextInsertEvent typed(s.item(field), 14, QStringLiteral("xyz"));
        QAccessible::updateAccessibility(&typed);
        QAccessibleTextUpdateEvent replaced(s.item(field), 0, QStringLiteral("hunter2-secret"),
                                            QStringLiteral("swordfish"));
        QAccessible::updateAccessibility(&replaced);
        QVERIFY(!events.events().isEmpty());
        for (const char *secret : {"hunter", "secret", "xyz", "swordfish"})
            QVERIFY2(!events.everything().contains(QLatin1String(secret)),
                     qPrintable(events.everything()));
    }

    void aShownInputKeepsItsText() {
        Scene s(controls);
        QAccessibleInterface *iface = s.iface("plain");
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("travel"));
        // Without a caption, the hint names the field.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Name, or project.name"));
    }

    void anIconButtonIsNamedByItsTooltip() {
        Scene s(controls);
        QCOMPARE(s.iface("eye")->role(), QAccessible::Button);
        QCOMPARE(s.iface("eye")->text(QAccessible::Name), QStringLiteral("Show password"));
        // The shortcut shows in the tooltip and is told as the description.
        QCOMPARE(s.item("run")->property("tipText").toString(), QStringLiteral("Run (Enter)"));
        QCOMPARE(s.iface("run")->text(QAccessible::Description), QStringLiteral("Run (Enter)"));
    }

    void buttonsAnswerThePressActionAndTheKeyboard_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("icon button") << "eye";
        QTest::newRow("filled button") << "save";
        QTest::newRow("text button") << "cancel";
    }
    // Each means of pressing must add exactly one click: the press action takes the count to 1,
    // then Return and Space with keyboard focus take it to 3; once disabled, the press action
    // leaves it at 3.
    void buttonsAnswerThePressActionAndTheKeyboard() {
        QFETCH(QString, button);
        Scene s(controls);
        QObject *root = s.window();
        s.iface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("clicks").toInt(), 1);
        // TabFocusReason gives keyboard focus the way the Tab key would.
        s.item(button)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QTest::keyClick(s.window(), Qt::Key_Space);
        QCOMPARE(root->property("clicks").toInt(), 3);
        // Disabled, it does nothing and says so.
        s.item(button)->setEnabled(false);
        QVERIFY(s.iface(button)->state().disabled);
        s.iface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("clicks").toInt(), 3);
    }

    void theFocusRingShowsForTheKeyboardOnly() {
        Scene s(controls);
        QQuickItem *save = s.item("save");
        QQuickItem *ring = nullptr;
        // The ring is found by class-name prefix among the button's direct children; if several
        // match, the last one is kept.
        for (QQuickItem *child : save->childItems()) {
            if (QString::fromLatin1(child->metaObject()->className()).startsWith("FocusRing"))
                ring = child;
        }
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        s.item("cancel")->forceActiveFocus(Qt::TabFocusReason);
        // Backtab from cancel lands on save, the control just before it in the column.
        QTest::keyClick(s.window(), Qt::Key_Backtab);
        QVERIFY(save->hasActiveFocus());
        QVERIFY(ring->isVisible());
        // Focus moved by the mouse must hide the ring even though save only lost focus and was
        // never clicked.
        s.item("cancel")->forceActiveFocus(Qt::MouseFocusReason);
        QVERIFY(!ring->isVisible());
    }

    // An icon button builds its ring when the keyboard first reaches it:
    // shown at once, just outside the button, and gone when the focus
    // leaves by the mouse.
    void anIconButtonsRingShowsForTheKeyboardOnly() {
        Scene s(controls);
        QQuickItem *run = s.item("run");
        // findChildren searches all descendants, and only a visible ring counts, so a ring left
        // hidden after the mouse takes focus reads as none.
        const auto shownRing = [run]() -> QQuickItem * {
            const QList<QQuickItem *> rings = run->findChildren<QQuickItem *>();
            for (QQuickItem *child : rings) {
                if (QString::fromLatin1(child->metaObject()->className()).startsWith("FocusRing") &&
                    child->isVisible())
                    return child;
            }
            return nullptr;
        };
        QVERIFY(!shownRing());
        s.item("save")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window(), Qt::Key_Backtab);
        QVERIFY(run->hasActiveFocus());
        QQuickItem *ring = shownRing();
        QVERIFY(ring);
        // One pixel of margin on each side: a button 40 wide gives a ring 42 wide starting at x =
        // -1.
        QCOMPARE(ring->mapRectToItem(run, QRectF(0, 0, ring->width(), ring->height())),
                 QRectF(-1, -1, run->width() + 2, run->height() + 2));
        s.item("cancel")->forceActiveFocus(Qt::MouseFocusReason);
        QVERIFY(!shownRing());
    }

    void theTooltipHidesWhenItsButtonIsPressed() {
        Scene s(controls);
        QQuickItem *eye = s.item("eye");
        // The tooltip is built once the button is first pointed at or
        // focused.
        eye->forceActiveFocus(Qt::TabFocusReason);
        QObject *tip = nullptr;
        // QTRY_VERIFY polls, and the assignment inside it keeps the tooltip as soon as it has been
        // built.
        QTRY_VERIFY((tip = named(eye, "tooltip")));
        QTRY_VERIFY(tip->property("visible").toBool());
        // Space presses the focused button, and the tooltip must then hide.
        QTest::keyClick(s.window(), Qt::Key_Space);
        QTRY_VERIFY(!tip->property("visible").toBool());
    }

    void disabledControlsSayItWhenItChanges_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("button") << "save";
        QTest::newRow("switch") << "tls";
        QTest::newRow("input") << "plain";
    }
    // The StateChanged event must name this very item, not just any change of state in the window.
    void disabledControlsSayItWhenItChanges() {
        QFETCH(QString, control);
        Scene s(controls);
        AccessibilityEvents events;
        QVERIFY(!s.iface(control)->state().disabled);
        s.item(control)->setEnabled(false);
        QVERIFY(s.iface(control)->state().disabled);
        bool told = false;
        for (const auto &e : events.events())
            told = told || (e.type == QAccessible::StateChanged && e.object == s.item(control));
        QVERIFY(told);
        s.item(control)->setEnabled(true);
        QVERIFY(!s.iface(control)->state().disabled);
    }

    void switchesAndCheckBoxesReportAndFlip_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("initially");
        QTest::newRow("switch") << "tls"
                                << "Encrypt the connection (TLS)" << false;
        QTest::newRow("check box") << "remember"
                                   << "Remember" << true;
    }
    // One toggle by the action and two by the keyboard: Space flips back to the initial state,
    // Return flips again, so toggles ends at 3 and checked at the opposite of initially.
    void switchesAndCheckBoxesReportAndFlip() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(bool, initially);
        Scene s(controls);
        QObject *root = s.window();
        QAccessibleInterface *iface = s.iface(control);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QVERIFY(iface->state().checkable);
        QCOMPARE(bool(iface->state().checked), initially);
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(bool(s.iface(control)->state().checked), !initially);
        QCOMPARE(root->property("toggles").toInt(), 1);
        s.item(control)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window(), Qt::Key_Space);
        QCOMPARE(bool(s.iface(control)->state().checked), initially);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QCOMPARE(bool(s.iface(control)->state().checked), !initially);
        QCOMPARE(root->property("toggles").toInt(), 3);
    }

    void anAlertNoticeIsReadOutWhenItAppearsAndChanges() {
        Scene s(controls);
        AccessibilityEvents events;
        QQuickItem *notice = s.item("notice");
        notice->setProperty("text", "Is VazaRI started?");
        // alerts() is compared as a whole list, so the second comparison also shows the first
        // alert was read out once and not repeated.
        QTRY_COMPARE(events.alerts(), QStringList{"Is VazaRI started?"});
        QCOMPARE(s.iface("notice")->role(), QAccessible::AlertMessage);
        notice->setProperty("text", "The password is wrong.");
        QTRY_COMPARE(events.alerts(),
                     QStringList({"Is VazaRI started?", "The password is wrong."}));
    }

    // Uses the program's own window rather than a Scene: a message shown from the connect screen
    // must be raised as an alert and also stay in the tree as an AlertMessage named by its text.
    void everyMessageOfTheWindowIsReadOut() {
        AppWindow w;
        AccessibilityEvents events;
        QQuickItem *view = w.item("connectScreen");
        showMessage(view, "Saved.");
        QTRY_COMPARE(events.alerts(), QStringList{"Saved."});
        showMessage(view, "Workspace \"x\" created.");
        QTRY_COMPARE(events.alerts(), QStringList({"Saved.", "Workspace \"x\" created."}));
        QCOMPARE(accessibleNamed(w.window(), QAccessible::AlertMessage,
                                 "Workspace \"x\" created.") != nullptr,
                 true);
    }

    // Return on the opener opens the menu with focus on places, the first line that can be chosen,
    // which reports itself checked because it is marked current.
    void aMenuIsWalkedWithTheKeyboard() {
        Scene s(menu);
        QObject *root = s.window();
        QQuickItem *opener = s.item("opener");
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window(), Qt::Key_Return);
        QObject *popup = named(s.window(), "menu");
        QTRY_VERIFY(popup->property("opened").toBool());
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name), QStringLiteral("places"));
        QCOMPARE(accessibleFocus(s.window())->role(), QAccessible::MenuItem);
        QVERIFY(accessibleFocus(s.window())->state().checked);
        QAccessibleInterface *menuIface =
            accessibleNamed(s.window(), QAccessible::PopupMenu, "Servers");
        QVERIFY2(menuIface, qPrintable(accessibleTree(s.window())));
        // Down skips the divider, wraps round past the header; Up comes back.
        QTest::keyClick(s.window(), Qt::Key_Down);
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name), QStringLiteral("routes"));
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Description),
                 QStringLiteral("read"));
        QTest::keyClick(s.window(), Qt::Key_Down);
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name),
                 QStringLiteral("Disconnect"));
        QTest::keyClick(s.window(), Qt::Key_Down);
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name), QStringLiteral("places"));
        QTest::keyClick(s.window(), Qt::Key_Up);
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name),
                 QStringLiteral("Disconnect"));
        QTest::keyClick(s.window(), Qt::Key_Return);
        // Disconnect is entry 4 of five, with the header at 0 and the divider at 3.
        QCOMPARE(root->property("picked").toInt(), 4);
        QTRY_VERIFY(!popup->property("visible").toBool());

        // Escape closes without choosing, and the focus goes back.
        root->setProperty("picked", -1);
        // Space on the opener reopens the menu, and End jumps to its last line.
        QTest::keyClick(s.window(), Qt::Key_Space);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::keyClick(s.window(), Qt::Key_End);
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name),
                 QStringLiteral("Disconnect"));
        QTest::keyClick(s.window(), Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
        // picked was reset to -1, so an Escape that chose anything would show here.
        QCOMPARE(root->property("picked").toInt(), -1);
        QTRY_VERIFY(opener->hasActiveFocus());
        // After being opened and closed, the menu must leave nothing unnamed or unexposed in the
        // tree.
        QVERIFY2(accessibilityProblems(s.window()).isEmpty(),
                 qPrintable(accessibilityProblems(s.window()).join('\n')));
    }

    void aMenuLineIsChosenByEveryMeans_data() {
        QTest::addColumn<QString>("means");
        QTest::newRow("a mouse click on the line") << "click";
        QTest::newRow("the line's accessibility press action") << "press action";
        QTest::newRow("Space on the highlighted line") << "space";
    }
    // Each means must choose routes, index 2, close the menu, and leave beneathClicks at 0,
    // showing the choice was not also delivered to the button under the line.
    void aMenuLineIsChosenByEveryMeans() {
        QFETCH(QString, means);
        Scene s(menu);
        QObject *root = s.window();
        QQuickItem *opener = s.item("opener");
        QTest::mouseClick(
            s.window(), Qt::LeftButton, {},
            opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2)).toPoint());
        QObject *popup = named(s.window(), "menu");
        QTRY_VERIFY(popup->property("opened").toBool());
        // Menu lines are looked up as menu_ followed by the entry's name.
        QQuickItem *line = s.item("menu_second");
        QVERIFY(line);
        if (means == "click") {
            QTest::mouseClick(
                s.window(), Qt::LeftButton, {},
                line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint());
        } else if (means == "press action") {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(line);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            // Down moves from places, the current line, to routes before Space chooses it.
            QTest::keyClick(s.window(), Qt::Key_Down);
            QVERIFY(line->hasActiveFocus());
            QTest::keyClick(s.window(), Qt::Key_Space);
        }
        QCOMPARE(root->property("picked").toInt(), 2);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(root->property("beneathClicks").toInt(), 0);
    }

    void aDialogIsNamedAndGivesTheFocusBack_data() {
        QTest::addColumn<QString>("means");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("its Cancel button") << "cancel";
        QTest::newRow("a tap beside it") << "tap beside";
    }
    // Each way of closing must remove the dialog, seen as the QPointer turning null, and give the
    // focus back to the opener.
    void aDialogIsNamedAndGivesTheFocusBack() {
        QFETCH(QString, means);
        Scene s(dialog);
        QQuickItem *opener = s.item("opener");
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window(), Qt::Key_Space);
        QPointer<QObject> shown = named(s.window(), "sceneDialog");
        QVERIFY(shown);
        QTRY_VERIFY(shown->property("opened").toBool());
        QVERIFY2(accessibleNamed(s.window(), QAccessible::Dialog, "Rename key"),
                 qPrintable(accessibleTree(s.window())));
        // The focus went into the dialog, to the control marked for it.
        QCOMPARE(accessibleFocus(s.window())->text(QAccessible::Name), QStringLiteral("Cancel"));
        // The opener really lost focus, so getting it back after closing is a change and not a
        // leftover.
        QVERIFY(!opener->hasActiveFocus());

        if (means == "escape") {
            QTest::keyClick(s.window(), Qt::Key_Escape);
        } else if (means == "cancel") {
            // Cancel holds the focus inside the dialog, so Space presses it.
            QTest::keyClick(s.window(), Qt::Key_Space);
        } else {
            // A point near the window's bottom-right corner, chosen to lie beside the dialog.
            QTest::mouseClick(s.window(), Qt::LeftButton, {}, QPoint(630, 550));
        }
        // Closed, it removes itself, and the opener has the focus again.
        QTRY_VERIFY(!shown);
        QTRY_VERIFY(opener->hasActiveFocus());
    }

    // The dialog's parent is the opener button, not the chosen line, so focus has to end on the
    // opener after Escape although the line is gone.
    void aDialogOpenedFromAMenuLineGivesTheFocusToTheMenusOpener() {
        Scene s(dialogFromMenu);
        QQuickItem *opener = s.item("opener");
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(s.window(), Qt::Key_Space);
        // Space opens the menu, and the keyboard focus lands on its only line.
        QTRY_VERIFY(s.item("menu_new") && s.item("menu_new")->hasActiveFocus());
        QTest::keyClick(s.window(), Qt::Key_Return);
        QPointer<QObject> shown = named(s.window(), "sceneDialog");
        QVERIFY(shown);
        QTRY_VERIFY(shown->property("opened").toBool());
        QTest::keyClick(s.window(), Qt::Key_Escape);
        QTRY_VERIFY(!shown);
        QTRY_VERIFY(opener->hasActiveFocus());
    }

    // Any problems the walker finds are printed together with the whole accessible tree.
    void theSharedWidgetsLeaveNothingUnnamed() {
        Scene s(controls);
        const QStringList problems = accessibilityProblems(s.window());
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.join('\n') + '\n' + accessibleTree(s.window())));
    }

    void theWalkerNamesWhatAScreenReaderMisses_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fault");
        QTest::newRow("icon button without a tooltip")
            << QByteArray(R"(IconButton { objectName: "mute"; iconName: "close" })")
            << "operable, no name: IconButton (in ApplicationWindow > mute)";
        QTest::newRow("a tap area that is not exposed")
            << QByteArray(R"(Rectangle { objectName: "chip"; width: 40; height: 20
                                TapHandler {} })")
            << "operable, not exposed: QQuickRectangle (in ApplicationWindow > chip)";
        QTest::newRow("a plain input")
            << QByteArray(R"(TextInput { objectName: "bare"; width: 90; height: 20 })")
            << "operable, not exposed: QQuickTextInput (in ApplicationWindow > bare)";
        QTest::newRow("a text nobody reads")
            << QByteArray(R"(Text { objectName: "quiet"; text: "Hidden words" })")
            << "text not exposed: QQuickText \"Hidden words\" (in ApplicationWindow > quiet)";
        QTest::newRow("a dialog without a title")
            << QByteArray(R"(Dialog { visible: true; contentItem: VeskText { text: "Hello" } })")
            << "role 0x12 without a name";
    }
    // Polled while the scene settles; the expected fault only has to appear among all the problems
    // found, not be the only one.
    void theWalkerNamesWhatAScreenReaderMisses() {
        QFETCH(QByteArray, body);
        QFETCH(QString, fault);
        Scene s(body);
        QTRY_VERIFY2(accessibilityProblems(s.window()).join('\n').contains(fault),
                     qPrintable(accessibilityProblems(s.window()).join('\n') + '\n' +
                                accessibleTree(s.window())));
    }

    void aFingerprintBreaksOnlyAfterAColon_data() {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("wrappable");
        // A zero-width space after each colon but the last lets the text wrap only there;
        // plainFingerprint must undo it exactly, and text with no colon, or no text at all, passes
        // through unchanged.
        QTest::newRow("bytes") << "06:45:27" << QStringLiteral("06:\u200B45:\u200B27");
        QTest::newRow("one byte") << "AB"
                                  << "AB";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void aFingerprintBreaksOnlyAfterAColon() {
        QFETCH(QString, fingerprint);
        QFETCH(QString, wrappable);
        QCOMPARE(wrappableFingerprint(fingerprint), wrappable);
        QCOMPARE(plainFingerprint(wrappable), fingerprint);
    }
};

VESK_GUI_TEST_MAIN(AccessibleWidgetsTest)
#include "accessible_widgets_test.moc"
