/*
 * Paints three QML items with QPainter. GradientRect draws a rounded, optionally bordered
 * two-colour linear gradient, and BackdropGlows draws the window background with three radial
 * glows. FrostedGlass draws a blurred copy of the items behind it. Each setter compares, stores,
 * signals and calls update(), so a repaint follows. FrostedGlass walks the item tree under
 * `behind` and paints the painted and PainterSource items into a small image. It blurs that image
 * with softBlur and lays it back as a brush filling its rounded rectangle.
 */
#include "widgets/painted_surfaces.h"

#include "theme.h"
#include "widgets/painter_source.h"
#include "widgets/soft_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// The size of a texture that holds `size` at 1/downscale of its resolution.
QSize reducedSize(const QSizeF &size, int downscale) {
    // For example, width 101 at downscale 4 gives ceil(25.25) = 26. A zero size still gives 1 by
    // 1, never an empty texture.
    return {std::max(1, int(std::ceil(size.width() / downscale))),
            std::max(1, int(std::ceil(size.height() / downscale)))};
}

} // namespace

GradientRect::GradientRect(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

template <typename T> void GradientRect::change(T &field, const T &value) {
    // This compares exactly, including for qreal fields, so any change at all repaints.
    if (field == value)
        return;
    field = value;
    emit looksChanged();
    update();
}

void GradientRect::setFrom(const QColor &c) {
    change(m_from, c);
}
void GradientRect::setTo(const QColor &c) {
    change(m_to, c);
}
void GradientRect::setDirection(Direction d) {
    change(m_direction, d);
}
void GradientRect::setRadius(qreal r) {
    change(m_radius, r);
}
void GradientRect::setBorderColor(const QColor &c) {
    change(m_borderColor, c);
}
void GradientRect::setBorderWidth(qreal w) {
    change(m_borderWidth, w);
}

void GradientRect::paint(QPainter *painter) {
    // The pen strokes centred on the outline, so insetting by half its width keeps the border
    // inside the item. For example, radius 8 with border width 2 draws a rect inset by 1 with
    // radius 7, so the outer edge keeps radius 8.
    const qreal inset = m_borderWidth / 2;
    const QRectF r = boundingRect().adjusted(inset, inset, -inset, -inset);
    QPointF end = r.bottomRight();
    // Any other direction keeps the diagonal from top left to bottom right.
    if (m_direction == Vertical)
        end = r.bottomLeft();
    else if (m_direction == Horizontal)
        end = r.topRight();
    QLinearGradient gradient(r.topLeft(), end);
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(gradient);
    painter->setPen(m_borderWidth > 0 ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
    const qreal radius = std::max<qreal>(0, m_radius - inset);
    painter->drawRoundedRect(r, radius, radius);
}

BackdropGlows::BackdropGlows(QQuickItem *parent) : QQuickPaintedItem(parent) {
    // Opaque painting is used because paintGlows fills the whole area with the backdrop colour
    // first.
    setOpaquePainting(true);
}

void BackdropGlows::setIntensity(qreal intensity) {
    if (qFuzzyCompare(m_intensity, intensity))
        return;
    m_intensity = intensity;
    emit intensityChanged();
    update();
}

void BackdropGlows::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The texture is kept at 1/downscale of the item's size and refitted on every resize.
    setTextureSize(reducedSize(newGeometry.size(), downscale));
    update();
}

void BackdropGlows::paint(QPainter *painter) {
    paintGlows(*painter, size(), m_intensity);
}

void BackdropGlows::paintGlows(QPainter &painter, const QSizeF &size, qreal intensity) {
    const qreal w = size.width(), h = size.height();
    const QRectF area(QPointF(0, 0), size);
    painter.fillRect(area, QColor::fromRgba(palette::backdrop));
    struct Glow {
        qreal x, y, radius;
        QRgb colour;
        qreal opacity;
    };
    // Centres and radii relative to the window; the longer side sets the scale
    // so the glows keep their shape on wide and tall windows.
    const qreal scale = std::max(w, h);
    const Glow glows[] = {
        {-0.08 * w, -0.12 * h, 0.62 * scale, palette::backdropGlowLeft, 0.16},
        {1.02 * w, -0.04 * h, 0.50 * scale, palette::backdropGlowRight, 0.13},
        {0.62 * w, 1.16 * h, 0.58 * scale, palette::backdropGlowBottom, 0.15},
    };
    painter.setPen(Qt::NoPen);
    for (const Glow &g : glows) {
        QRadialGradient gradient(QPointF(g.x, g.y), g.radius);
        // Intensity scales each glow's peak opacity, capped at 1; for example, 0.16 at intensity 2
        // gives 0.32.
        const qreal opacity = std::min<qreal>(1, g.opacity * intensity);
        const QColor c = QColor::fromRgba(g.colour);
        gradient.setColorAt(0, withAlpha(c, opacity));
        gradient.setColorAt(0.45, withAlpha(c, opacity * 0.45));
        gradient.setColorAt(1, withAlpha(c, 0));
        painter.setBrush(gradient);
        // Each glow fills the whole area, but its gradient ends transparent at the radius. Centres
        // lie outside the window, so only part of each glow shows.
        painter.drawRect(area);
    }
}

FrostedGlass::FrostedGlass(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void FrostedGlass::setBehind(QQuickItem *item) {
    if (m_behind == item)
        return;
    m_behind = item;
    emit looksChanged();
    update();
}

void FrostedGlass::setRadius(qreal r) {
    if (qFuzzyCompare(m_radius, r))
        return;
    m_radius = r;
    emit looksChanged();
    update();
}

void FrostedGlass::setBlur(qreal b) {
    if (qFuzzyCompare(m_blur, b))
        return;
    m_blur = b;
    emit looksChanged();
    update();
}

void FrostedGlass::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    setTextureSize(reducedSize(newGeometry.size(), downscale));
    update();
}

void FrostedGlass::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The card keeps its size when the window grows, but what lies behind it
    // moves and stretches with the window.
    disconnect(m_windowWidth);
    disconnect(m_windowHeight);
    if (value.window) {
        m_windowWidth = connect(value.window, &QWindow::widthChanged, this, [this] { update(); });
        m_windowHeight = connect(value.window, &QWindow::heightChanged, this, [this] { update(); });
    }
}

void FrostedGlass::paintBehind(QPainter &painter, QQuickItem *item, const QTransform &toScene,
                               qreal opacity) const {
    // Children are painted in ascending z. The stable sort keeps siblings of equal z in childItems
    // order.
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : children) {
        // The glass itself is skipped with its whole subtree, so it never paints into its own
        // blur.
        if (!child->isVisible() || child->opacity() <= 0 || child == this)
            continue;
        // The child-to-parent transform is composed with the parent's transform to the image, and
        // opacity multiplies down the tree.
        const QTransform transform = child->itemTransform(item, nullptr) * toScene;
        const qreal childOpacity = opacity * child->opacity();
        // Only QQuickPaintedItem and PainterSource items draw themselves; other items add nothing,
        // but their children are still visited.
        if (auto *painted = qobject_cast<QQuickPaintedItem *>(child)) {
            painter.save();
            painter.setTransform(transform);
            painter.setOpacity(childOpacity);
            painted->paint(&painter);
            painter.restore();
        } else if (const auto *source = dynamic_cast<const PainterSource *>(child)) {
            painter.save();
            painter.setTransform(transform);
            painter.setOpacity(childOpacity);
            source->paintWith(painter);
            painter.restore();
        }
        // Descendants are painted after their parent, so they appear over it.
        paintBehind(painter, child, transform, childOpacity);
    }
}

void FrostedGlass::paint(QPainter *painter) {
    // With no item behind or an empty size, nothing is painted at all.
    if (!m_behind || width() <= 0 || height() <= 0)
        return;
    // The area behind the card and a margin for the blur to draw from, in
    // the coordinates of `behind`, painted at a quarter of the size.
    const qreal margin = m_blur;
    const QRectF card = mapRectToItem(m_behind, boundingRect());
    const QRectF area = card.adjusted(-margin, -margin, margin, margin);
    // For example, with a card of 200 by 100, blur 20 and downscale 4, the area is 240 by 140 and
    // the image 60 by 35.
    QImage scene(reducedSize(area.size(), downscale), QImage::Format_ARGB32_Premultiplied);
    scene.fill(Qt::transparent);
    {
        QPainter scenePainter(&scene);
        scenePainter.setRenderHint(QPainter::Antialiasing);
        QTransform toScene;
        // Points are first moved so the area's corner is the origin, then scaled down into the
        // image.
        toScene.scale(1.0 / downscale, 1.0 / downscale);
        toScene.translate(-area.x(), -area.y());
        paintBehind(scenePainter, m_behind, toScene, 1.0);
    }
    // The blur amount shrinks with the image; for example, blur 20 at downscale 4 passes 2.5.
    softBlur(scene, m_blur / 2 / downscale);

    // Lay the blurred picture back over the card in its rounded shape.
    QTransform toCard;
    // This undoes toScene relative to the card: image pixel p lands at p × downscale − margin, so
    // the image's corner sits one margin above and left of the card.
    toCard.translate(-margin, -margin);
    toCard.scale(downscale, downscale);
    QBrush brush(scene);
    brush.setTransform(toCard);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // The rounded rectangle gives the filled shape, so only the card's area shows the blurred
    // brush.
    painter->drawRoundedRect(boundingRect(), m_radius, m_radius);
}

} // namespace vesk
