#include "widgets/dialog_host.h"

#include "widgets/view_context.h"
#include "widgets/window_registry.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace vesk {

using Hosts = WindowRegistry<DialogHost>;

Question::Question(Text text, QObject *parent) : QObject(parent), m_text(std::move(text)) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

Question::~Question() {
    m_result.completeLater(false);
}

void Question::answer(bool yes) {
    if (m_answered)
        return;
    m_answered = true;
    // The waiting coroutine goes on from the event loop, not inside the
    // button handler that answered.
    m_result.completeLater(yes);
    emit answeredChanged();
}

void Question::release() {
    answer(false);
    deleteLater();
}

DialogHost::DialogHost(QQuickItem *parent) : QQuickItem(parent) {}

DialogHost::~DialogHost() {
    Hosts::remove(this);
}

DialogHost *DialogHost::forWindow(QQuickWindow *window) {
    return Hosts::of(window);
}

int DialogHost::openQuestions() const {
    int open = 0;
    for (const Question *q : findChildren<Question *>(Qt::FindDirectChildrenOnly))
        open += q->answered() ? 0 : 1;
    return open;
}

QCoro::Task<bool> DialogHost::ask(QPointer<QObject> context, Question::Text text) {
    DialogHost *host = forWindow(windowOf(context.data()));
    if (!host)
        co_return false;
    // The question belongs to the host until its dialog has closed (it reads
    // the texts up to the end of its closing animation) or the host goes.
    auto *question = new Question(std::move(text), host);
    const Pending<bool> result = question->result();
    emit host->asked(question);
    co_return co_await result;
}

void DialogHost::itemChange(ItemChange change, const ItemChangeData &data) {
    if (change == ItemSceneChange) {
        Hosts::place(this, data.window);
    }
    QQuickItem::itemChange(change, data);
}

QCoro::Task<bool> confirm(QPointer<QObject> context, QString confirmLabel, QString message,
                          QString title) {
    // A named value, not a temporary: GCC 12 destroys a temporary argument of a
    // coroutine called inside co_await twice.
    Question::Text text{QStringLiteral("confirm"),
                        std::move(title),
                        std::move(message),
                        std::move(confirmLabel),
                        {}};
    co_return co_await DialogHost::ask(std::move(context), std::move(text));
}

} // namespace vesk
