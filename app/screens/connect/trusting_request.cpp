/*
 * Builds a ConnectRequest whose trust callback asks over the given context and names the server by
 * a label made once from host and port.
 */
#include "screens/connect/trusting_request.h"

#include "protocol/addresses.h"
#include "widgets/trust_dialog.h"

namespace vesk {

ConnectRequest trustingRequest(QPointer<QObject> context, QString host, int port, QString user,
                               QString password, bool tls) {
    // The label is taken here, before host is moved into the request below, so it never reads a
    // moved-from string.
    const QString label = serverLabel(host, port);
    return {std::move(host),
            port,
            std::move(user),
            std::move(password),
            tls,
            [context = std::move(context), label](const QString &fingerprint) {
                return askTrust(context, label, fingerprint);
            }};
}

} // namespace vesk
