#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The faint grid behind the connect screen: lines 1 wide every 44 units,
// brightest towards the upper left and fading out towards the other corners.
class GridPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int spacing = 44;

    explicit GridPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    // Where the fading light of the grid is centred, and how far it reaches.
    static QPointF lightCentre(const QSizeF &size);
    static qreal lightRadius(const QSizeF &size);
};

} // namespace vesk
