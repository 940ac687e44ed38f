#pragma once

#include "widgets/charts_geometry.h"

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// A tiny line chart of a series beside a statistic: a smooth line 2 wide
// over an area that fades out downwards, on a scale a little wider than the
// series. A new series slides from the old shape over 220 ms. Drawn on the
// scene graph; no axes, no grid.
class Sparkline : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr int animationMs = 220;

    explicit Sparkline(QQuickItem *parent = nullptr);

    QList<qreal> values() const { return m_values; }
    void setValues(const QList<qreal> &values);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // Where the points are drawn now, from 0 (bottom) to 1 (top) of the
    // scale, one per point of the widened series.
    const QList<qreal> &shownHeights() const { return m_shown; }

signals:
    void valuesChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void step(qreal progress);

    QList<qreal> m_values;
    QColor m_color = Qt::white;
    // Heights at the start and the end of the slide, and as shown now.
    QList<qreal> m_from;
    QList<qreal> m_to;
    QList<qreal> m_shown;
    QVariantAnimation m_animation;
    charts::TriangleBatch m_batch;
};

} // namespace vesk
