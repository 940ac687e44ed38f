// The shared operations that report to the user and ask before destructive
// steps, run in the program's own window.

#include "gui_support.h"
#include "protocol/vesk_exception.h"
#include "support/async_helpers.h"
#include "widgets/dialog_host.h"
#include "widgets/guarded.h"
#include "widgets/message_host.h"

#include <QQuickItem>

using namespace vesk;
using namespace vesk::test;

namespace {

// A coroutine that finishes at once with no error, standing in for an operation that succeeds, so
// guarded has nothing to report unless asked.
QCoro::Task<void> succeed() {
    co_return;
}
// The co_return after the throw keeps this function a coroutine, so the VeskException is held in
// the task and surfaces when it is awaited rather than when refuse is called.
QCoro::Task<void> refuse(QString text) {
    throw VeskException(text);
    co_return;
}
// Refuses once the gate opens, so the view can go away meanwhile.
QCoro::Task<void> refuseLater(Pending<bool> gate, QString text) {
    co_await gate;
    throw VeskException(text);
}
// Throws a std::runtime_error rather than a VeskException, so guarded must not treat it as a
// refusal to show the user.
QCoro::Task<void> crash() {
    throw std::runtime_error("not a user's problem");
    co_return;
}

} // namespace

class CommonViewsGuiTest : public QObject {
    Q_OBJECT

    // A view inside the window, to act as the context of an operation.
    static QQuickItem *viewIn(const AppWindow &w) { return w.item("connectScreen"); }

private slots:
    // A second message replaces the first, both in the host and in the visible messageText item;
    // an ordinary message lasts messageMs, and one shown with the error flag lasts errorMs and
    // sets error().
    void aNewMessageReplacesTheShownOne() {
        AppWindow w;
        auto *host = w.find<MessageHost>("messageHost");
        QVERIFY(host);
        showMessage(viewIn(w), "First");
        showMessage(viewIn(w), "Second");
        QVERIFY(host->shown());
        QCOMPARE(host->text(), QStringLiteral("Second"));
        QCOMPARE(w.textOf("messageText"), QStringLiteral("Second"));
        QCOMPARE(host->duration(), MessageHost::messageMs);
        showMessage(viewIn(w), "Broken", /*error=*/true);
        QCOMPARE(host->duration(), MessageHost::errorMs);
        QVERIFY(host->error());
    }

    void messagesDismissThemselves() {
        AppWindow w;
        auto *host = w.find<MessageHost>("messageHost");
        showMessage(viewIn(w), "Saved.");
        QVERIFY(host->shown());
        // Gives the host messageMs plus 2000 ms of slack to hide itself without any user action.
        QTRY_VERIFY_WITH_TIMEOUT(!host->shown(), MessageHost::messageMs + 2000);
    }

    void withoutAHostAMessageIsDropped() {
        // A plain QObject sits in no window and so has no MessageHost; the test passes only if
        // showMessage returns quietly.
        QObject loose;
        showMessage(&loose, "Nobody sees this"); // must not crash
    }

    void guardedTurnsARefusalIntoARedMessage() {
        AppWindow w;
        auto *host = w.find<MessageHost>("messageHost");
        const bool ok = vesk::waitFor(guarded(viewIn(w), [] {
            return refuse("Error: permission denied: this workspace is read-only");
        }));
        QVERIFY(!ok);
        QVERIFY(host->shown());
        QVERIFY(host->error());
        // Only the last part of the refusal text is shown, without its "Error: permission denied:
        // " prefix, and guarded yields false.
        QCOMPARE(host->text(), QStringLiteral("this workspace is read-only"));
    }

    // With no third argument a success shows nothing; with "Saved." it shows that text as an
    // ordinary message, and waitFor yields true both times.
    void guardedReportsSuccessOnlyWhenAsked() {
        AppWindow w;
        auto *host = w.find<MessageHost>("messageHost");
        QVERIFY(vesk::waitFor(guarded(viewIn(w), [] { return succeed(); })));
        QVERIFY(!host->shown());
        QVERIFY(vesk::waitFor(guarded(
            viewIn(w), [] { return succeed(); }, "Saved.")));
        QCOMPARE(host->text(), QStringLiteral("Saved."));
        QVERIFY(!host->error());
    }

    void guardedShowsNothingOnceTheViewIsGone() {
        AppWindow w;
        auto *host = w.find<MessageHost>("messageHost");
        // A throwaway item is used instead of viewIn, so deleting it leaves the window's own views
        // in place.
        auto *view = new QQuickItem(w.window()->contentItem());
        Pending<bool> gate;
        auto task = guarded(view, [gate] { return refuseLater(gate, "too late"); });
        // The view is deleted while the refusal is still held back by the gate, so guarded sees
        // the failure only after its context is gone; it must then yield false and show nothing.
        delete view;
        gate.complete(true);
        QVERIFY(!vesk::waitFor(std::move(task)));
        QVERIFY(!host->shown());
    }

    // The runtime_error from crash has to reach the caller through waitFor rather than becoming a
    // message.
    void guardedLetsOtherFailuresThrough() {
        AppWindow w;
        bool threw = false;
        try {
            vesk::waitFor(guarded(viewIn(w), [] { return crash(); }));
        } catch (const std::runtime_error &) {
            threw = true;
        }
        QVERIFY(threw);
    }

    // Four ways of answering the dialog; only pressing the red confirm button counts as yes.
    void confirmIsYesOnlyForTheRedButton_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("red button") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("tap beside") << "outside" << false;
        QTest::newRow("escape") << "escape" << false;
    }
    void confirmIsYesOnlyForTheRedButton() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        AppWindow w;
        // asking is started without being awaited and stays suspended inside confirm, so the
        // answer is written later; parameters taken by value are copied into the coroutine frame,
        // and the shared_ptr keeps the outcome alive for both the frame and the test.
        auto outcome = std::make_shared<Outcome<bool>>();
        auto asking = [](QPointer<QObject> view,
                         std::shared_ptr<Outcome<bool>> out) -> QCoro::Task<void> {
            out->value = co_await confirm(view, "Delete", "The key and its value go for good.",
                                          "Delete this key?");
            out->done = true;
        };
        asking(viewIn(w), outcome);
        // confirm opens the dialog asynchronously, so the test polls until it appears before
        // answering.
        QTRY_VERIFY(w.dialog("confirmDialog"));
        if (how == "confirm")
            w.click(w.dialogItem("confirmDialog", "confirmButton"));
        else if (how == "cancel")
            w.click(w.dialogItem("confirmDialog", "cancelButton"));
        else if (how == "outside")
            w.clickAt(QPoint(6, 6));
        else
            QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(*outcome->value, answer);
        // Once answered, the dialog must close and the host must hold no open question, so no
        // answer is left pending.
        QTRY_VERIFY(!w.dialog("confirmDialog"));
        QCOMPARE(w.find<DialogHost>("dialogHost")->openQuestions(), 0);
    }
};

VESK_GUI_TEST_MAIN(CommonViewsGuiTest)
#include "common_views_gui_test.moc"
