#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The place at the bottom of a window where transient messages appear. At most
// one message is shown: a new one replaces the current one at once. Messages
// dismiss themselves, an error after 6 seconds and anything else after 3.
class MessageHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool error READ error NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Raised for every message, so the view can replay its entrance.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    // How long the current message stays, in milliseconds.
    Q_PROPERTY(int duration READ duration NOTIFY changed)

public:
    static constexpr int messageMs = 3000;
    static constexpr int errorMs = 6000;

    explicit MessageHost(QQuickItem *parent = nullptr);
    ~MessageHost() override;

    // The host of a window, or nullptr.
    static MessageHost *forWindow(QQuickWindow *window);

    Q_INVOKABLE void show(const QString &text, bool error = false);
    Q_INVOKABLE void dismiss();

    QString text() const { return m_text; }
    bool error() const { return m_error; }
    bool shown() const { return m_shown; }
    int serial() const { return m_serial; }
    int duration() const { return m_timer.interval(); }

signals:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QString m_text;
    bool m_error = false;
    bool m_shown = false;
    int m_serial = 0;
    QTimer m_timer;
};

// Shows a message in the window of the view; nothing when the window has no
// message host.
void showMessage(QObject *context, const QString &text, bool error = false);

} // namespace vesk
