#pragma once

#include <QColor>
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
class BackdropGlows : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
public:
    explicit BackdropGlows(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    qreal intensity() const { return m_intensity; }
    void setIntensity(qreal intensity);

signals:
    void intensityChanged();

private:
    qreal m_intensity = 1.0;
};

} // namespace vesk
