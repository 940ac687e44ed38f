/*
 * Cuts a horizontal gradient into coloured strips and serves them as list rows with offset, span
 * and colour roles. Each setter cleans its input and goes through change, which rebuilds only when
 * the value differs. rebuild lays out strips from 0 to length, colours each one by colorAt at its
 * middle, and adds one end-colour strip out to extent. It then replaces the rows, which are keyed
 * by index, and emits shapeChanged.
 */
#include "widgets/gradient_strips.h"

#include <algorithm>
#include <cmath>

namespace vesk {

namespace {

// Far more strips than any text is wide: a runaway length (a binding's
// intermediate value) builds no more than this.
constexpr int maximumStrips = 512;

qreal sanePixels(qreal value) {
    // NaN, infinite, zero and negative sizes all become 0, so no strips are built.
    return std::isfinite(value) && value > 0 ? value : 0;
}

QColor mix(const QColor &from, const QColor &to, qreal f) {
    // Every channel, alpha included, is blended linearly, so fading to a transparent stop also
    // fades the opacity.
    const auto channel = [f](qreal a, qreal b) { return a + (b - a) * f; };
    return QColor::fromRgbF(
        float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
        float(channel(from.blueF(), to.blueF())), float(channel(from.alphaF(), to.alphaF())));
}

} // namespace

GradientStrips::GradientStrips(QObject *parent) : RowListModel<GradientStrip>(parent) {}

template <typename T> void GradientStrips::change(T &field, const T &value) {
    if (field == value)
        return;
    field = value;
    rebuild();
}

void GradientStrips::setLength(qreal length) {
    change(m_length, sanePixels(length));
}

void GradientStrips::setExtent(qreal extent) {
    change(m_extent, sanePixels(extent));
}

void GradientStrips::setStripWidth(qreal width) {
    // A width of at least 1 keeps the division in rebuild finite.
    change(m_stripWidth, std::isfinite(width) && width >= 1 ? width : 1.0);
}

void GradientStrips::setColors(const QList<QColor> &colors) {
    change(m_colors, colors);
}

void GradientStrips::setPositions(const QList<qreal> &positions) {
    change(m_positions, positions);
}

QColor GradientStrips::colorAt(const QList<QColor> &colors, const QList<qreal> &positions,
                               qreal t) {
    const qsizetype stops = std::min(colors.size(), positions.size());
    if (stops == 0)
        return Qt::transparent;
    // A t at or before the first position takes the first colour unblended.
    if (t <= positions.at(0))
        return colors.at(0);
    for (qsizetype i = 1; i < stops; ++i) {
        const qreal start = positions.at(i - 1);
        const qreal end = positions.at(i);
        if (t > end)
            continue;
        // Two stops at the same position make a hard edge: f = 1 takes the later colour.
        const qreal f = end > start ? (t - start) / (end - start) : 1.0;
        return mix(colors.at(i - 1), colors.at(i), f);
    }
    // Past the last usable stop, the last colour holds.
    return colors.at(stops - 1);
}

void GradientStrips::rebuild() {
    QList<GradientStrip> strips;
    if (m_length > 0) {
        // Each strip starts where the one before it ends, so no pixel column
        // falls between two.
        const qreal wanted = std::ceil(m_length / m_stripWidth);
        const int count = wanted < maximumStrips ? int(wanted) : maximumStrips;
        const qreal width = std::max(m_stripWidth, m_length / maximumStrips);
        strips.reserve(count + 1);
        qreal offset = 0;
        for (int i = 0; i < count && offset < m_length; ++i) {
            GradientStrip strip;
            strip.index = i;
            strip.offset = offset;
            // The last strip takes whatever length is left, so the strips end exactly at length.
            // In the 100-pixel example, eight strips of 12 are followed by one of 4.
            strip.span = i == count - 1 ? m_length - offset : std::min(width, m_length - offset);
            // The colour is sampled at the strip's middle as a fraction of length; the first
            // 12-pixel strip of 100 samples t = 0.06.
            strip.color = colorAt(m_colors, m_positions, (offset + strip.span / 2) / m_length);
            strips.append(strip);
            offset += strip.span;
        }
    }
    // Past the gradient's end everything is its last colour: one strip.
    const qreal end = strips.isEmpty() ? 0 : strips.last().offset + strips.last().span;
    // When extent is not beyond the gradient's end, no trailing strip is added.
    if (m_extent > end) {
        GradientStrip rest;
        rest.index = int(strips.size());
        rest.offset = end;
        rest.span = m_extent - end;
        rest.color = colorAt(m_colors, m_positions, 1);
        strips.append(rest);
    }
    setRows(std::move(strips));
    // The rows are set before shapeChanged, so anything that reacts to the signal reads the new
    // strips.
    emit shapeChanged();
}

QHash<int, QByteArray> GradientStrips::roleNames() const {
    return {{OffsetRole, "offset"}, {SpanRole, "span"}, {ColorRole, "color"}};
}

QVariant GradientStrips::roleData(const GradientStrip &strip, int role) const {
    switch (role) {
    case OffsetRole:
        return strip.offset;
    case SpanRole:
        return strip.span;
    case ColorRole:
        return strip.color;
    default:
        return {};
    }
}

} // namespace vesk
