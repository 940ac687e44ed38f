#include "widgets/painted_surfaces.h"

#include "theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace vesk {

GradientRect::GradientRect(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

template <typename T> void GradientRect::change(T &field, const T &value) {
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
    const qreal inset = m_borderWidth / 2;
    const QRectF r = boundingRect().adjusted(inset, inset, -inset, -inset);
    QPointF end = r.bottomRight();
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
    setOpaquePainting(true);
}

void BackdropGlows::setIntensity(qreal intensity) {
    if (qFuzzyCompare(m_intensity, intensity))
        return;
    m_intensity = intensity;
    emit intensityChanged();
    update();
}

void BackdropGlows::paint(QPainter *painter) {
    const qreal w = width(), h = height();
    painter->fillRect(boundingRect(), QColor::fromRgba(palette::backdrop));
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
    painter->setPen(Qt::NoPen);
    for (const Glow &g : glows) {
        QRadialGradient gradient(QPointF(g.x, g.y), g.radius);
        const qreal opacity = std::min<qreal>(1, g.opacity * m_intensity);
        const QColor c = QColor::fromRgba(g.colour);
        gradient.setColorAt(0, withAlpha(c, opacity));
        gradient.setColorAt(0.45, withAlpha(c, opacity * 0.45));
        gradient.setColorAt(1, withAlpha(c, 0));
        painter->setBrush(gradient);
        painter->drawRect(boundingRect());
    }
}

} // namespace vesk
