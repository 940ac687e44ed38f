#pragma once

#include "protocol/vesk_client.h"
#include "protocol/vsk.h"

#include <QList>
#include <QString>

#include <optional>

namespace vesk::cli {

// Each command runs on an open client and returns the process exit code. A
// connection that ends underneath a command prints its message on standard
// error and gives exitConnection.

// Ordinary lines to standard output, error lines to standard error.
void printLines(const ExecResult &result);

QCoro::Task<int> execCommand(VeskClient &client, QString text);
QCoro::Task<int> apiCall(VeskClient &client, json::bj::object request);
// The statements were split before connecting; fileName names the script in
// the closing message.
QCoro::Task<int> runScript(VeskClient &client, QString fileName, QList<VskStatement> statements);
QCoro::Task<int> watchNotifications(VeskClient &client, std::optional<int> count);

} // namespace vesk::cli
