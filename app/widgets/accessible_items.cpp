#include "widgets/accessible_items.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>

#include <utility>

namespace vesk {

namespace {

constexpr QChar bullet(0x2022);

// An input whose echo mode is anything but Normal shows something else than
// what was typed.
bool hidesText(const QObject *object) {
    if (!object)
        return false;
    const QVariant mode = object->property("echoMode");
    return mode.isValid() && mode.toInt() != 0;
}

// The interface Qt Quick made for an item, with the states and texts it
// gets wrong put right. Everything else goes to Qt Quick's interface, which
// this one owns.
class ItemInterface final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    explicit ItemInterface(QAccessibleInterface *inner)
        : m_inner(inner), m_innerId(QAccessible::uniqueId(inner)), m_object(inner->object()) {
        // The screen reader keeps what it was told; tell it when the item
        // is enabled or disabled.
        if (auto *item = qobject_cast<QQuickItem *>(inner->object())) {
            QPointer<QQuickItem> watched(item);
            m_enabledWatch = QObject::connect(item, &QQuickItem::enabledChanged, item, [watched] {
                if (!watched)
                    return;
                QAccessible::State changed;
                changed.disabled = true;
                QAccessibleStateChangeEvent event(watched.data(), changed);
                QAccessible::updateAccessibility(&event);
            });
        }
    }
    ~ItemInterface() override {
        QObject::disconnect(m_enabledWatch);
        QAccessible::deleteAccessibleInterface(m_innerId);
    }

    bool isValid() const override { return m_inner->isValid(); }
    // Asked while the accessibility cache is torn down at exit, when the
    // inner interface may be gone already: answered without touching it.
    QObject *object() const override { return m_object.data(); }
    QWindow *window() const override { return m_inner->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return m_inner->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_inner->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_inner->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_inner->parent(); }
    QAccessibleInterface *child(int index) const override { return m_inner->child(index); }
    int childCount() const override { return m_inner->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return m_inner->indexOfChild(child);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value && hidden())
            return hiddenText(characterCount());
        const QString text = m_inner->text(kind);
        // Qt Quick empties the name of a hidden input; the caption it was
        // named by (its accessibleName property) tells nothing of what was
        // typed.
        if (kind == QAccessible::Name && text.isEmpty() && hidden())
            return object()->property("accessibleName").toString();
        return text;
    }
    void setText(QAccessible::Text kind, const QString &text) override {
        m_inner->setText(kind, text);
    }
    QRect rect() const override { return m_inner->rect(); }
    QAccessible::Role role() const override { return m_inner->role(); }
    QAccessible::State state() const override {
        QAccessible::State state = m_inner->state();
        if (const auto *item = qobject_cast<QQuickItem *>(object()); item && !item->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        if (hidden())
            state.passwordEdit = true;
        return state;
    }
    QColor foregroundColor() const override { return m_inner->foregroundColor(); }
    QColor backgroundColor() const override { return m_inner->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return inner() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
        return m_inner->interface_cast(type);
    }

    // The text, for inputs that show it; bullets for those that hide it.
    void selection(int index, int *start, int *end) const override {
        inner()->selection(index, start, end);
    }
    int selectionCount() const override { return inner()->selectionCount(); }
    void addSelection(int start, int end) override { inner()->addSelection(start, end); }
    void removeSelection(int index) override { inner()->removeSelection(index); }
    void setSelection(int index, int start, int end) override {
        inner()->setSelection(index, start, end);
    }
    int cursorPosition() const override { return inner()->cursorPosition(); }
    void setCursorPosition(int position) override { inner()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        if (hidden())
            return hiddenText(characterCount()).mid(start, end - start);
        return inner()->text(start, end);
    }
    // A hidden text is one word of bullets: the default boundaries over
    // text(start, end) give nothing else away.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                             int *end) const override {
        if (hidden())
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        return inner()->textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                            int *end) const override {
        if (hidden())
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        return inner()->textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                         int *end) const override {
        if (hidden())
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        return inner()->textAtOffset(offset, boundary, start, end);
    }
    int characterCount() const override { return inner() ? inner()->characterCount() : 0; }
    QRect characterRect(int offset) const override { return inner()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return inner()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { inner()->scrollToSubstring(start, end); }
    QString attributes(int offset, int *start, int *end) const override {
        return inner()->attributes(offset, start, end);
    }

private:
    QAccessibleTextInterface *inner() const { return m_inner->textInterface(); }
    bool hidden() const { return hidesText(object()); }

    QAccessibleInterface *m_inner;
    QAccessible::Id m_innerId;
    QPointer<QObject> m_object;
    QMetaObject::Connection m_enabledWatch;
};

// Set while Qt Quick builds the interface that ItemInterface wraps.
thread_local bool buildingInner = false;

QAccessibleInterface *itemFactory(const QString &className, QObject *object) {
    // Asked first with the most derived class of the object, before Qt
    // Quick's own factory is asked with "QQuickItem".
    if (buildingInner || !object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (!qobject_cast<QQuickItem *>(object))
        return nullptr;
    buildingInner = true;
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    buildingInner = false;
    return inner ? new ItemInterface(inner) : nullptr;
}

// The handler that was there before ours: the events go on to it, or to
// the platform when there was none.
QAccessible::UpdateHandler nextHandler = nullptr;

void forward(QAccessibleEvent *event);

// Text events of a hidden input carry bullets instead of what was typed.
void filterUpdate(QAccessibleEvent *event) {
    if (!hidesText(event->object())) {
        forward(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent hidden(event->object(), inserted->changePosition(),
                                          hiddenText(inserted->textInserted().size()));
        forward(&hidden);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent hidden(event->object(), removed->changePosition(),
                                          hiddenText(removed->textRemoved().size()));
        forward(&hidden);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent hidden(event->object(), updated->changePosition(),
                                          hiddenText(updated->textRemoved().size()),
                                          hiddenText(updated->textInserted().size()));
        forward(&hidden);
        return;
    }
    case QAccessible::ValueChanged: {
        const auto *changed = static_cast<QAccessibleValueChangeEvent *>(event);
        const QVariant value = changed->value();
        if (value.typeId() == QMetaType::QString) {
            QAccessibleValueChangeEvent hidden(event->object(),
                                               hiddenText(value.toString().size()));
            forward(&hidden);
            return;
        }
        forward(event);
        return;
    }
    default:
        forward(event);
        return;
    }
}

void forward(QAccessibleEvent *event) {
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // Without a handler of its own, Qt hands the event to the platform.
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}

} // namespace

QString hiddenText(qsizetype length) {
    return QString(length, bullet);
}

void installAccessibleItems() {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(itemFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(filterUpdate);
    if (current != filterUpdate)
        nextHandler = current;
}

QAccessible::UpdateHandler setAccessibleEventSink(QAccessible::UpdateHandler sink) {
    return std::exchange(nextHandler, sink);
}

void announce(QQuickItem *item) {
    if (!item)
        return;
    QAccessibleEvent shown(item, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(item, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void Accessibility::announce(QQuickItem *item) const {
    vesk::announce(item);
}

} // namespace vesk
