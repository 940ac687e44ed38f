#pragma once

#include "protocol/pending.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

namespace vesk {

// One yes/no question put to the user in a modal dialog. The first answer
// counts; a question that goes away unanswered (its window closed, its dialog
// dismissed) answers no.
class Question : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Questions are asked from C++.")
    // "confirm" or "trust": which dialog shows it.
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    // The certificate fingerprint of a trust question.
    Q_PROPERTY(QString fingerprint READ fingerprint CONSTANT)
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)

public:
    struct Text {
        QString kind;
        QString title;
        QString message;
        QString confirmLabel;
        QString fingerprint;
    };

    Question(Text text, QObject *parent);
    ~Question() override;

    Q_INVOKABLE void answer(bool yes);
    // The dialog showing the question is gone: the question may go too.
    Q_INVOKABLE void release();

    QString kind() const { return m_text.kind; }
    QString title() const { return m_text.title; }
    QString message() const { return m_text.message; }
    QString confirmLabel() const { return m_text.confirmLabel; }
    QString fingerprint() const { return m_text.fingerprint; }
    bool answered() const { return m_answered; }
    Pending<bool> result() const { return m_result; }

signals:
    void answeredChanged();

private:
    Text m_text;
    Pending<bool> m_result;
    bool m_answered = false;
};

// The item of a window that opens the dialogs of questions (the window's view
// reacts to asked()).
class DialogHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DialogHost(QQuickItem *parent = nullptr);
    ~DialogHost() override;

    static DialogHost *forWindow(QQuickWindow *window);

    // Opens the question in the window of the view and waits for the answer;
    // no when the view has no window or no host.
    static QCoro::Task<bool> ask(QPointer<QObject> context, Question::Text text);

    // The questions waiting for an answer.
    Q_INVOKABLE int openQuestions() const;

signals:
    void asked(vesk::Question *question);

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
};

// Asks before a destructive step: yes only when the red confirming button was
// pressed; tapping beside the dialog or Escape is no.
QCoro::Task<bool> confirm(QPointer<QObject> context, QString confirmLabel, QString message,
                          QString title);

} // namespace vesk
