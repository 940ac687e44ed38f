/*
 * Draws a grid of one-unit lines every spacing units. Its alpha falls linearly from brightest at
 * lightCentre to nothing at lightRadius, the item's shorter side. paintWith draws the grid with a
 * QPainter and a radial gradient pen. The software renderer uses it through an image, and other
 * code uses it through PainterSource. Other renderers get a triangle batch of short shaded
 * rectangles instead, each coloured from lightAt at its two ends, which follows the same linear
 * falloff. A size change schedules a new node.
 */
#include "screens/connect/grid_painter.h"

#include "theme.h"
#include "widgets/charts_geometry.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// The lines' colour at full light; it fades to nothing at the light's reach.
constexpr qreal brightest = 0.045;

} // namespace

GridPainter::GridPainter(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

// For an 800 by 600 item the centre is (200, 180).
QPointF GridPainter::lightCentre(const QSizeF &size) {
    // (-0.5, -0.4) in alignment terms, where -1 and 1 are the edges.
    return {(1 - 0.5) / 2 * size.width(), (1 - 0.4) / 2 * size.height()};
}

qreal GridPainter::lightRadius(const QSizeF &size) {
    return std::min(size.width(), size.height());
}

// Worked example: for 800 by 600 the radius is 600, so the point (200, 480), 300 away from the
// centre, gets 0.5. A zero radius returns 0 before dividing.
qreal GridPainter::lightAt(const QSizeF &size, QPointF point) {
    const qreal radius = lightRadius(size);
    if (radius <= 0)
        return 0;
    const QPointF off = point - lightCentre(size);
    return std::max<qreal>(0, 1 - std::hypot(off.x(), off.y()) / radius);
}

void GridPainter::paintWith(QPainter &painter) const {
    const QSizeF area = size();
    QRadialGradient light(lightCentre(area), lightRadius(area));
    light.setColorAt(0, withAlpha(Qt::white, brightest));
    light.setColorAt(1, Qt::transparent);
    // A pen one unit wide, at the half-unit positions the loops below use, fills exactly one pixel
    // column or row.
    painter.setPen(QPen(QBrush(light), 1));
    for (qreal x = 0.5; x < area.width(); x += spacing)
        painter.drawLine(QPointF(x, 0), QPointF(x, area.height()));
    for (qreal y = 0.5; y < area.height(); y += spacing)
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
}

QSGNode *GridPainter::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    const QSizeF area = size();
    // An empty item draws nothing: the old node is deleted and no node is returned.
    if (area.isEmpty()) {
        delete old;
        return nullptr;
    }
    // The software renderer draws no shaded geometry: it gets the grid
    // painted into an image, as it was before.
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        // The image is sized in device pixels and given the ratio, so the painter still works in
        // item units. The node owns its texture, so a replaced texture is freed with it.
        auto *node = static_cast<QSGImageNode *>(old);
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
        }
        const qreal ratio = window()->effectiveDevicePixelRatio();
        QImage image((area * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paintWith(painter);
        }
        node->setTexture(window()->createTextureFromImage(image));
        node->setRect(boundingRect());
        return node;
    }
    // Each line covers one column or row of pixels whole, as the painter's
    // lines at half-pixel positions do; its light is taken along its middle.
    const auto lit = [&](QPointF p) { return withAlpha(Qt::white, brightest * lightAt(area, p)); };
    charts::TriangleBatch batch;
    for (qreal x = 0; x < area.width(); x += spacing) {
        for (qreal y = 0; y < area.height(); y += pieceLength) {
            const qreal end = std::min<qreal>(y + pieceLength, area.height());
            const QColor top = lit({x + 0.5, y}), bottom = lit({x + 0.5, end});
            batch.addShadedRect(QRectF(x, y, 1, end - y), top, top, bottom, bottom);
        }
    }
    for (qreal y = 0; y < area.height(); y += spacing) {
        for (qreal x = 0; x < area.width(); x += pieceLength) {
            const qreal end = std::min<qreal>(x + pieceLength, area.width());
            const QColor left = lit({x, y + 0.5}), right = lit({end, y + 0.5});
            batch.addShadedRect(QRectF(x, y, end - x, 1), left, right, right, left);
        }
    }
    // An existing geometry node is reused, and the batch rewrites its contents.
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node)
        node = new QSGGeometryNode;
    batch.writeTo(node);
    return node;
}

// The drawing depends only on the size, so a move alone needs no new node.
void GridPainter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace vesk
