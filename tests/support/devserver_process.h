#pragma once

// Runs vazari-devserver as a child process on a free port, for tests that
// want a server in another process (to kill it, to read its log, to test the
// executable itself).
//
// The test needs the executable's path at compile time. In its CMakeLists.txt:
//
//     target_compile_definitions(my_test PRIVATE
//         VAZARI_DEVSERVER_PATH="$<TARGET_FILE:vazari-devserver>")
//     add_dependencies(my_test vazari-devserver)
//     target_include_directories(my_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
//
// then:
//
//     DevServerProcess server({"--auth", "--debug-commands"});
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     ... connect to 127.0.0.1:server.port() ...
//
// The server is killed when the object goes.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

#ifndef VAZARI_DEVSERVER_PATH
#error "Define VAZARI_DEVSERVER_PATH to the path of vazari-devserver (see the comment above)."
#endif

class DevServerProcess {
public:
    explicit DevServerProcess(QStringList arguments = {}) : m_arguments(std::move(arguments)) {}
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;
    ~DevServerProcess() { stop(); }

    static QString executable() { return QStringLiteral(VAZARI_DEVSERVER_PATH); }

    // Starts the server with --port 0 and the arguments, and waits for its
    // "vazari-devserver listening on HOST:PORT" line.
    bool start(int timeoutMs = 10000) {
        m_process.setProgram(executable());
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                               m_arguments);
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs)) {
            m_error =
                QStringLiteral("cannot start %1: %2").arg(executable(), m_process.errorString());
            return false;
        }
        static const QRegularExpression listening(
            QStringLiteral("^vazari-devserver listening on (.+):(\\d+)\\s*$"));
        QDeadlineTimer deadline(timeoutMs);
        QByteArray output;
        while (!deadline.hasExpired()) {
            if (!m_process.canReadLine() &&
                !m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine());
                const auto match = listening.match(line);
                if (match.hasMatch()) {
                    m_port = match.captured(2).toUShort();
                    return true;
                }
                output += line.toUtf8();
            }
        }
        m_error = QStringLiteral("vazari-devserver did not report its port. Output: %1 Errors: %2")
                      .arg(QString::fromUtf8(output),
                           QString::fromUtf8(m_process.readAllStandardError()));
        stop();
        return false;
    }

    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    QProcess &process() { return m_process; }

    // Everything the server wrote to standard error so far (its connection log).
    QByteArray standardError() {
        m_stderr += m_process.readAllStandardError();
        return m_stderr;
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QStringList m_arguments;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QByteArray m_stderr;
}; // A development server with the sample data in a child process of its own,
// started with the extra arguments; stops the test when it does not start.
inline std::unique_ptr<DevServerProcess> startDemoServerProcess(QStringList arguments = {}) {
    auto server = std::make_unique<DevServerProcess>(arguments << QStringLiteral("--demo"));
    if (!server->start())
        qFatal("%s", qPrintable(server->errorString()));
    return server;
}
