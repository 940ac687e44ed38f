/*
 * Keeps one transient message per window. Each host registers itself with the window of the scene
 * it is placed in, and leaves the registry when destroyed. show replaces the message and restarts
 * a single-shot timer whose timeout calls dismiss. showMessage finds the host through the
 * context's window.
 */
#include "widgets/message_host.h"

#include "widgets/view_context.h"
#include "widgets/window_registry.h"

#include <QQuickWindow>

namespace vesk {

using Hosts = WindowRegistry<MessageHost>;

MessageHost::MessageHost(QQuickItem *parent) : QQuickItem(parent) {
    m_timer.setSingleShot(true);
    // Before any message, duration reads the plain message time; start(ms) then sets the interval
    // for each message.
    m_timer.setInterval(messageMs);
    connect(&m_timer, &QTimer::timeout, this, &MessageHost::dismiss);
}

MessageHost::~MessageHost() {
    Hosts::remove(this);
}

MessageHost *MessageHost::forWindow(QQuickWindow *window) {
    return Hosts::of(window);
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
    // A repeated dismiss, or a timeout after a manual dismiss, emits nothing.
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

void MessageHost::itemChange(ItemChange change, const ItemChangeData &data) {
    if (change == ItemSceneChange) {
        Hosts::place(this, data.window);
    }
    QQuickItem::itemChange(change, data);
}

void showMessage(QObject *context, const QString &text, bool error) {
    if (auto *host = MessageHost::forWindow(windowOf(context)))
        host->show(text, error);
}

} // namespace vesk
