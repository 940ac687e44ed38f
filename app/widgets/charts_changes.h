#pragma once

#include "widgets/charts_geometry.h"
#include "widgets/charts_scales.h"

#include <QList>
#include <QQuickItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The bars of the changes-per-minute chart: one bar per minute on a faint
// track, dashed grid lines every step of the scale, room on the left and at
// the bottom for the axis labels, which the view places with barCentre()
// and valueY(). New counts grow from the old ones over 420 ms.
class ChangesBars : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<int> counts READ counts WRITE setCounts NOTIFY countsChanged)
    Q_PROPERTY(int maxY READ maxY NOTIFY countsChanged)
    Q_PROPERTY(QList<int> ticks READ ticks NOTIFY countsChanged)
    Q_PROPERTY(qreal plotHeight READ plotHeight NOTIFY layoutChanged)

public:
    static constexpr int animationMs = 420;
    static constexpr qreal leftAxis = 26;
    static constexpr qreal bottomAxis = 20;
    static constexpr qreal barWidth = 12;

    explicit ChangesBars(QQuickItem *parent = nullptr);

    QList<int> counts() const { return m_counts; }
    void setCounts(const QList<int> &counts);
    int maxY() const { return m_scale.maxY; }
    QList<int> ticks() const { return charts::barTicks(m_scale); }
    qreal plotHeight() const { return std::max<qreal>(0, height() - bottomAxis); }

    // The centre of bar x, and the height of a value, in the item.
    Q_INVOKABLE qreal barCentre(int x) const;
    Q_INVOKABLE qreal valueY(qreal value) const;
    // The bar under a point, or -1.
    Q_INVOKABLE int barAt(qreal x, qreal y) const;
    Q_INVOKABLE QString axisLabel(int x) const;
    Q_INVOKABLE QString tooltip(int x) const;

signals:
    void countsChanged();
    void layoutChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void step(qreal progress);

    QList<int> m_counts;
    charts::BarScale m_scale;
    // Bar heights and the top of the scale at the start and end of the growth.
    QList<qreal> m_from, m_to, m_shown;
    qreal m_fromMax = 4, m_shownMax = 4;
    QVariantAnimation m_animation;
    charts::TriangleBatch m_batch;
};

// The ring of the disk usage chart: one section per slice above 0, in order
// and 3 apart, starting at the top; one grey ring when there is nothing.
// Changes turn over 420 ms.
class DonutRing : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(QColor emptyColor READ emptyColor WRITE setEmptyColor NOTIFY colorsChanged)

public:
    static constexpr int animationMs = 420;

    explicit DonutRing(QQuickItem *parent = nullptr);

    QList<qreal> values() const { return m_values; }
    void setValues(const QList<qreal> &values);
    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    QColor emptyColor() const { return m_emptyColor; }
    void setEmptyColor(const QColor &color);

    // The sections drawn once the turn has ended.
    QList<charts::DonutSection> sections() const;

signals:
    void valuesChanged();
    void colorsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    qreal gapDegrees() const;

    QList<qreal> m_values;
    QList<qreal> m_from, m_shown;
    QList<QColor> m_colors;
    QColor m_emptyColor = Qt::gray;
    QVariantAnimation m_animation;
    charts::TriangleBatch m_batch;
};

} // namespace vesk
