#pragma once

#include "screens/console/console_output.h"

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vesk {

// Lies over the console's output list and turns presses and drags into a
// selection that runs across rows (and so across entries): the rows of the
// list are the delegates on screen, each with a `row` and the text item
// (`textItem`, a TextEdit, or null) it selects in. Dragging past the top or
// bottom edge scrolls the list. While it has the focus, the copy shortcut
// copies the selection and the select-all shortcut selects the whole output.
class ConsoleSelector : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(vesk::ConsoleOutput *output READ output WRITE setOutput NOTIFY outputChanged)

public:
    explicit ConsoleSelector(QQuickItem *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    ConsoleOutput *output() const { return m_output; }
    void setOutput(ConsoleOutput *output);

    // The row and character under a point of this item, or none when the
    // list shows no row. Points above or below the list count as its first
    // or last row on screen.
    struct Hit {
        int row;
        int offset;
    };
    std::optional<Hit> hitAt(QPointF point) const;

signals:
    void viewChanged();
    void outputChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void extendTo(QPointF point);
    void autoScroll();

    QPointer<QQuickItem> m_view;
    QPointer<ConsoleOutput> m_output;
    std::optional<Hit> m_anchor;
    QPointF m_lastPoint;
    QTimer m_scroller;
};

} // namespace vesk
