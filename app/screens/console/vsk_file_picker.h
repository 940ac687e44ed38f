#pragma once

#include "protocol/pending.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vesk {

// A script file the user chose: its name without the folder, and either its
// text or why it cannot be run (then `problem` is a sentence and nothing of
// the file may be sent).
struct VskFile {
    QString name;
    QString content;
    QString problem;

    bool readable() const { return problem.isEmpty(); }
};

// Larger files are refused before they are read: a script is a few megabytes
// at most, and a mistaken pick of a disk image must not exhaust the memory.
inline constexpr qint64 vskFileLimit = 64ll * 1024 * 1024;

// Reads a file as UTF-8 text. A file that cannot be opened, is too large, or
// holds bytes that are not UTF-8 comes back with a problem and no content.
VskFile readVskFile(const QString &path);

// Opens the platform's file-open dialog ("VazaRI commands", *.vsk) over the
// window of `context` and reads the chosen file. Nothing when the user
// cancelled, or when the view went away while the dialog was open. Throws
// VeskException when no dialog can be opened there.
QCoro::Task<std::optional<VskFile>> pickVskFile(QPointer<QObject> context);

// What the console calls to get a script file; pickVskFile unless a test or
// the screenshot tour put something else here.
using VskFilePicker = std::function<QCoro::Task<std::optional<VskFile>>(QPointer<QObject>)>;
extern VskFilePicker vskFilePicker;

// Carries the outcome of the dialog out of QML: the dialog calls chosen() or
// cancelled() (or goes away, which counts as cancelled).
class VskFileDialogAnswer : public QObject {
    Q_OBJECT
public:
    explicit VskFileDialogAnswer(QObject *parent = nullptr) : QObject(parent) {}
    ~VskFileDialogAnswer() override { m_result.completeLater(std::nullopt); }

    Pending<std::optional<QUrl>> result() const { return m_result; }

public slots:
    void chosen(const QUrl &file) { m_result.completeLater(file); }
    void cancelled() { m_result.completeLater(std::nullopt); }

private:
    Pending<std::optional<QUrl>> m_result;
};

} // namespace vesk
