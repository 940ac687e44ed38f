#include "widgets/message_host.h"

#include "widgets/view_context.h"

#include <QHash>
#include <QQuickWindow>

namespace vesk {

namespace {
QHash<QQuickWindow *, MessageHost *> &hosts() {
    static QHash<QQuickWindow *, MessageHost *> byWindow;
    return byWindow;
}
} // namespace

MessageHost::MessageHost(QQuickItem *parent) : QQuickItem(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(messageMs);
    connect(&m_timer, &QTimer::timeout, this, &MessageHost::dismiss);
}

MessageHost::~MessageHost() {
    if (m_window && hosts().value(m_window) == this)
        hosts().remove(m_window);
}

MessageHost *MessageHost::forWindow(QQuickWindow *window) {
    return window ? hosts().value(window) : nullptr;
}

void MessageHost::show(const QString &text, bool error) {
    m_text = text;
    m_error = error;
    m_shown = true;
    ++m_serial;
    m_timer.start(error ? errorMs : messageMs);
    emit changed();
}

void MessageHost::dismiss() {
    m_timer.stop();
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

void MessageHost::itemChange(ItemChange change, const ItemChangeData &data) {
    if (change == ItemSceneChange) {
        if (m_window && hosts().value(m_window) == this)
            hosts().remove(m_window);
        m_window = data.window;
        if (m_window)
            hosts().insert(m_window, this);
    }
    QQuickItem::itemChange(change, data);
}

void showMessage(QObject *context, const QString &text, bool error) {
    if (auto *host = MessageHost::forWindow(windowOf(context)))
        host->show(text, error);
}

} // namespace vesk
