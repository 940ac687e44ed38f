/*
 * Turns mouse and key input over the console's list view into selections in a ConsoleOutput. hitAt
 * maps a point to a row and character: it finds the nearest visible delegate that carries a row
 * property, then asks that delegate's text item where the point falls. A press sets the anchor,
 * moves and the release extend the focus to the pointer, and a timer keeps scrolling the view
 * while a drag is held beyond its top or bottom edge. The keys handle copy, select all and Escape.
 */
#include "screens/console/console_selector.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk {

namespace {

// How far beyond an edge the pointer is, scaled to a scroll step per tick.
constexpr int scrollTickMs = 16;
// For example, 20 px past an edge scrolls 7 px per 16 ms tick.
constexpr double scrollPerPixel = 0.35;

// Above the text gives offset 0 and below it gives the full length; in between, positionAt is
// asked with x clamped to the text's width.
int offsetIn(QQuickItem *text, QPointF inText) {
    if (!text)
        return 0;
    const int length = text->property("length").toInt();
    if (inText.y() < 0)
        return 0;
    if (inText.y() >= text->height())
        return length;
    int position = 0;
    QMetaObject::invokeMethod(text, "positionAt", Q_RETURN_ARG(int, position),
                              Q_ARG(qreal, std::clamp<qreal>(inText.x(), 0, text->width())),
                              Q_ARG(qreal, inText.y()));
    return position;
}

} // namespace

ConsoleSelector::ConsoleSelector(QQuickItem *parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::IBeamCursor);
    setFlag(ItemIsFocusScope, false);
    // Auto-scroll ticks every 16 ms while the timer runs.
    m_scroller.setInterval(scrollTickMs);
    connect(&m_scroller, &QTimer::timeout, this, &ConsoleSelector::autoScroll);
}

void ConsoleSelector::setView(QQuickItem *view) {
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

void ConsoleSelector::setOutput(ConsoleOutput *output) {
    if (m_output == output)
        return;
    m_output = output;
    emit outputChanged();
}

std::optional<ConsoleSelector::Hit> ConsoleSelector::hitAt(QPointF point) const {
    if (!m_view)
        return std::nullopt;
    auto *content = m_view->property("contentItem").value<QQuickItem *>();
    if (!content)
        return std::nullopt;
    // Beyond the edges the pointer still selects, in the rows at the edge.
    const QPointF clampedPoint(point.x(), std::clamp<qreal>(point.y(), 0, height() - 1));
    // The clamped point is mapped into the view's content item, where the delegates live.
    const QPointF inContent = mapToItem(content, clampedPoint);

    QQuickItem *best = nullptr;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    // Only visible children that carry a "row" property count as rows; all other children are
    // skipped.
    for (QQuickItem *row : content->childItems()) {
        if (!row->isVisible() || !row->property("row").isValid())
            continue;
        const qreal top = row->y();
        const qreal bottom = top + row->height();
        // The distance is 0 inside a row and otherwise the gap to its nearer edge. On a tie, the
        // earlier child wins because the test is a strict <.
        const qreal distance = inContent.y() < top       ? top - inContent.y()
                               : inContent.y() >= bottom ? inContent.y() - bottom + 1
                                                         : 0;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = row;
        }
    }
    if (!best)
        return std::nullopt;
    const int row = best->property("row").toInt();
    auto *text = best->property("textItem").value<QQuickItem *>();
    const QPointF inRow = content->mapToItem(best, inContent);
    // A point above the chosen row maps to its start and a point below maps to its end, so the
    // gaps between rows land on row edges.
    if (inRow.y() < 0)
        return Hit{row, 0};
    if (inRow.y() >= best->height())
        return Hit{row, text ? text->property("length").toInt() : 0};
    // Without a text item the point is mapped into the row itself, and offsetIn then returns 0.
    return Hit{row, offsetIn(text, content->mapToItem(text ? text : best, inContent))};
}

void ConsoleSelector::mousePressEvent(QMouseEvent *event) {
    // Taking focus here lets the later copy, select-all and Escape keys reach this item.
    forceActiveFocus(Qt::MouseFocusReason);
    m_lastPoint = event->position();
    m_anchor = hitAt(event->position());
    if (m_output) {
        if (m_anchor)
            m_output->select(m_anchor->row, m_anchor->offset, m_anchor->row, m_anchor->offset);
        else
            m_output->clearSelection();
    }
    event->accept();
}

void ConsoleSelector::mouseMoveEvent(QMouseEvent *event) {
    extendTo(event->position());
    // Leaving the view above or below starts auto-scroll, and coming back inside stops it.
    const bool outside = event->position().y() < 0 || event->position().y() >= height();
    if (outside && !m_scroller.isActive())
        m_scroller.start();
    else if (!outside)
        m_scroller.stop();
    event->accept();
}

void ConsoleSelector::mouseReleaseEvent(QMouseEvent *event) {
    // Auto-scroll stops before the final extend, so no tick moves the focus after the release.
    m_scroller.stop();
    extendTo(event->position());
    event->accept();
}

void ConsoleSelector::mouseDoubleClickEvent(QMouseEvent *event) {
    // A double click takes the whole row: a reply line, or the command.
    const std::optional<Hit> hit = hitAt(event->position());
    if (hit && m_output) {
        const int length = int(m_output->selectableText(hit->row).size());
        // The anchor moves to the row's start, so a drag after a double click extends from there.
        m_anchor = Hit{hit->row, 0};
        m_output->select(hit->row, 0, hit->row, length);
    }
    event->accept();
}

void ConsoleSelector::extendTo(QPointF point) {
    m_lastPoint = point;
    // Without an anchor, as after select-all or a press that hit no row, moves change nothing.
    if (!m_anchor || !m_output)
        return;
    if (const std::optional<Hit> focus = hitAt(point))
        m_output->select(m_anchor->row, m_anchor->offset, focus->row, focus->offset);
}

void ConsoleSelector::autoScroll() {
    // Auto-scroll also stops once the left button is no longer held, even if no release reached
    // this item.
    if (!m_view || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_scroller.stop();
        return;
    }
    const qreal y = m_lastPoint.y();
    // The overshoot is negative above the view and positive below it: y = -10 scrolls up by 3.5
    // px.
    const qreal beyond = y < 0 ? y : y >= height() ? y - height() + 1 : 0;
    if (beyond == 0) {
        m_scroller.stop();
        return;
    }
    const qreal contentHeight = m_view->property("contentHeight").toReal();
    const qreal originY = m_view->property("originY").toReal();
    // Scrolling is bounded between the top (origin minus top margin) and the last contentY that
    // still fills the view, which never lies above the top.
    const qreal top = originY - m_view->property("topMargin").toReal();
    const qreal bottom =
        std::max(top, originY + contentHeight + m_view->property("bottomMargin").toReal() -
                          m_view->height());
    const qreal current = m_view->property("contentY").toReal();
    const qreal next = std::clamp(current + beyond * scrollPerPixel, top, bottom);
    if (next != current)
        m_view->setProperty("contentY", next);
    // The selection is extended again so it follows the rows that just scrolled under the pointer.
    extendTo(m_lastPoint);
}

void ConsoleSelector::keyPressEvent(QKeyEvent *event) {
    if (!m_output) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        m_output->copySelection();
    } else if (event->matches(QKeySequence::SelectAll)) {
        // Select all drops the anchor, so a following move cannot extend from an old press.
        m_anchor.reset();
        m_output->selectAll();
    } else if (event->key() == Qt::Key_Escape && m_output->hasSelection()) {
        m_output->clearSelection();
    } else {
        // Keys that are not handled are ignored, so they reach the items further up.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace vesk
