#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSGGeometry>

class QSGGeometryNode;

namespace vesk::charts {

// Collects coloured triangles for one geometry node of a chart. Edges get a
// one-pixel fade to transparent, so shapes look smooth without multisampling.
class TriangleBatch {
public:
    void clear();
    // A band along a polyline, `width` wide (a line), in one colour.
    void addLine(const QList<QPointF> &points, qreal width, QColor color);
    // The area between a polyline and the baseline y, fading from `top` at
    // the top of the chart (y 0) to transparent at `baseline`.
    void addArea(const QList<QPointF> &points, qreal baseline, QColor top);
    // A rectangle whose top corners are rounded, filled with a vertical
    // gradient from `bottomColor` to `topColor`.
    void addBar(const QRectF &rect, qreal radius, QColor bottomColor, QColor topColor);
    // A section of a ring, clockwise from `startDegrees` (0 at the top).
    void addArc(QPointF centre, qreal inner, qreal outer, qreal startDegrees, qreal sweepDegrees,
                QColor color);
    // A rectangle with a colour at each corner, blended across it.
    void addShadedRect(const QRectF &rect, QColor topLeft, QColor topRight, QColor bottomRight,
                       QColor bottomLeft);
    // A horizontal dashed line.
    void addDashes(qreal x1, qreal x2, qreal y, qreal on, qreal off, qreal width, QColor color);

    bool isEmpty() const { return m_indices.isEmpty(); }
    int vertexCount() const { return int(m_vertices.size()); }

    // Puts the triangles into the node, making its geometry and material on
    // first use.
    void writeTo(QSGGeometryNode *node) const;

private:
    quint32 vertex(QPointF p, QColor color);
    void quad(quint32 a, quint32 b, quint32 c, quint32 d);
    // Fills a convex outline (points in order) with a feathered edge.
    void addConvex(const QList<QPointF> &outline, const QList<QColor> &colors);

    QList<QSGGeometry::ColoredPoint2D> m_vertices;
    QList<quint32> m_indices;
};

// The smooth line of a sparkline through the points: cubic pieces with a
// smoothness of 0.3, flattened at peaks and troughs so that the curve never
// swings beyond the points it joins. `steps` points per piece.
QList<QPointF> smoothCurve(const QList<QPointF> &points, qreal smoothness = 0.3, int steps = 8);

} // namespace vesk::charts
