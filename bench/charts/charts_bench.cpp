// How much a redraw of the server screen's charts costs after a refresh:
// three sparklines of 40 points, the 15 bars of the changes chart and the
// disk usage ring, each refresh changing every figure, against a bare
// QQuickPaintedItem that draws one polyline through as many points. Both
// run in the same kind of window, one frame per refresh, interleaved in
// rounds so that other work on the machine weighs on both alike.
//
//   vesk_charts_bench [FRAMES]

#include "common/bench_figures.h"
#include "main.h"
#include "widgets/charts_changes.h"
#include "widgets/charts_sparkline.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vesk;
using vesk::bench::median;

namespace {

constexpr int sparklinePoints = 40;
constexpr int pointCount = 3 * sparklinePoints + 15 + 2;

class PolylineItem : public QQuickPaintedItem {
public:
    explicit PolylineItem(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }
    void setPoints(std::vector<QPointF> points) {
        m_points = std::move(points);
        update();
    }
    void paint(QPainter *painter) override {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xFF3A9DFF), 2));
        painter->drawPolyline(m_points.data(), int(m_points.size()));
    }

private:
    std::vector<QPointF> m_points;
};

// One frame drawn and shown after `change` ran, in milliseconds.
double frameAfter(QQuickWindow &window, const std::function<void()> &change) {
    QEventLoop loop;
    const auto done =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    change();
    window.update();
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return clock.nsecsElapsed() / 1e6;
}

struct Scene {
    QQuickWindow window;
    std::function<void(int)> refresh;
};

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    prepareApplication(app);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 400;

    Scene charts;
    charts.window.resize(1000, 400);
    std::vector<Sparkline *> lines;
    for (int i = 0; i < 3; ++i) {
        auto *line = new Sparkline(charts.window.contentItem());
        line->setPosition({20.0 + i * 320, 20});
        line->setSize({280, 34});
        line->setColor(QColor(0xFF3A9DFF));
        lines.push_back(line);
    }
    auto *bars = new ChangesBars(charts.window.contentItem());
    bars->setPosition({20, 100});
    bars->setSize({560, 170});
    auto *ring = new DonutRing(charts.window.contentItem());
    ring->setPosition({640, 100});
    ring->setSize({140, 140});
    ring->setColors({QColor(0xFF3A9DFF), QColor(0xFFF7B955)});
    charts.refresh = [&](int n) {
        for (int i = 0; i < 3; ++i) {
            QList<qreal> values;
            for (int p = 0; p < sparklinePoints; ++p)
                values.append(100 + 20 * std::sin((p + n + i) * 0.3));
            lines[size_t(i)]->setValues(values);
        }
        QList<int> counts;
        for (int b = 0; b < 15; ++b)
            counts.append((b * 7 + n) % 11);
        bars->setCounts(counts);
        ring->setValues({qreal(800 + n % 100), qreal(200 - n % 100)});
    };

    Scene bare;
    // As many pixels as the charts cover between them, so both sides fill
    // the same area.
    bare.window.resize(1000, 400);
    auto *polyline = new PolylineItem(bare.window.contentItem());
    polyline->setSize({560, 256});
    bare.refresh = [&](int n) {
        std::vector<QPointF> points;
        points.reserve(pointCount);
        for (int p = 0; p < pointCount; ++p)
            points.emplace_back(p * 560.0 / pointCount, 128 + 100 * std::sin((p + n) * 0.3));
        polyline->setPoints(std::move(points));
    };

    for (Scene *scene : {&charts, &bare}) {
        scene->window.show();
        for (int n = 0; n < 20; ++n)
            frameAfter(scene->window, [&] { scene->refresh(n); });
    }

    // Charts animate a refresh over several frames; the bench measures the
    // frame that follows each refresh, the one every refresh pays for.
    std::vector<double> chartTimes, bareTimes;
    constexpr int round = 20;
    for (int n = 0; n < frames; n += round) {
        for (int k = 0; k < round; ++k)
            chartTimes.push_back(frameAfter(charts.window, [&] { charts.refresh(n + k); }));
        for (int k = 0; k < round; ++k)
            bareTimes.push_back(frameAfter(bare.window, [&] { bare.refresh(n + k); }));
    }
    const double chartMs = median(chartTimes), bareMs = median(bareTimes);
    const double ratio = bareMs > 0 ? chartMs / bareMs : 0;
    std::printf("server screen charts: %.3f ms a frame; bare polyline of %d points: %.3f ms\n",
                chartMs, pointCount, bareMs);
    return bench::reportTarget("charts_redraw_ratio", ratio, "<=", 2) ? 0 : 1;
}
