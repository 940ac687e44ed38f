#pragma once

#include <QString>
#include <exception>

namespace vesk {

// The one error type that carries a message meant for the user. Every failure
// that reaches a screen, the command line or a log-free error notice is one.
class VeskException : public std::exception {
public:
    explicit VeskException(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The failure of a request made with no open connection.
inline QString notConnectedMessage() {
    return QStringLiteral("Not connected.");
}
inline VeskException notConnected() {
    return VeskException(notConnectedMessage());
}

} // namespace vesk
