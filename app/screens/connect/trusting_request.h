#pragma once

#include "screens/vesk_studio_app_state.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace vesk {

// A request to connect whose trust question, asked when a TLS server shows a
// certificate met for the first time, opens over `context` (the connect form,
// the account panel) and names the server "{host}:{port}". A context that went
// away answers no.
ConnectRequest trustingRequest(QPointer<QObject> context, QString host, int port, QString user,
                               QString password, bool tls);

} // namespace vesk
