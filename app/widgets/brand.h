#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace vesk {

// Paints the brand mark, a database cylinder with the product's initial, on a
// 100 by 100 design grid scaled to the shorter side of the area and centred.
class VeskMarkPainter {
public:
    explicit VeskMarkPainter(bool glow) : m_glow(glow) {}

    // The item being painted: its size, its device pixel ratio and the size of
    // one design unit in logical pixels.
    struct Canvas {
        QSizeF size;
        qreal pixelRatio;
        qreal unit;
    };

    // The square that the 100-unit grid occupies in an area of this size.
    static QRectF gridArea(const QSizeF &size);
    // Whether a painter replacing `previous` must paint again.
    bool shouldRepaint(const VeskMarkPainter &previous) const { return previous.m_glow != m_glow; }

    // Paints into an area of `size` logical pixels at the device pixel ratio.
    void paint(QPainter &painter, const QSizeF &size, qreal pixelRatio) const;

private:
    void paintGlow(QPainter &painter, const Canvas &canvas) const;
    void paintCylinder(QPainter &painter, const Canvas &canvas) const;
    void paintLetter(QPainter &painter, const Canvas &canvas) const;

    bool m_glow;
};

// The brand mark as a view: VeskMark { width: 76; height: 76; glow: true }.
class VeskMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY glowChanged)
public:
    explicit VeskMark(QQuickItem *parent = nullptr);

    bool glow() const { return m_glow; }
    void setGlow(bool glow);
    void paint(QPainter *painter) override;

signals:
    void glowChanged();

private:
    bool m_glow = false;
};

} // namespace vesk
