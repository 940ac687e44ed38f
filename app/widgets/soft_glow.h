#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// A soft rectangular glow or shadow around the item's area, reaching
// `glowRadius` pixels out, with rounded corners: the falloff of the
// GraphicalEffects RectangularGlow, pixel for pixel, drawn as a small
// nine-patch texture with the renderer's ordinary
// texture nodes. The effect's own shader would be one more pipeline for the
// renderer to build and keep for the whole run, for a picture that is flat
// everywhere but near its edges.
class SoftGlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY looksChanged)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY looksChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY looksChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY looksChanged)
    // How far in from the item's edges an opaque face drawn over it starts
    // (its rounded corners, its border): the glow's middle, when it lies
    // wholly under that face, is not drawn. Negative, the default: nothing
    // covers the glow.
    Q_PROPERTY(qreal coveredInset READ coveredInset WRITE setCoveredInset NOTIFY looksChanged)
public:
    explicit SoftGlow(QQuickItem *parent = nullptr);

    qreal glowRadius() const { return m_glowRadius; }
    qreal spread() const { return m_spread; }
    // Unset, the corners are as round as the glow is wide.
    qreal cornerRadius() const { return m_cornerRadius < 0 ? m_glowRadius : m_cornerRadius; }
    QColor color() const { return m_color; }
    qreal coveredInset() const { return m_coveredInset; }
    void setGlowRadius(qreal radius);
    void setSpread(qreal spread);
    void setCornerRadius(qreal radius);
    void setColor(const QColor &color);
    void setCoveredInset(qreal inset);

    // The painted area around an item of `size`: the glow reaches this far
    // past each edge.
    static qreal reach(const QSizeF &size, qreal glowRadius, qreal cornerRadius);
    // The glow of an item of `size`, premultiplied. Where the painted area
    // is wider or taller than the falloff at both of its ends, it is cut to
    // those ends and one flat line between them (`stretchX`, `stretchY` say
    // whether it was): the nine-patch the node stretches.
    struct Patch {
        QImage image;
        QSizeF area; // the painted area, in item pixels
        int cornerX = 0;
        int cornerY = 0;
        bool stretchX = false;
        bool stretchY = false;
    };
    static Patch patch(const QSizeF &size, qreal glowRadius, qreal spread, qreal cornerRadius,
                       const QColor &color);

signals:
    void looksChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    template <typename T> void change(T &field, const T &value);

    qreal m_glowRadius = 0;
    qreal m_spread = 0;
    qreal m_cornerRadius = -1;
    QColor m_color = Qt::white;
    qreal m_coveredInset = -1;
};

} // namespace vesk
