/*
 * Builds coloured triangle lists for chart scene graph nodes and turns sparkline points into a
 * smooth curve. Each add call appends premultiplied vertices through vertex() and index triples
 * through quad() or a fan, so every shape in a batch shares one vertex array; writeTo() copies
 * both lists into the node's geometry. Lines and rings are built as three bands across their
 * width, a feather, the solid core and another feather, whose outer vertices are fully
 * transparent. Callers clear() before each rebuild, since writeTo() leaves the batch as it is.
 */
#include "widgets/charts_geometry.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vesk::charts {

namespace {

// Width in pixels of the fade to transparent added outside edges.
constexpr qreal feather = 1.0;

QColor faded(QColor c) {
    c.setAlphaF(0);
    return c;
}

QPointF unitNormal(QPointF a, QPointF b) {
    const QPointF d = b - a;
    const qreal length = std::hypot(d.x(), d.y());
    // The left-hand perpendicular of a→b at length 1; a zero-length piece falls back to straight
    // up.
    return length > 0 ? QPointF(-d.y() / length, d.x() / length) : QPointF(0, -1);
}

} // namespace

void TriangleBatch::clear() {
    m_vertices.clear();
    m_indices.clear();
}

quint32 TriangleBatch::vertex(QPointF p, QColor color) {
    // The vertex colour material takes premultiplied colours.
    const qreal a = color.alphaF();
    QSGGeometry::ColoredPoint2D v;
    v.set(float(p.x()), float(p.y()), uchar(std::lround(color.red() * a)),
          uchar(std::lround(color.green() * a)), uchar(std::lround(color.blue() * a)),
          uchar(color.alpha()));
    m_vertices.append(v);
    // Returns the new vertex's index so shape code can link it into triangles.
    return quint32(m_vertices.size() - 1);
}

void TriangleBatch::quad(quint32 a, quint32 b, quint32 c, quint32 d) {
    // a-b on one side, d-c on the other: triangles a b c and a c d.
    m_indices.append({a, b, c, a, c, d});
}

void TriangleBatch::addShadedRect(const QRectF &rect, QColor topLeft, QColor topRight,
                                  QColor bottomRight, QColor bottomLeft) {
    quad(vertex(rect.topLeft(), topLeft), vertex(rect.topRight(), topRight),
         vertex(rect.bottomRight(), bottomRight), vertex(rect.bottomLeft(), bottomLeft));
}

void TriangleBatch::addLine(const QList<QPointF> &points, qreal width, QColor color) {
    if (points.size() < 2)
        return;
    const qreal half = width / 2;
    const QColor clear = faded(color);
    // The four vertex indices across the previous point; read only from the second point on.
    quint32 previous[4] = {};
    for (int i = 0; i < points.size(); ++i) {
        const QPointF p = points.at(i);
        QPointF n;
        if (i == 0) {
            // End points take the normal of their single piece, so line ends are square.
            n = unitNormal(p, points.at(1));
        } else if (i == points.size() - 1) {
            n = unitNormal(points.at(i - 1), p);
        } else {
            // The miter of the two pieces, no longer than twice the width.
            const QPointF a = unitNormal(points.at(i - 1), p);
            const QPointF b = unitNormal(p, points.at(i + 1));
            QPointF m = a + b;
            const qreal length = std::hypot(m.x(), m.y());
            // Opposite normals, where the line doubles back, sum to nearly zero; the first normal
            // is then used.
            m = length > 1e-6 ? m / length : a;
            // The cosine of half the turn between normals, floored at 0.5; dividing by it keeps
            // the line's width through a bend, stretching the offset 1.41 times at a right angle.
            const qreal cosine = std::max(0.5, m.x() * a.x() + m.y() * a.y());
            n = m / cosine;
        }
        const quint32 current[4] = {vertex(p - n * (half + feather), clear),
                                    vertex(p - n * half, color), vertex(p + n * half, color),
                                    vertex(p + n * (half + feather), clear)};
        if (i > 0) {
            for (int band = 0; band < 3; ++band)
                quad(previous[band], current[band], current[band + 1], previous[band + 1]);
        }
        std::copy(std::begin(current), std::end(current), std::begin(previous));
    }
}

void TriangleBatch::addArea(const QList<QPointF> &points, qreal baseline, QColor top) {
    // A baseline at or above the top would divide by zero or invert the fade.
    if (points.size() < 2 || baseline <= 0)
        return;
    const qreal topAlpha = top.alphaF();
    quint32 previousTop = 0, previousBottom = 0;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF p = points.at(i);
        QColor c = top;
        // Alpha falls linearly toward the baseline: with baseline 100 and top alpha 0.8, a point
        // at y 25 gets 0.6.
        c.setAlphaF(std::clamp(topAlpha * (1 - p.y() / baseline), 0.0, 1.0));
        const quint32 upper = vertex(p, c);
        // The lower edge is already transparent, so the area gets no feather.
        const quint32 lower = vertex(QPointF(p.x(), baseline), faded(top));
        if (i > 0)
            quad(previousTop, upper, lower, previousBottom);
        previousTop = upper;
        previousBottom = lower;
    }
}

void TriangleBatch::addConvex(const QList<QPointF> &outline, const QList<QColor> &colors) {
    const int n = int(outline.size());
    if (n < 3)
        return;
    const quint32 first = quint32(m_vertices.size());
    for (int i = 0; i < n; ++i)
        vertex(outline.at(i), colors.at(i));
    // A fan from the first corner: colours that vary linearly stay exact.
    for (int i = 1; i + 1 < n; ++i)
        m_indices.append({first, first + quint32(i), first + quint32(i + 1)});
    // The feathered rim, outwards along each corner's normal.
    QPointF centre;
    for (const QPointF &p : outline)
        centre += p;
    // The average of the corners; each rim vertex is pushed one feather outward along the
    // direction from it.
    centre /= n;
    const quint32 rim = quint32(m_vertices.size());
    for (int i = 0; i < n; ++i) {
        QPointF out = outline.at(i) - centre;
        const qreal length = std::hypot(out.x(), out.y());
        out = length > 0 ? out / length : QPointF();
        vertex(outline.at(i) + out * feather, faded(colors.at(i)));
    }
    for (int i = 0; i < n; ++i) {
        // Wraps so the last corner joins the first.
        const quint32 j = quint32((i + 1) % n);
        quad(first + quint32(i), rim + quint32(i), rim + j, first + j);
    }
}

void TriangleBatch::addBar(const QRectF &rect, qreal radius, QColor bottomColor, QColor topColor) {
    if (rect.height() <= 0 || rect.width() <= 0)
        return;
    // The radius never exceeds half the width or the height: a 12-wide, 3-high bar with radius 4
    // gets 3.
    const qreal r = std::min({radius, rect.width() / 2, rect.height()});
    const auto colorAt = [&](qreal y) {
        // t is 0 at the bottom edge and 1 at the top, blending every channel, alpha included,
        // linearly.
        const qreal t = rect.height() > 0 ? (rect.bottom() - y) / rect.height() : 0;
        QColor c;
        c.setRgbF(bottomColor.redF() + (topColor.redF() - bottomColor.redF()) * t,
                  bottomColor.greenF() + (topColor.greenF() - bottomColor.greenF()) * t,
                  bottomColor.blueF() + (topColor.blueF() - bottomColor.blueF()) * t,
                  bottomColor.alphaF() + (topColor.alphaF() - bottomColor.alphaF()) * t);
        return c;
    };
    QList<QPointF> outline{rect.bottomLeft(), rect.bottomRight()};
    constexpr int corner = 5;
    // Up the right side and round the top right corner, then the left one.
    for (int k = 0; k <= corner; ++k) {
        const qreal a = qDegreesToRadians(90.0 * k / corner);
        outline.append({rect.right() - r + r * std::cos(a), rect.top() + r - r * std::sin(a)});
    }
    for (int k = 0; k <= corner; ++k) {
        const qreal a = qDegreesToRadians(90.0 + 90.0 * k / corner);
        outline.append({rect.left() + r + r * std::cos(a), rect.top() + r - r * std::sin(a)});
    }
    QList<QColor> colors;
    colors.reserve(outline.size());
    for (const QPointF &p : outline)
        colors.append(colorAt(p.y()));
    addConvex(outline, colors);
}

void TriangleBatch::addArc(QPointF centre, qreal inner, qreal outer, qreal startDegrees,
                           qreal sweepDegrees, QColor color) {
    if (sweepDegrees <= 0)
        return;
    const QColor clear = faded(color);
    // About one step per 4 degrees, at least 2: a 90-degree sweep has 23 steps, so 24 columns of
    // four vertices.
    const int steps = std::max(2, int(std::ceil(sweepDegrees / 4)));
    const qreal radii[4] = {inner - feather, inner, outer, outer + feather};
    quint32 previous[4] = {};
    for (int k = 0; k <= steps; ++k) {
        // Subtracting 90 puts 0 at the top; with y pointing down, growing angles run clockwise on
        // screen.
        const qreal a = qDegreesToRadians(startDegrees + sweepDegrees * k / steps - 90);
        const QPointF direction(std::cos(a), std::sin(a));
        quint32 current[4];
        for (int ring = 0; ring < 4; ++ring)
            current[ring] =
                vertex(centre + direction * radii[ring], ring == 0 || ring == 3 ? clear : color);
        if (k > 0) {
            for (int band = 0; band < 3; ++band)
                quad(previous[band], current[band], current[band + 1], previous[band + 1]);
        }
        std::copy(std::begin(current), std::end(current), std::begin(previous));
    }
}

void TriangleBatch::addDashes(qreal x1, qreal x2, qreal y, qreal on, qreal off, qreal width,
                              QColor color) {
    if (on <= 0)
        return;
    const qreal top = std::floor(y - width / 2);
    // Each period is `on` drawn plus `off` skipped, the last dash cut at x2: from 26 with on 3 and
    // off 4, dashes cover 26 to 29, 33 to 36 and so on.
    for (qreal x = x1; x < x2; x += on + off) {
        const qreal end = std::min(x + on, x2);
        const quint32 a = vertex({x, top}, color);
        const quint32 b = vertex({end, top}, color);
        const quint32 c = vertex({end, top + width}, color);
        const quint32 d = vertex({x, top + width}, color);
        quad(a, b, c, d);
    }
}

void TriangleBatch::writeTo(QSGGeometryNode *node) const {
    QSGGeometry *geometry = node->geometry();
    // On first use the node gets coloured 2D vertices with 32-bit indices, drawn as separate
    // triangles, and owns the geometry and material.
    if (!geometry) {
        geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                   QSGGeometry::UnsignedIntType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    // Buffers are reallocated only when a count changes; same-sized frames reuse them.
    if (geometry->vertexCount() != m_vertices.size() || geometry->indexCount() != m_indices.size())
        geometry->allocate(int(m_vertices.size()), int(m_indices.size()));
    std::copy(m_vertices.begin(), m_vertices.end(), geometry->vertexDataAsColoredPoint2D());
    std::copy(m_indices.begin(), m_indices.end(), geometry->indexDataAsUInt());
    // Without the dirty mark the renderer keeps showing the old geometry.
    node->markDirty(QSGNode::DirtyGeometry);
}

QList<QPointF> smoothCurve(const QList<QPointF> &points, qreal smoothness, int steps) {
    const int n = int(points.size());
    if (n < 3)
        return points;
    // The tangent at each point; zero in height at a peak or a trough, which
    // is what keeps the curve from overshooting.
    QList<QPointF> tangents(n);
    for (int i = 0; i < n; ++i) {
        // At the ends the point stands in for its missing neighbour, giving a one-sided tangent.
        const QPointF before = points.at(std::max(0, i - 1));
        const QPointF after = points.at(std::min(n - 1, i + 1));
        // Half the chord between neighbours times smoothness: through (0,10), (10,20), (20,40) the
        // middle tangent is (20,30) × 0.15 = (3,4.5).
        QPointF t = (after - before) * (smoothness / 2);
        const qreal y = points.at(i).y();
        // Equal neighbours count as a peak, so flat runs stay flat.
        if ((y >= before.y() && y >= after.y()) || (y <= before.y() && y <= after.y()))
            t.setY(0);
        tangents[i] = t;
    }
    QList<QPointF> curve;
    // (n − 1) × steps points plus the first.
    curve.reserve((n - 1) * steps + 1);
    curve.append(points.first());
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF p0 = points.at(i), p3 = points.at(i + 1);
        QPointF p1 = p0 + tangents.at(i), p2 = p3 - tangents.at(i + 1);
        const qreal lo = std::min(p0.y(), p3.y()), hi = std::max(p0.y(), p3.y());
        // Keeping control heights between the piece's ends keeps the cubic inside that band, as a
        // Bézier stays within its control points' hull.
        p1.setY(std::clamp(p1.y(), lo, hi));
        p2.setY(std::clamp(p2.y(), lo, hi));
        for (int s = 1; s <= steps; ++s) {
            const qreal t = qreal(s) / steps, u = 1 - t;
            curve.append(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                         p3 * (t * t * t));
        }
    }
    return curve;
}

} // namespace vesk::charts
