/*
 * Turns a list of values into an animated filled line drawn on the scene graph. setValues scales
 * the series to heights from 0 (bottom) to 1 (top) against the chart range and keeps them in m_to.
 * It reads the shape shown so far at the new point positions into m_from. The animation then calls
 * step, which blends the two into m_shown and asks for a repaint. updatePaintNode turns m_shown
 * into item coordinates, smooths them, and writes a filled area and a 2-wide line into the batch's
 * node.
 */
#include "widgets/charts_sparkline.h"

#include "widgets/charts_scales.h"

#include <QSGGeometryNode>

#include <algorithm>

namespace vesk {

namespace {

// The height of a polyline of evenly spread points at position x (0..1).
qreal heightAt(const QList<qreal> &heights, qreal x) {
    if (heights.isEmpty())
        return 0.5;
    if (heights.size() == 1)
        return heights.first();
    // With three heights and x = 0.75: at = 1.5, i = 1, t = 0.5, so the result is the mean of
    // heights 1 and 2. At x = 1, the min keeps i at 1 with t = 1, so the read stays inside the
    // list.
    const qreal at = std::clamp(x, 0.0, 1.0) * qreal(heights.size() - 1);
    const int i = std::min(int(at), int(heights.size()) - 2);
    const qreal t = at - i;
    return heights.at(i) * (1 - t) + heights.at(i + 1) * t;
}

} // namespace

Sparkline::Sparkline(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(animationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { step(v.toReal()); });
    // m_to is still empty here, so the early return in setValues is skipped and the empty series
    // becomes two flat points, shown at once.
    setValues({});
}

void Sparkline::setValues(const QList<qreal> &values) {
    // Only an unchanged series that already has a target is skipped; the first call always builds
    // one.
    if (values == m_values && !m_to.isEmpty())
        return;
    m_values = values;
    const QList<double> points = charts::sparklinePoints(values);
    const charts::Range range = charts::sparklineRange(points);
    QList<qreal> target;
    target.reserve(points.size());
    for (double v : points)
        target.append((v - range.lo) / (range.hi - range.lo));
    // The old shape, read at the places of the new points, slides into the
    // new one.
    QList<qreal> from;
    from.reserve(target.size());
    for (int i = 0; i < target.size(); ++i)
        from.append(m_shown.isEmpty() ? target.at(i)
                                      : heightAt(m_shown, qreal(i) / qreal(target.size() - 1)));
    m_from = std::move(from);
    m_to = std::move(target);
    m_animation.stop();
    // With no earlier shape, or while hidden, the new heights are shown at once instead of
    // sliding.
    if (m_shown.isEmpty() || !isVisible()) {
        step(1);
    } else {
        step(0);
        m_animation.start();
    }
    emit valuesChanged();
}

void Sparkline::setColor(const QColor &color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void Sparkline::step(qreal progress) {
    // The new series may have a different point count than the shown one, so m_shown takes m_to's
    // length before blending.
    m_shown.resize(m_to.size());
    for (int i = 0; i < m_to.size(); ++i)
        m_shown[i] = m_from.at(i) + (m_to.at(i) - m_from.at(i)) * progress;
    update();
}

void Sparkline::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Points are placed in proportion to width and height, so only a size change needs a new
    // paint.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *Sparkline::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node)
        node = new QSGGeometryNode;
    const qreal w = width(), h = height();
    // The batch is rebuilt every paint; without a size or two heights it stays empty and the node
    // gets nothing to draw.
    m_batch.clear();
    if (w > 0 && h > 0 && m_shown.size() >= 2) {
        // The line is 2 wide: keep it inside the item at the extremes.
        const qreal inset = 1.5;
        QList<QPointF> points;
        points.reserve(m_shown.size());
        for (int i = 0; i < m_shown.size(); ++i)
            points.append(
                {w * i / qreal(m_shown.size() - 1), inset + (h - 2 * inset) * (1 - m_shown.at(i))});
        const QList<QPointF> curve = charts::smoothCurve(points);
        QColor fill = m_color;
        fill.setAlphaF(0.28);
        m_batch.addArea(curve, h, fill);
        m_batch.addLine(curve, 2, m_color);
    }
    m_batch.writeTo(node);
    return node;
}

} // namespace vesk
