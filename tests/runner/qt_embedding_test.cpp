// The Windows runner's engine embedding as Qt carries it out: the engine
// runs the application module's root view, the view has a native window,
// the file dialog registers, and the next-frame callback comes once, at the
// view's next frame.

#include "main.h"
#include "qt_embedding.h"
#include "vesk_version.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace vesk::runner;

namespace {

QQuickWindow *rootWindow() {
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            return quick;
    return nullptr;
}

} // namespace

class QtEmbeddingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vesk::prepareApplication(*qGuiApp); }

    // Settings, the window's icon and the task bar entry follow these names.
    void applicationIsNamedForTheDesktop() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Vesk Studio"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Vesk"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(VESK_VERSION_TEXT));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(VESK_APP_ID));
    }

    void engineRunsTheApplicationModule() {
        QtEmbedding embedding;
        EngineProject project = EngineProject::fromDataFolder(L"data");
        project.arguments = {"--ignored", "Gr\xc3\xbc\xc3\x9f"
                                          "e"};
        const std::unique_ptr<ViewController> controller =
            embedding.createViewController(1360, 840, project);
        QVERIFY(controller->hasEngine());
        QVERIFY(controller->hasView());
        QVERIFY(controller->viewWindow() != nullptr);
        QQuickWindow *window = rootWindow();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(1360, 840) / window->devicePixelRatio());
        QVERIFY(window->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(controller->registerPlugin(fileDialogPluginName));
        QVERIFY(!controller->registerPlugin("SomethingElse"));
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
        QVERIFY(!controller->handleTopLevelMessage({nullptr, 0x001D, 0, 0}).has_value());
        // The system answers for the monitor's DPI.
        QCOMPARE(embedding.dpiForMonitor(nullptr), 0u);
    }

    void nextFrameCallbackComesOnceAtTheNextFrame() {
        QtEmbedding embedding;
        const std::unique_ptr<ViewController> controller =
            embedding.createViewController(800, 600, EngineProject::fromDataFolder(L"data"));
        QQuickWindow *window = rootWindow();
        QVERIFY(window);
        int calls = 0;
        controller->setNextFrameCallback([&calls] { ++calls; });
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        QVERIFY(!window->isVisible());
        // A redraw shows the view, so that it draws at all.
        controller->forceRedraw();
        QVERIFY(window->isVisible());
        QTRY_COMPARE(calls, 1);
        QVERIFY(swapped.count() >= 1);
        // Later frames do not call it again.
        const int framesBefore = swapped.count();
        controller->forceRedraw();
        QTRY_VERIFY(swapped.count() > framesBefore);
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }

    void destroyingTheControllerShutsTheEngineDown() {
        QtEmbedding embedding;
        {
            const std::unique_ptr<ViewController> controller =
                embedding.createViewController(800, 600, EngineProject::fromDataFolder(L"data"));
            QVERIFY(rootWindow());
        }
        QVERIFY(!rootWindow());
    }
};

QTEST_MAIN(QtEmbeddingTest)
#include "qt_embedding_test.moc"
