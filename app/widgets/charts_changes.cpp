/*
 * Draws the changes-per-minute bars and the disk usage ring as scene graph geometry. Each item
 * keeps its target values, the values it started from and the values now shown. A setter copies
 * the shown values into the start, and a 0-to-1 animation blends start toward target, calling
 * update() so that updatePaintNode() rebuilds a TriangleBatch from the shown values. The first
 * values, and values set while hidden, skip the animation. QML uses barCentre(), valueY() and
 * barAt() to place labels and tooltips in the same coordinates the bars use.
 */
#include "widgets/charts_changes.h"

#include "theme.h"

#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

constexpr QRgb barBottom = palette::chartBarBottom;
constexpr QRgb barTop = palette::chartBarTop;
constexpr QRgb trackColor = palette::chartTrack;
constexpr QRgb gridColor = palette::chartGrid;

// The animation value is a progress fraction from 0 to 1, which the value handlers use as the
// blend factor.
void setUpAnimation(QVariantAnimation &animation, int ms) {
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(ms);
}

} // namespace

ChangesBars::ChangesBars(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setUpAnimation(m_animation, animationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { step(v.toReal()); });
    // Starts with one zero bar per minute of the window; m_shown is still empty, so this jumps
    // straight to the end state.
    setCounts(QList<int>(charts::changeWindowMinutes, 0));
}

void ChangesBars::setCounts(const QList<int> &counts) {
    // The first call goes through even for equal counts, because m_to is still empty and nothing
    // has been set up.
    if (counts == m_counts && !m_to.isEmpty())
        return;
    m_counts = counts;
    m_scale = charts::barScale(counts);
    // Growth starts from whatever is on screen, mid-animation included; bars beyond the old count
    // start at 0.
    m_from = m_shown;
    m_from.resize(counts.size(), 0);
    m_fromMax = m_shownMax;
    m_to.resize(counts.size());
    for (int i = 0; i < counts.size(); ++i)
        m_to[i] = counts.at(i);
    m_animation.stop();
    if (m_shown.isEmpty() || !isVisible()) {
        step(1);
    } else {
        step(0);
        m_animation.start();
    }
    emit countsChanged();
}

void ChangesBars::step(qreal progress) {
    m_shown.resize(m_to.size());
    for (int i = 0; i < m_to.size(); ++i)
        m_shown[i] = m_from.at(i) + (m_to.at(i) - m_from.at(i)) * progress;
    // The top of the scale is blended too, so bars stretch smoothly when the scale moves, e.g.
    // from 4 to 13.
    m_shownMax = m_fromMax + (m_scale.maxY - m_fromMax) * progress;
    update();
}

qreal ChangesBars::barCentre(int x) const {
    // Centres are spread evenly from 32 (leftAxis plus half a bar) to width minus 6: with 11 bars
    // in a 332-wide item, bar 5 sits at 32 + 294 × 5 / 10 = 179.
    const int n = std::max(1, int(m_counts.size()));
    const qreal first = leftAxis + barWidth / 2, last = width() - barWidth / 2;
    return n == 1 ? first : first + (last - first) * x / qreal(n - 1);
}

qreal ChangesBars::valueY(qreal value) const {
    // Uses the animated maximum, floored at 1 against division by zero: with plotHeight 100 and a
    // maximum of 8, the value 2 sits at y 75.
    return plotHeight() * (1 - value / std::max<qreal>(1, m_shownMax));
}

int ChangesBars::barAt(qreal x, qreal y) const {
    if (y < 0 || y > plotHeight())
        return -1;
    for (int i = 0; i < m_counts.size(); ++i) {
        // Half the space between bars on either side belongs to each bar.
        const qreal half = m_counts.size() > 1 ? (barCentre(1) - barCentre(0)) / 2 : width();
        // Half a bar width is the least reach, so bars packed closer than their width stay
        // hittable; where ranges overlap the lower index wins.
        if (std::abs(x - barCentre(i)) <= std::max(half, barWidth / 2))
            return i;
    }
    return -1;
}

QString ChangesBars::axisLabel(int x) const {
    return charts::barAxisLabel(x, int(m_counts.size()));
}

QString ChangesBars::tooltip(int x) const {
    if (x < 0 || x >= m_counts.size())
        return {};
    return charts::barTooltip(m_counts.at(x), x, int(m_counts.size()));
}

void ChangesBars::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only size changes alter bar positions and plot height; moves neither repaint nor emit
    // layoutChanged.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
        emit layoutChanged();
    }
}

QSGNode *ChangesBars::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node)
        node = new QSGGeometryNode;
    m_batch.clear();
    const qreal plot = plotHeight();
    // An item too small to draw still writes an empty batch, which clears the old triangles from
    // the node.
    if (width() > leftAxis + barWidth && plot > 0) {
        for (int tick : charts::barTicks(m_scale)) {
            // Tick 0 is the baseline and gets no dashes; the half-pixel offset, with the flooring
            // in addDashes, puts each 1-pixel dash on the whole pixel row at floor(valueY).
            if (tick > 0)
                m_batch.addDashes(leftAxis, width(), valueY(tick) + 0.5, 3, 4, 1,
                                  QColor::fromRgba(gridColor));
        }
        const QColor track = QColor::fromRgba(trackColor);
        const QColor bottom = QColor::fromRgba(barBottom), top = QColor::fromRgba(barTop);
        for (int i = 0; i < m_shown.size(); ++i) {
            const qreal left = barCentre(i) - barWidth / 2;
            // The faint track reaches the height of the final scale maximum, behind the gradient
            // bar.
            m_batch.addBar(
                QRectF(left, valueY(m_scale.maxY), barWidth, plot - valueY(m_scale.maxY)), 4, track,
                track);
            const qreal y = valueY(m_shown.at(i));
            // Bars under a tenth of a pixel tall are skipped rather than drawn as slivers.
            if (plot - y > 0.1)
                m_batch.addBar(QRectF(left, y, barWidth, plot - y), 4, bottom, top);
        }
    }
    m_batch.writeTo(node);
    return node;
}

DonutRing::DonutRing(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setUpAnimation(m_animation, animationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        m_shown.resize(m_values.size());
        for (int i = 0; i < m_values.size(); ++i)
            m_shown[i] = m_from.value(i) + (m_values.at(i) - m_from.value(i)) * t;
        update();
    });
}

void DonutRing::setValues(const QList<qreal> &values) {
    if (values == m_values)
        return;
    m_from = m_shown;
    m_from.resize(values.size(), 0);
    m_values = values;
    m_animation.stop();
    if (m_shown.isEmpty() || !isVisible()) {
        m_shown = values;
        update();
    } else {
        m_animation.start();
    }
    emit valuesChanged();
}

void DonutRing::setColors(const QList<QColor> &colors) {
    if (colors == m_colors)
        return;
    m_colors = colors;
    update();
    emit colorsChanged();
}

void DonutRing::setEmptyColor(const QColor &color) {
    if (color == m_emptyColor)
        return;
    m_emptyColor = color;
    update();
    // The empty colour shares colorsChanged with the slice colours.
    emit colorsChanged();
}

qreal DonutRing::gapDegrees() const {
    // 3 apart along the middle of the ring, for the size 140.
    const qreal scale = std::min(width(), height()) / 140;
    // Flooring the scale at 0.01 keeps the angle finite for a zero-sized item.
    const qreal middle = (50.4 + 16.8 / 2) * std::max<qreal>(scale, 0.01);
    return 3 / middle * 180 / M_PI;
}

QList<charts::DonutSection> DonutRing::sections() const {
    QList<double> values(m_values.begin(), m_values.end());
    return charts::donutSections(values, gapDegrees());
}

QSGNode *DonutRing::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (!node)
        node = new QSGGeometryNode;
    m_batch.clear();
    const qreal side = std::min(width(), height());
    if (side > 0) {
        const qreal scale = side / 140;
        const qreal inner = 50.4 * scale, outer = (50.4 + 16.8) * scale;
        const QPointF centre(width() / 2, height() / 2);
        QList<double> values(m_shown.begin(), m_shown.end());
        for (const charts::DonutSection &s : charts::donutSections(values, gapDegrees())) {
            // Slice -1 is the empty ring; slices without a colour of their own also fall back to
            // emptyColor.
            const QColor color = s.slice < 0 ? m_emptyColor : m_colors.value(s.slice, m_emptyColor);
            m_batch.addArc(centre, inner, outer, s.startDegrees, s.sweepDegrees, color);
        }
    }
    m_batch.writeTo(node);
    return node;
}

} // namespace vesk
