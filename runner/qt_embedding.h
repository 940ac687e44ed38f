#pragma once

#include "embedding.h"

namespace vesk::runner {

// The UI engine's embedding carried out with Qt Quick: the engine is a
// QQmlApplicationEngine running the application module's root view, the view
// is that view's QQuickWindow, the next frame is its next swapped frame.
class QtEmbedding : public Embedding {
public:
    std::unique_ptr<ViewController> createViewController(int width, int height,
                                                         const EngineProject &project) override;
    // Qt has no query for a monitor it did not open a window on: the system
    // answers.
    unsigned dpiForMonitor(NativeMonitor) override { return 0; }
    // Qt writes through the C streams, which the console's reopening
    // already pointed at the new console.
    void resyncOutputStreams() override {}
};

} // namespace vesk::runner
