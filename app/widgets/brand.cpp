/*
 * Paints the program's mark, a cylinder with two lit rings and a faceted letter, optionally over a
 * soft glow, on a 100-unit design grid. VeskMarkPainter::paint fits that grid into the largest
 * square centred in the item, then paints the glow, the cylinder and the letter in that order, so
 * each lies over the one before. The soft parts (the glow, the rings' halos and the letter's
 * shadow) go through blurredLayer, which draws them onto a device-pixel image, blurs it and lays
 * it over the painting. VeskMark is the Qt Quick item around the painter; it holds the glow flag
 * and repaints when that flag changes.
 */
#include "widgets/brand.h"

#include "theme.h"
#include "widgets/soft_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>

#include <functional>

namespace vesk {

namespace {

// Body of the cylinder on the design grid.
constexpr qreal bodyLeft = 5, bodyRight = 59, bodyWidth = bodyRight - bodyLeft;
// topY and bottomY are the centres of the lid and base ellipses, each 17 units tall and as wide as
// the body.
constexpr qreal topY = 15, bottomY = 84, ellipseHeight = 17, centreX = 32;
// The centres of the two lit rings, between the lid at 15 and the base at 84.
constexpr qreal ringYs[] = {38.5, 61.5};

// For y = 15 this gives the rectangle (5, 6.5, 54, 17).
QRectF ellipseAt(qreal y) {
    return {bodyLeft, y - ellipseHeight / 2, bodyWidth, ellipseHeight};
}

// The lower (front) half of the ellipse centred at y.
QPainterPath frontHalf(qreal y) {
    QPainterPath path;
    const QRectF r = ellipseAt(y);
    // Qt counts angles counter-clockwise from three o'clock, so starting at 180 and sweeping 180
    // runs from the left end through the bottom to the right end.
    path.arcMoveTo(r, 180);
    path.arcTo(r, 180, 180);
    return path;
}

// Paints `draw` on a layer as large as the item, blurs it by sigma design
// units and lays it over what is already painted.
void blurredLayer(QPainter &painter, const VeskMarkPainter::Canvas &canvas, qreal sigma,
                  const std::function<void(QPainter &)> &draw) {
    // The layer is sized in device pixels so the blur works at screen resolution: a 76 by 76 item
    // at ratio 2 gives 152 by 152.
    const QSize pixels = (canvas.size * canvas.pixelRatio).toSize();
    if (pixels.isEmpty())
        return;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(canvas.pixelRatio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // Taking the painter's transform lets `draw` work in design units, exactly as the main
        // painter does.
        p.setTransform(painter.transform());
        draw(p);
    }
    // Sigma converts from design units to device pixels: sigma 6 at unit 0.76 and ratio 2 blurs by
    // 9.12 pixels.
    softBlur(layer, sigma * canvas.unit * canvas.pixelRatio);
    painter.save();
    // The layer already holds the transformed drawing, so it is laid at the origin; save and
    // restore keep the grid transform for the steps after it.
    painter.resetTransform();
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

// The initial letter, split into its facets.
QPolygonF leftArm() {
    // The facets share edges: the left arm and the inner facet meet along x = 73, the inner and
    // outer facets along (90.5, 11) to (76.5, 91).
    return QPolygonF({{47, 11}, {64, 11}, {73, 58}, {73, 91}, {66, 91}});
}
QPolygonF innerFacet() {
    return QPolygonF({{82, 11}, {90.5, 11}, {76.5, 91}, {73, 91}, {73, 58}});
}
QPolygonF outerFacet() {
    return QPolygonF({{90.5, 11}, {99, 11}, {80, 91}, {76.5, 91}});
}

QPainterPath letterOutline() {
    QPainterPath path;
    path.addPolygon(leftArm());
    path.addPolygon(innerFacet());
    path.addPolygon(outerFacet());
    // Merging the facets into one outline lets the shadow be filled as a single shape.
    return path.simplified();
}

} // namespace

QRectF VeskMarkPainter::gridArea(const QSizeF &size) {
    // For a 200 by 100 item the area is (50, 0, 100, 100).
    const qreal side = std::min(size.width(), size.height());
    return {(size.width() - side) / 2, (size.height() - side) / 2, side, side};
}

void VeskMarkPainter::paint(QPainter &painter, const QSizeF &size, qreal pixelRatio) const {
    const QRectF area = gridArea(size);
    if (area.width() <= 0)
        return;
    // The number of pixels per design unit, since the grid is 100 units across.
    const qreal unit = area.width() / 100.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    painter.scale(unit, unit);
    const Canvas canvas{size, pixelRatio, unit};
    if (m_glow)
        paintGlow(painter, canvas);
    paintCylinder(painter, canvas);
    paintLetter(painter, canvas);
    painter.restore();
}

void VeskMarkPainter::paintGlow(QPainter &painter, const Canvas &canvas) const {
    blurredLayer(painter, canvas, 6, [](QPainter &p) {
        QRadialGradient g(QPointF(52, 52), 44);
        g.setColorAt(0, withAlpha(QColor::fromRgba(palette::accent), 0.35));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(52, 52), 44, 44);
    });
}

void VeskMarkPainter::paintCylinder(QPainter &painter, const Canvas &canvas) const {
    // The body: the side between the two ellipses, closed by the bottom one.
    QPainterPath body;
    body.addRect(QRectF(bodyLeft, topY, bodyWidth, bottomY - topY));
    body.addEllipse(ellipseAt(bottomY));
    body.addEllipse(ellipseAt(topY));
    // The pieces overlap: filled by the winding rule they join into one
    // outline; the even-odd rule would cut their overlaps out as holes.
    body.setFillRule(Qt::WindingFill);
    // Simplifying turns the overlapping pieces into one outline before it is filled.
    body = body.simplified();
    QLinearGradient metal(bodyLeft, 0, bodyRight, 0);
    metal.setColorAt(0, QColor(0xFF454B55));
    metal.setColorAt(0.22, QColor(0xFF1E2229));
    metal.setColorAt(0.6, QColor(0xFF0B0D11));
    metal.setColorAt(0.85, QColor(0xFF15181D));
    metal.setColorAt(1, QColor(0xFF353A43));
    painter.setPen(Qt::NoPen);
    painter.setBrush(metal);
    painter.drawPath(body);

    for (const qreal y : ringYs) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xFF05070A), 3.2, Qt::SolidLine, Qt::FlatCap));
        painter.drawPath(frontHalf(y + 1.6));
        blurredLayer(painter, canvas, 2.2, [y](QPainter &p) {
            p.setPen(QPen(withAlpha(QColor(0xFF4FB6FF), 0.75), 3.4, Qt::SolidLine, Qt::FlatCap));
            p.drawPath(frontHalf(y));
        });
        QLinearGradient bright(bodyLeft, 0, bodyRight, 0);
        bright.setColorAt(0, QColor(0xFF9FD8FF));
        bright.setColorAt(0.5, Qt::white);
        bright.setColorAt(1, QColor(0xFF7CC4FF));
        painter.setPen(QPen(QBrush(bright), 1.6, Qt::SolidLine, Qt::FlatCap));
        painter.drawPath(frontHalf(y));
    }

    const QRectF top = ellipseAt(topY);
    QLinearGradient lid(top.topLeft(), top.bottomRight());
    lid.setColorAt(0, QColor(0xFF6A717C));
    lid.setColorAt(0.5, QColor(0xFF2B3038));
    lid.setColorAt(1, QColor(0xFF1A1D23));
    QLinearGradient rim(0, top.top(), 0, top.bottom());
    rim.setColorAt(0, withAlpha(Qt::white, 0.45));
    rim.setColorAt(1, withAlpha(Qt::white, 0.05));
    painter.setBrush(lid);
    painter.setPen(QPen(QBrush(rim), 0.9));
    painter.drawEllipse(top);
}

void VeskMarkPainter::paintLetter(QPainter &painter, const Canvas &canvas) const {
    const QPainterPath outline = letterOutline();
    blurredLayer(painter, canvas, 3, [&outline](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Qt::black, 0.55));
        p.drawPath(outline.translated(-1.5, 2));
    });

    painter.setPen(Qt::NoPen);
    QLinearGradient silver(47, 11, 73, 91);
    silver.setColorAt(0, Qt::white);
    silver.setColorAt(0.5, QColor(0xFFD5DAE1));
    silver.setColorAt(1, QColor(0xFF8E97A3));
    painter.setBrush(silver);
    painter.drawPolygon(leftArm());

    QLinearGradient deep(0, 11, 0, 91);
    deep.setColorAt(0, QColor(0xFF2F9BF0));
    deep.setColorAt(1, QColor(0xFF1565C0));
    painter.setBrush(deep);
    painter.drawPolygon(innerFacet());

    QLinearGradient bright(76.5, 91, 99, 11);
    bright.setColorAt(0, QColor(0xFF1976D2));
    bright.setColorAt(0.5, QColor(0xFF2F9BF0));
    bright.setColorAt(1, QColor(0xFF5CC8FF));
    painter.setBrush(bright);
    painter.drawPolygon(outerFacet());

    // Thin light lines just below the top edges (y = 11) of the left arm and the outer facet.
    painter.setPen(QPen(withAlpha(Qt::white, 0.55), 0.9, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(47.4, 11.45), QPointF(63.6, 11.45));
    painter.drawLine(QPointF(82.4, 11.45), QPointF(98.6, 11.45));
}

VeskMark::VeskMark(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Without a size from its user, the item asks for 76 by 76.
    setImplicitSize(76, 76);
}

void VeskMark::setGlow(bool glow) {
    // Returns early, with no signal and no repaint, when shouldRepaint reports that the two
    // painters would draw alike.
    if (!VeskMarkPainter(glow).shouldRepaint(VeskMarkPainter(m_glow)))
        return;
    m_glow = glow;
    emit glowChanged();
    update();
}

void VeskMark::paint(QPainter *painter) {
    // Outside a window, the ratio falls back to 1 and the blurred layers are sized in logical
    // pixels.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    VeskMarkPainter(m_glow).paint(*painter, size(), ratio);
}

} // namespace vesk
