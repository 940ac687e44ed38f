#pragma once

#include "protocol/vesk_client.h"

namespace vesk::cli {

// The trust question for a TLS server met for the first time with a
// certificate this computer cannot verify. On a terminal it shows the server
// and the fingerprint and asks "Trust this server? [y/N]"; without one the
// answer is no unless trustNew is set. A yes is stored in TrustedServers at
// once, where the desktop program finds it too.
VeskClient::TrustQuestion trustQuestion(const QString &host, int port, bool trustNew);

} // namespace vesk::cli
