#pragma once

#include "screens/connect/saved_connection_list.h"
#include "screens/vesk_studio_app_state.h"
#include "state/saved_connections.h"
#include "state/tone.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vesk {

// The state of the connect screen: the form, its validation and advice, the
// remembered connections, and the connection attempt. The view declares it
// (ConnectScreenState { app: ... }) inside itself, so the trust question opens
// over that view.
class ConnectScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::VeskStudioAppState *app READ app WRITE setApp NOTIFY appChanged)

    // The four inputs, as typed.
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString user READ user WRITE setUser NOTIFY userChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

    Q_PROPERTY(bool tls READ tls NOTIFY tlsChanged)
    Q_PROPERTY(bool tlsTouched READ tlsTouched NOTIFY tlsTouchedChanged)
    Q_PROPERTY(bool remember READ remember NOTIFY rememberChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool showPassword READ showPassword NOTIFY showPasswordChanged)
    Q_PROPERTY(bool remote READ remote NOTIFY remoteChanged)

    // The failure of the last attempt, and the validation texts; "" for none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString hostError READ hostError NOTIFY hostErrorChanged)
    Q_PROPERTY(QString portError READ portError NOTIFY portErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    // The lost-connection notice, shown only while no error of our own is.
    Q_PROPERTY(QString notice READ visibleNotice NOTIFY noticeChanged)

    // The remembered connections as chips: label, host, port, user, tls, local.
    Q_PROPERTY(vesk::SavedConnectionList *saved READ saved CONSTANT)

    // Advice that follows the form.
    Q_PROPERTY(QString passwordHint READ passwordHint NOTIFY passwordHintChanged)
    Q_PROPERTY(QString passwordToggleTip READ passwordToggleTip NOTIFY passwordToggleTipChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString hintIcon READ hintIcon NOTIFY hintIconChanged)
    Q_PROPERTY(int hintTone READ hintToneNumber NOTIFY hintToneChanged)
    Q_PROPERTY(QString encryptionText READ encryptionText NOTIFY encryptionTextChanged)
    Q_PROPERTY(QString encryptionIcon READ encryptionIcon NOTIFY encryptionIconChanged)
    Q_PROPERTY(int encryptionTone READ encryptionToneNumber NOTIFY encryptionToneChanged)

public:
    static constexpr int defaultPort = 2911;

    explicit ConnectScreenState(QObject *parent = nullptr);

    // The connection attempt (the Connect button, Enter in any input).
    Q_INVOKABLE void submit();
    // Copies the index-th remembered connection into the form.
    Q_INVOKABLE void fill(int index);
    // Forgets the index-th remembered connection and its pinned certificate.
    Q_INVOKABLE void forget(int index);
    // The user flipped the encryption switch.
    Q_INVOKABLE void setTlsByUser(bool on);
    Q_INVOKABLE void toggleRemember();
    Q_INVOKABLE void toggleShowPassword();

    // The attempt itself, awaitable (submit() starts it and returns).
    QCoro::Task<void> connectTask();

    VeskStudioAppState *app() const { return m_app; }
    void setApp(VeskStudioAppState *app);

    QString host() const { return m_host; }
    QString port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    void setHost(const QString &host);
    void setPort(const QString &port);
    void setUser(const QString &user);
    void setPassword(const QString &password);

    bool tls() const { return m_tls; }
    bool tlsTouched() const { return m_tlsTouched; }
    bool remember() const { return m_remember; }
    bool busy() const { return m_busy; }
    bool showPassword() const { return m_showPassword; }
    bool remote() const;

    QString error() const { return m_error.value_or(QString()); }
    QString hostError() const { return m_hostError.value_or(QString()); }
    QString portError() const { return m_portError.value_or(QString()); }
    QString passwordError() const { return m_passwordError.value_or(QString()); }
    QString visibleNotice() const;

    SavedConnectionList *saved() const { return m_savedList; }
    const QList<SavedConnection> &savedConnections() const { return m_saved; }

    QString passwordHint() const;
    QString passwordToggleTip() const;
    QString hintText() const;
    QString hintIcon() const;
    // Take care (another computer) or plain (this one).
    Tone hintTone() const;
    int hintToneNumber() const { return int(hintTone()); }
    QString encryptionText() const;
    QString encryptionIcon() const;
    Tone encryptionTone() const;
    int encryptionToneNumber() const { return int(encryptionTone()); }

    // The port as typed, read as a number in 1..65535, or none.
    static std::optional<int> parsePort(const QString &text);

signals:
    void appChanged();
    // One signal a property, so that a keystroke in one input re-evaluates
    // only what shows that input and what follows from it.
    void hostChanged();
    void portChanged();
    void userChanged();
    void passwordChanged();
    void tlsChanged();
    void tlsTouchedChanged();
    void rememberChanged();
    void busyChanged();
    void showPasswordChanged();
    void remoteChanged();
    void errorChanged();
    void hostErrorChanged();
    void portErrorChanged();
    void passwordErrorChanged();
    void noticeChanged();
    void passwordHintChanged();
    void passwordToggleTipChanged();
    void hintTextChanged();
    void hintIconChanged();
    void hintToneChanged();
    void encryptionTextChanged();
    void encryptionIconChanged();
    void encryptionToneChanged();
    void savedChanged();
    // The password input should take the focus (after a chip filled the form).
    void passwordFocusRequested();

private:
    // What the view reads, as last announced.
    struct Shown {
        QString host;
        QString port;
        QString user;
        QString password;
        bool tls;
        bool tlsTouched;
        bool remember;
        bool busy;
        bool showPassword;
        bool remote;
        QString error;
        QString hostError;
        QString portError;
        QString passwordError;
        QString notice;
        QString passwordHint;
        QString passwordToggleTip;
        QString hintText;
        QString hintIcon;
        int hintTone;
        QString encryptionText;
        QString encryptionIcon;
        int encryptionTone;
    };
    Shown current() const;
    // Emits the signal of every property whose value moved since the last
    // announcement.
    void announce();
    void fillFrom(const SavedConnection &connection);
    void forgetConnection(const SavedConnection &connection);
    void loadSaved();

    QPointer<VeskStudioAppState> m_app;
    QString m_host = QStringLiteral("localhost");
    QString m_port = QString::number(defaultPort);
    QString m_user = QStringLiteral("vesk");
    QString m_password;
    QList<SavedConnection> m_saved;
    SavedConnectionList *m_savedList;
    Shown m_shown;
    bool m_remember = true;
    bool m_tls = false;
    bool m_tlsTouched = false;
    bool m_busy = false;
    bool m_showPassword = false;
    std::optional<QString> m_error;
    std::optional<QString> m_hostError;
    std::optional<QString> m_portError;
    std::optional<QString> m_passwordError;
};

} // namespace vesk
