#pragma once

#include "widgets/dialog_host.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace vesk {

// A question answered with a line of text: the "New workspace" dialog and the
// password asked before switching to a remote server. It is a Question, so
// the theme's dialog frame shows it and any way of closing it other than the
// confirming button (Cancel, Escape, the view going away) answers nothing.
class TextPrompt : public Question {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Prompts are asked from C++.")
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    // The field hides what is typed.
    Q_PROPERTY(bool secret READ secret CONSTANT)

public:
    struct Text {
        QString title;
        QString message;
        QString confirmLabel;
        QString hint;
        QString icon;
        bool secret = false;
    };

    TextPrompt(Text text, QObject *parent);

    // The confirming button, or Enter in the field: answers with the text,
    // which may be empty.
    Q_INVOKABLE void submit(const QString &text);

    QString hint() const { return m_hint; }
    QString icon() const { return m_icon; }
    bool secret() const { return m_secret; }
    QString typed() const { return m_typed; }

private:
    QString m_hint;
    QString m_icon;
    bool m_secret;
    QString m_typed;
};

// Asks a prompt owned by `owner` (the state of the view that opens its
// dialog when `asked` is called) and waits for the answer: the typed text, or
// nothing when it was cancelled or the owner went away. Prompts stay until
// their owner goes, so a dialog that is still fading out never loses its
// question.
QCoro::Task<std::optional<QString>> askText(QObject *owner, TextPrompt::Text text,
                                            std::function<void(TextPrompt *)> asked);

} // namespace vesk
