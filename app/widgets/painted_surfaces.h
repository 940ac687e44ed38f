#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// A rounded rectangle with a two-colour gradient in any of three directions
// and an optional border: the tiles and cards whose gradients run
// diagonally, which a plain Rectangle cannot draw.
class GradientRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor from READ from WRITE setFrom NOTIFY looksChanged)
    Q_PROPERTY(QColor to READ to WRITE setTo NOTIFY looksChanged)
    Q_PROPERTY(Direction direction READ direction WRITE setDirection NOTIFY looksChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY looksChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY looksChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY looksChanged)
public:
    enum Direction { Vertical, Horizontal, Diagonal };
    Q_ENUM(Direction)

    explicit GradientRect(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    QColor from() const { return m_from; }
    QColor to() const { return m_to; }
    Direction direction() const { return m_direction; }
    qreal radius() const { return m_radius; }
    QColor borderColor() const { return m_borderColor; }
    qreal borderWidth() const { return m_borderWidth; }
    void setFrom(const QColor &c);
    void setTo(const QColor &c);
    void setDirection(Direction d);
    void setRadius(qreal r);
    void setBorderColor(const QColor &c);
    void setBorderWidth(qreal w);

signals:
    void looksChanged();

private:
    template <typename T> void change(T &field, const T &value);

    QColor m_from = Qt::transparent;
    QColor m_to = Qt::transparent;
    Direction m_direction = Diagonal;
    qreal m_radius = 0;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
};

// The full-window background: a near-black fill under three large soft blue
// glows off the top-left, top-right and bottom edges, their opacity scaled by
// the intensity (1.6 on the connect screen, 0.7 in the home shell).
// Nothing in it is sharper than a few hundred pixels, so it is painted at a
// quarter of its size and stretched: a full-window texture would cost the
// renderer megabytes and the first frame tens of milliseconds for the same
// picture.
class BackdropGlows : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
public:
    static constexpr int downscale = 4;

    explicit BackdropGlows(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    // Paints the backdrop of an area of `size` at the given intensity.
    static void paintGlows(QPainter &painter, const QSizeF &size, qreal intensity);

    qreal intensity() const { return m_intensity; }
    void setIntensity(qreal intensity);

signals:
    void intensityChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_intensity = 1.0;
};

// The frosted underlay of a card: what lies behind it, blurred, in the card's
// rounded shape. The painted items under `behind` (the backdrop and its
// scenery), and the items there that paint themselves for it (PainterSource),
// are painted again for the card's area, at a quarter of the size,
// and blurred on the processor: the renderer keeps no offscreen copy of the
// scene and no blur passes for it. Painted again when the card or the window
// changes size, or `behind` changes.
class FrostedGlass : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *behind READ behind WRITE setBehind NOTIFY looksChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY looksChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY looksChanged)
public:
    static constexpr int downscale = 4;

    explicit FrostedGlass(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    QQuickItem *behind() const { return m_behind; }
    qreal radius() const { return m_radius; }
    // How far the blur reaches, in pixels.
    qreal blur() const { return m_blur; }
    void setBehind(QQuickItem *item);
    void setRadius(qreal r);
    void setBlur(qreal b);

signals:
    void looksChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void paintBehind(QPainter &painter, QQuickItem *item, const QTransform &toScene,
                     qreal opacity) const;

    QPointer<QQuickItem> m_behind;
    qreal m_radius = 0;
    qreal m_blur = 0;
    QMetaObject::Connection m_windowWidth, m_windowHeight;
};

} // namespace vesk
