#pragma once

#include "widgets/painter_source.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The faint grid behind the connect screen: lines 1 wide every 44 units,
// brightest towards the upper left and fading out towards the other corners.
//
// Drawn as shaded triangles rather than painted into a window-sized image:
// that image and its texture were megabytes to clear and upload for the
// first frame, for a few thousand pixels of lines.
class GridPainter : public QQuickItem, public PainterSource {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int spacing = 44;
    // How long the pieces are that a line is cut into, each shaded from the
    // light at its two ends.
    static constexpr int pieceLength = 16;

    explicit GridPainter(QQuickItem *parent = nullptr);
    // The same grid, for a frosted card over it.
    void paintWith(QPainter &painter) const override;

    // Where the fading light of the grid is centred, and how far it reaches.
    static QPointF lightCentre(const QSizeF &size);
    static qreal lightRadius(const QSizeF &size);
    // How strong the light is at a point of a grid of `size`, from 0 to 1.
    static qreal lightAt(const QSizeF &size, QPointF point);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
};

} // namespace vesk
