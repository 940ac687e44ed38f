// The editor of one value: the control, hint and growth each kind gets, the
// number field's filter, the boolean segments, a large value shown by its
// beginning until it is loaded whole, and the kind chooser.

#include "main.h"
#include "screens/browser/value_editor_state.h"
#include "screens/browser/value_text.h"
#include "support/mounted_qml.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vesk;
using namespace vesk::test;

using Control = ValueEditorState::Control;

namespace {

// Asks Qt for the item's accessible interface and returns the name a screen reader would announce;
// when no interface exists it returns an empty string, so a missing interface fails the comparison
// rather than crashing the test.
QString accessibleName(QQuickItem *item) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
    return a ? a->text(QAccessible::Name) : QString();
}

// Types the text key by key, as a user would (QTest types strings only into
// widgets).
void typeInto(QWindow *window, const QString &text) {
    // Each character goes out as one key click to whatever item holds focus in the window;
    // toLatin1 gives 0 for a character outside Latin-1, so only plain Latin-1 text reaches the
    // field unchanged.
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

// Each slot builds its own ValueText or ValueEditorState, so nothing carries over from one test to
// the next; the GUI tests mount a ValueEditor or TypePicker from a QML snippet and hand the
// ValueText in under the name "value", and the test drives it with real key and mouse events.
class ValueEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test slot, so whatever prepareApplication sets up is in place for
    // every QML view mounted below.
    void initTestCase() { prepareApplication(*qGuiApp); }

    // Each row pairs a kind name with the control and placeholder hint the state must pick; kinds
    // without a format of their own, such as boolean and null, get the plain "Text" hint, and the
    // last row shows an unknown name is not refused but treated as one line of text.
    void eachKindGetsItsControlAndHint_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("string") << "string" << Control::MultiLineText << "Text";
        QTest::newRow("number") << "number" << Control::OneLineText << "42 or 3.14";
        QTest::newRow("boolean") << "boolean" << Control::TrueFalse << "Text";
        QTest::newRow("null") << "null" << Control::NullNotice << "Text";
        QTest::newRow("array") << "array" << Control::MultiLineText << "[\"red\", \"green\"]";
        QTest::newRow("object") << "object" << Control::MultiLineText << "{\"name\": \"Orvan\"}";
        QTest::newRow("bytes") << "bytes" << Control::MultiLineText << "Base64, e.g. SGVsbG8=";
        QTest::newRow("date") << "date" << Control::OneLineText << "2026-10-27";
        QTest::newRow("datetime shows both forms")
            << "datetime" << Control::OneLineText
            << "2026-10-27T13:30:00Z, or 2026-10-27 14:30 in your time zone";
        QTest::newRow("time") << "time" << Control::OneLineText << "08:00:00";
        QTest::newRow("a name outside the ten is one line of text")
            << "vector" << Control::OneLineText << "Text";
    }
    // Besides the table, the two derived flags are checked against it: multiLine must hold exactly
    // when the control is MultiLineText, and numeric only for "number"; for "date", for example,
    // the control is OneLineText, so both flags are false.
    void eachKindGetsItsControlAndHint() {
        QFETCH(QString, kind);
        ValueEditorState state;
        state.setKind(kind);
        QTEST(state.control(), "control");
        QTEST(state.hint(), "hint");
        QCOMPARE(state.multiLine(), state.control() == Control::MultiLineText);
        QCOMPARE(state.numeric(), kind == QLatin1String("number"));
    }

    // Each row gives the field's text before and after one change and what numberEdit must keep;
    // the rows show that only characters the change brings in are judged, so letters already
    // present survive ("hello" to "hello1"), a paste over the selected "23" keeps just its "9",
    // and removing characters always passes.
    void aNumberFieldDropsOtherCharacters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a digit") << "4"
                                 << "42"
                                 << "42";
        QTest::newRow("a letter other than e") << "42"
                                               << "42x"
                                               << "42";
        QTest::newRow("a letter in the middle") << "42"
                                                << "4a2"
                                                << "42";
        QTest::newRow("exponent, sign and point") << ""
                                                  << "-1.5e+3E"
                                                  << "-1.5e+3E";
        QTest::newRow("a paste keeps what fits") << "1"
                                                 << "1 2,3abc4"
                                                 << "1234";
        QTest::newRow("a paste over a selection") << "123"
                                                  << "1x9"
                                                  << "19";
        QTest::newRow("a space") << "1"
                                 << "1 "
                                 << "1";
        // A digit from another script is dropped just as a letter would be.
        QTest::newRow("digits of another script") << "1"
                                                  << "1٣"
                                                  << "1";
        QTest::newRow("what was there already stays") << "hello"
                                                      << "hello1"
                                                      << "hello1";
        QTest::newRow("deleting is always allowed") << "12x"
                                                    << "12"
                                                    << "12";
    }
    // numberEdit is static and works from the two strings alone, so the filter is tested here
    // without any view.
    void aNumberFieldDropsOtherCharacters() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTEST(ValueEditorState::numberEdit(before, after), "kept");
    }

    // Surrounding whitespace is ignored but case is not: "  true\n" counts as true, while "True",
    // "false" and the empty string all select the false segment.
    void theTrueSegmentNeedsExactlyTrue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isTrue");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("true with spaces") << "  true\n" << true;
        QTest::newRow("capital T") << "True" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Only the static isTrue is needed, so no state object or view is built.
    void theTrueSegmentNeedsExactlyTrue() {
        QFETCH(QString, text);
        QTEST(ValueEditorState::isTrue(text), "isTrue");
    }

    // The text is built from short lines that each end in a comma, so the check on head can tell
    // whether the cut fell at a line's end; the loop stops at the first size above largeLength.
    void aLargeTextIsShownByItsBeginningUntilAskedFor() {
        ValueText value;
        QSignalSpy edited(&value, &ValueText::edited);
        QString big;
        for (int i = 0; big.size() <= ValueText::largeLength; ++i)
            big += QStringLiteral("  \"key%1\": %1,\n").arg(i);
        value.setText(big);
        // Above largeLength the value is large and not shown whole: head holds at most headLength
        // characters, all a prefix of the full text.
        QVERIFY(value.large());
        QVERIFY(!value.whole());
        QVERIFY(value.head().size() <= ValueText::headLength);
        QVERIFY(big.startsWith(value.head()));
        QVERIFY(value.head().endsWith(u',')); // cut at a line's end
        QCOMPARE(value.text(), big);          // the text itself is whole
        QCOMPARE(edited.count(), 0);          // the owner set it, nobody edited

        // showWhole only changes how the text is shown, and edited stays at 0; the edit call after
        // it is what counts as the user's change and raises edited to 1, with the value still
        // shown whole.
        value.showWhole();
        QVERIFY(value.whole());
        value.edit(big + u'x');
        QCOMPARE(edited.count(), 1);
        QVERIFY(value.whole());
        // A new text from the owner is shown by its beginning again.
        value.setText(big);
        QVERIFY(!value.whole());
        // A short text is whole at once and its head is the full text; setText from the owner
        // never emits edited, so the count stays at 1.
        value.setText(QStringLiteral("small"));
        QVERIFY(value.whole());
        QCOMPARE(value.head(), QStringLiteral("small"));
        QCOMPARE(edited.count(), 1);
    }

    // The field writes each accepted key back to the ValueText: starting from "4" with the cursor
    // at the end, "2x.5" gives "42", drops "x", then "42." and "42.5", so edited fires three
    // times, once per kept character.
    void typingANumberKeepsOnlyItsCharacters() {
        ValueText value;
        value.setText(QStringLiteral("4"));
        MountedQml view("ValueEditor { width: 400; kind: \"number\" }",
                        {{"value", QVariant::fromValue(&value)}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QSignalSpy edited(view.item(), SIGNAL(edited()));
        QQuickItem *field = view.find("valueField");
        QVERIFY(field);
        // The field's accessible name is the number hint from the state.
        QCOMPARE(accessibleName(field), QStringLiteral("42 or 3.14"));
        field->forceActiveFocus();
        QTest::keyClick(view.window(), Qt::Key_End);
        typeInto(view.window(), QStringLiteral("2x.5"));
        QCOMPARE(value.text(), QStringLiteral("42.5"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("42.5"));
        QCOMPARE(edited.count(), 3);
        // A letter typed in the middle leaves the cursor where it was.
        QTest::keyClick(view.window(), Qt::Key_Home);
        QTest::keyClick(view.window(), Qt::Key_Right);
        typeInto(view.window(), QStringLiteral("q0"));
        QCOMPARE(value.text(), QStringLiteral("402.5"));
        // The owner's text reaches the field.
        value.setText(QStringLiteral("7"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("7"));
    }

    // The starting text " true " has spaces around it, and the true segment is still checked
    // because isTrue ignores them.
    void theBooleanSegmentsSetTheText() {
        ValueText value;
        value.setText(QStringLiteral(" true "));
        MountedQml view("ValueEditor { width: 400; kind: \"boolean\" }",
                        {{"value", QVariant::fromValue(&value)}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QQuickItem *yes = view.find("valueTrue");
        QQuickItem *no = view.find("valueFalse");
        QVERIFY(yes && no);
        QVERIFY(yes->property("checked").toBool());
        QVERIFY(!no->property("checked").toBool());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(no);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("false"));
        QVERIFY(a->state().checkable);

        // A click on false writes "false" into the ValueText at once, while the checked states may
        // follow only after events run, hence QTRY.
        view.click(no);
        QCOMPARE(value.text(), QStringLiteral("false"));
        QTRY_VERIFY(no->property("checked").toBool());
        QVERIFY(!yes->property("checked").toBool());
        // From the keyboard.
        yes->forceActiveFocus();
        QTest::keyClick(view.window(), Qt::Key_Space);
        QCOMPARE(value.text(), QStringLiteral("true"));

        // Disabled, a press changes nothing.
        view.item()->setProperty("editable", false);
        view.click(no);
        QCOMPARE(value.text(), QStringLiteral("true"));
        QVERIFY(QAccessible::queryAccessibleInterface(no)->state().disabled);
    }

    // A null value has neither the one-line field nor the multi-line area; the loop checks every
    // item findAll returns for the notice text.
    void nullHasOnlyItsNotice() {
        ValueText value;
        MountedQml view("ValueEditor { width: 400; kind: \"null\" }",
                        {{"value", QVariant::fromValue(&value)}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QVERIFY(!view.find("valueField"));
        QVERIFY(!view.find("valueArea"));
        bool found = false;
        for (QQuickItem *item : view.findAll(QString()))
            found = found || item->property("text").toString() ==
                                 QStringLiteral("null: this key exists but has no value yet. "
                                                "Choose another type to give it one.");
        QVERIFY(found);
    }

    // The area starts four lines high, so a two-line object leaves the implicit height unchanged,
    // while the ten lines of the second text more than double it; the growth may come only after
    // layout runs, hence QTRY.
    void aMultiLineFieldGrowsFromFourLines() {
        ValueText value;
        MountedQml view("ValueEditor { width: 400; kind: \"object\" }",
                        {{"value", QVariant::fromValue(&value)}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QQuickItem *area = view.find("valueArea");
        QVERIFY(area);
        QCOMPARE(accessibleName(area), QStringLiteral("{\"name\": \"Orvan\"}"));
        const qreal empty = view.item()->implicitHeight();
        value.setText(QStringLiteral("{\n}"));
        QCOMPARE(view.item()->implicitHeight(), empty);
        value.setText(QStringLiteral("{\n1\n2\n3\n4\n5\n6\n7\n8\n}"));
        QTRY_VERIFY(view.item()->implicitHeight() > empty * 2);

        // Enter makes a new line; the text goes back to its owner.
        area->forceActiveFocus();
        QTest::keyClick(view.window(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view.window(), Qt::Key_Return);
        typeInto(view.window(), QStringLiteral("x"));
        QVERIFY(value.text().endsWith(QStringLiteral("}\nx")));
    }

    // With fillsHeight the area stretches toward the editor's 450 height even for a one-word text;
    // 440 leaves room for the space the editor keeps below or around it.
    void filledItTakesTheWholeHeight() {
        ValueText value;
        value.setText(QStringLiteral("short"));
        MountedQml view(
            "ValueEditor { width: 400; height: 450; kind: \"string\"; fillsHeight: true }",
            {{"value", QVariant::fromValue(&value)}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QQuickItem *area = view.find("valueArea");
        QTRY_VERIFY(area->height() >= 440);
    }

    // A large value first shows only its head in a read-only area with a load button; clicking it
    // puts the full text in, makes the area editable and hides the button, and the ValueText still
    // holds the same full text, since loading is not an edit.
    void aLargeValueLoadsWholeOnRequest() {
        ValueText value;
        QString big;
        for (int i = 0; big.size() <= ValueText::largeLength; ++i)
            big += QStringLiteral("line %1\n").arg(i);
        value.setText(big);
        MountedQml view(
            "ValueEditor { width: 400; height: 400; kind: \"string\"; fillsHeight: true }",
            {{"value", QVariant::fromValue(&value)}});
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QQuickItem *area = view.find("valueArea");
        QCOMPARE(area->property("text").toString(), value.head());
        QVERIFY(area->property("readOnly").toBool());
        QQuickItem *load = view.find("loadWholeValue");
        QVERIFY(load && load->isVisible());
        QCOMPARE(accessibleName(load), QStringLiteral("Load the whole value"));
        view.click(load);
        QTRY_COMPARE(area->property("text").toString(), big);
        QVERIFY(!area->property("readOnly").toBool());
        QVERIFY(!load->isVisible());
        QCOMPARE(value.text(), big);
    }

    // The picker builds one choice named typeChoice_ plus the kind for each entry in kinds only,
    // so "date" has none; choosing emits chosen once with that kind, Escape closes the menu with
    // no signal, and a disabled picker opens nothing and reports itself disabled.
    void theKindChooserOffersTheGivenKinds() {
        MountedQml view(
            "TypePicker { kind: \"string\"; kinds: [\"string\", \"number\", \"object\"] }");
        QVERIFY2(view.item(), qPrintable(view.errors()));
        QSignalSpy chosen(view.item(), SIGNAL(chosen(QString)));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(view.item());
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Type of the value"));

        view.click(view.item());
        QTRY_VERIFY(view.find("typeChoice_object") && view.find("typeChoice_object")->isVisible());
        QVERIFY(view.find("typeChoice_number"));
        QVERIFY(!view.find("typeChoice_date"));
        QCOMPARE(view.find("typeChoice_number")->height(), 36.0);
        view.click(view.find("typeChoice_object"));
        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("object"));

        // Escape closes the menu with nothing chosen.
        view.click(view.item());
        QTRY_VERIFY(view.find("typeChoice_object")->isVisible());
        QTest::keyClick(view.window(), Qt::Key_Escape);
        QTRY_VERIFY(!view.find("typeChoice_object") ||
                    !view.find("typeChoice_object")->isVisible());
        QCOMPARE(chosen.count(), 1);

        // Without the right to choose, pressing opens nothing.
        view.item()->setEnabled(false);
        view.click(view.item());
        QVERIFY(!view.find("typeChoice_object") || !view.find("typeChoice_object")->isVisible());
        QVERIFY(QAccessible::queryAccessibleInterface(view.item())->state().disabled);
    }
};

QTEST_MAIN(ValueEditorTest)
#include "value_editor_test.moc"
