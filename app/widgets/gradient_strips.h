#pragma once

#include "state/row_list_model.h"

#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// One strip of a horizontal gradient: `offset` and `span` in pixels from the
// gradient's start, in one colour, the gradient's at the strip's middle.
struct GradientStrip {
    int index = 0;
    qreal offset = 0;
    qreal span = 0;
    QColor color;
    bool operator==(const GradientStrip &) const = default;
};

// A horizontal gradient over a text, cut into narrow vertical strips: the view
// draws the text once per strip, clipped to it, in the strip's colour. The
// text keeps the renderer's own glyphs, shaping and positions, and a strip is
// narrow enough that two side by side differ by a few levels of a channel.
// A shader effect over the text (the text drawn into a texture, a gradient
// texture, a pipeline of its own and the effects module) kept about 8 MiB for
// the rest of the run, for one headline on the connect screen.
class GradientStrips : public RowListModel<GradientStrip> {
    Q_OBJECT
    QML_ELEMENT
    // The gradient runs from 0 to `length` pixels; the strips reach to
    // `extent` (at least `length`), the last one in the gradient's end colour.
    Q_PROPERTY(qreal length READ length WRITE setLength NOTIFY shapeChanged)
    Q_PROPERTY(qreal extent READ extent WRITE setExtent NOTIFY shapeChanged)
    Q_PROPERTY(qreal stripWidth READ stripWidth WRITE setStripWidth NOTIFY shapeChanged)
    // The stops: colours and their positions (0 to 1, ascending), pairwise.
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY shapeChanged)
    Q_PROPERTY(QList<qreal> positions READ positions WRITE setPositions NOTIFY shapeChanged)
public:
    enum Role { OffsetRole = Qt::UserRole + 1, SpanRole, ColorRole };

    explicit GradientStrips(QObject *parent = nullptr);

    qreal length() const { return m_length; }
    qreal extent() const { return m_extent; }
    qreal stripWidth() const { return m_stripWidth; }
    QList<QColor> colors() const { return m_colors; }
    QList<qreal> positions() const { return m_positions; }
    void setLength(qreal length);
    void setExtent(qreal extent);
    void setStripWidth(qreal width);
    void setColors(const QList<QColor> &colors);
    void setPositions(const QList<qreal> &positions);

    // The gradient's colour at `t` (0 to 1): between two stops mixed
    // linearly, before the first and after the last the end's colour.
    // Stops without a position of their own are left out; none: transparent.
    static QColor colorAt(const QList<QColor> &colors, const QList<qreal> &positions, qreal t);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void shapeChanged();

protected:
    QString keyOf(const GradientStrip &strip) const override {
        return QString::number(strip.index);
    }
    QVariant roleData(const GradientStrip &strip, int role) const override;

private:
    template <typename T> void change(T &field, const T &value);
    void rebuild();

    qreal m_length = 0;
    qreal m_extent = 0;
    qreal m_stripWidth = 12;
    QList<QColor> m_colors;
    QList<qreal> m_positions;
};

} // namespace vesk
