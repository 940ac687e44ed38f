#pragma once

// Shared by the development server's tests: a server in process on a free
// port, and short ways to read answers.

#include "devserver/dev_server.h"
#include "support/devserver_raw_client.h"

#include <boost/json.hpp>

#include <QTest>

#include <memory>

namespace json = boost::json;

inline std::unique_ptr<DevServer>
startDevServer(DevServer::Options options = DevServer::Options()) {
    options.port = 0;
    auto server = std::make_unique<DevServer>(options);
    if (!server->listen())
        qFatal("the development server did not start: %s", qPrintable(server->errorString()));
    return server;
}

inline DevServer::Options withDebugCommands(DevServer::Options options = DevServer::Options()) {
    options.debugCommands = true;
    return options;
}

// A connected client; signed in as the given account unless it is empty
// (then it is the built-in administrator of a loopback connection).
inline std::unique_ptr<DevServerRawClient>
connectClient(DevServer &server, const QString &user = {}, const QString &password = {}) {
    auto client = std::make_unique<DevServerRawClient>();
    if (!client->connectTo(server.port(), server.isTls()))
        qFatal("cannot connect to the development server");
    if (!user.isEmpty() && !client->authenticate(user, password))
        qFatal("cannot sign in as %s", qPrintable(user));
    return client;
}

inline QString textOf(const json::value *value) {
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

inline QString member(const json::object &object, const char *name) {
    return textOf(object.if_contains(name));
}

inline QString errorOf(const json::object &answer) {
    return member(answer, "error");
}

inline qint64 integer(const json::object &object, const char *name) {
    const json::value *value = object.if_contains(name);
    return value && value->is_number() ? value->to_number<qint64>() : -1;
}

inline double real(const json::object &object, const char *name) {
    const json::value *value = object.if_contains(name);
    return value && value->is_number() ? value->to_number<double>() : -1;
}

inline QStringList keysOf(const json::array &rows, const char *name = "key") {
    QStringList keys;
    for (const auto &row : rows)
        keys << member(row.as_object(), name);
    return keys;
}

inline json::value parsedJson(const char *text) {
    return json::parse(text);
}

// Reply lines of a text command without their markers, and whether any was an error.
inline QStringList texts(const QStringList &lines) {
    QStringList result;
    for (const QString &line : lines)
        result << line.mid(1);
    return result;
}

inline bool hasErrorLine(const QStringList &lines) {
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('-')))
            return true;
    }
    return false;
}

Q_DECLARE_METATYPE(json::value)
Q_DECLARE_METATYPE(json::object)
