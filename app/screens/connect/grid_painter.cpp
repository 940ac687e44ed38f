#include "screens/connect/grid_painter.h"

#include "theme.h"

#include <QPainter>
#include <QRadialGradient>

namespace vesk {

GridPainter::GridPainter(QQuickItem *parent) : QQuickPaintedItem(parent) {}

QPointF GridPainter::lightCentre(const QSizeF &size) {
    // (-0.5, -0.4) in alignment terms, where -1 and 1 are the edges.
    return {(1 - 0.5) / 2 * size.width(), (1 - 0.4) / 2 * size.height()};
}

qreal GridPainter::lightRadius(const QSizeF &size) {
    return std::min(size.width(), size.height());
}

void GridPainter::paint(QPainter *painter) {
    const QSizeF area = size();
    QRadialGradient light(lightCentre(area), lightRadius(area));
    light.setColorAt(0, withAlpha(Qt::white, 0.045));
    light.setColorAt(1, Qt::transparent);
    painter->setPen(QPen(QBrush(light), 1));
    for (qreal x = 0.5; x < area.width(); x += spacing)
        painter->drawLine(QPointF(x, 0), QPointF(x, area.height()));
    for (qreal y = 0.5; y < area.height(); y += spacing)
        painter->drawLine(QPointF(0, y), QPointF(area.width(), y));
}

} // namespace vesk
