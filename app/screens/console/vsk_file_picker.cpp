#include "screens/console/vsk_file_picker.h"

#include "protocol/vesk_exception.h"
#include "widgets/view_context.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringDecoder>

namespace vesk {

VskFilePicker vskFilePicker = pickVskFile;

namespace {

// Where the platform has no file dialog of its own, Qt Quick draws one, and
// that one needs the folder model. Without it, opening the dialog would
// crash (Qt 6.4), so the picker refuses instead.
bool drawnDialogAvailable(QQmlEngine *engine) {
    static std::optional<bool> available;
    if (!available) {
        QQmlComponent probe(engine);
        probe.setData("import QtQml\nimport Qt.labs.folderlistmodel\nQtObject {}\n", QUrl());
        available = probe.isReady();
    }
    return *available;
}

} // namespace

VskFile readVskFile(const QString &path) {
    VskFile file;
    file.name = QFileInfo(path).fileName();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        file.problem = QStringLiteral("the file cannot be read (%1), so nothing was sent.")
                           .arg(source.errorString());
        return file;
    }
    // Read one byte past the limit: a file that grows while it is read is
    // caught as well as one that was large from the start.
    const QByteArray bytes = source.read(vskFileLimit + 1);
    if (bytes.size() > vskFileLimit) {
        file.problem = QStringLiteral("the file is larger than %1 MB, so nothing was sent.")
                           .arg(vskFileLimit / (1024 * 1024));
        return file;
    }
    if (source.error() != QFileDevice::NoError) {
        file.problem = QStringLiteral("the file cannot be read (%1), so nothing was sent.")
                           .arg(source.errorString());
        return file;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        file.problem = QStringLiteral("the file is not UTF-8 text, so nothing was sent.");
        return file;
    }
    file.content = std::move(text);
    return file;
}

QCoro::Task<std::optional<VskFile>> pickVskFile(QPointer<QObject> context) {
    QQuickWindow *window = windowOf(context.data());
    QQmlEngine *engine = context ? qmlEngine(context.data()) : nullptr;
    if (!engine)
        if (QQuickItem *item = itemOf(context.data()))
            engine = qmlEngine(item);
    if (!window || !engine)
        throw VeskException(QStringLiteral("The file dialog cannot be opened here."));
    if (!drawnDialogAvailable(engine))
        throw VeskException(QStringLiteral(
            "The file dialog cannot be opened: the Qt module Qt.labs.folderlistmodel is missing."));

    QQmlComponent component(engine);
    component.setData("import Vesk.App\nConsoleFileDialog {}\n", QUrl());
    // The answer lives with the view: when the view goes, the dialog goes
    // with it and the wait ends with nothing.
    auto *answer = new VskFileDialogAnswer(context.data());
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("answer"), QVariant::fromValue<QObject *>(answer)},
         {QStringLiteral("parentWindow"), QVariant::fromValue<QWindow *>(window)}});
    if (!dialog) {
        delete answer;
        throw VeskException(QStringLiteral("The file dialog cannot be opened: %1")
                                .arg(component.errorString().trimmed()));
    }
    dialog->setParent(answer);
    QMetaObject::invokeMethod(dialog, "open");

    const Pending<std::optional<QUrl>> result = answer->result();
    QPointer<VskFileDialogAnswer> guard(answer);
    const std::optional<QUrl> chosen = co_await result;
    if (guard)
        guard->deleteLater();
    if (!chosen || chosen->isEmpty() || !context)
        co_return std::nullopt;
    co_return readVskFile(chosen->toLocalFile());
}

} // namespace vesk
