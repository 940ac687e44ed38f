#include "widgets/dialog_host.h"

#include "widgets/view_context.h"

#include <QHash>
#include <QQmlEngine>
#include <QQuickWindow>

namespace vesk {

namespace {
QHash<QQuickWindow *, DialogHost *> &hosts() {
    static QHash<QQuickWindow *, DialogHost *> byWindow;
    return byWindow;
}
} // namespace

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

DialogHost::DialogHost(QQuickItem *parent) : QQuickItem(parent) {}

DialogHost::~DialogHost() {
    if (m_window && hosts().value(m_window) == this)
        hosts().remove(m_window);
}

DialogHost *DialogHost::forWindow(QQuickWindow *window) {
    return window ? hosts().value(window) : nullptr;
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
    QPointer<Question> question = new Question(std::move(text), host);
    const Pending<bool> result = question->result();
    emit host->asked(question.data());
    const bool yes = co_await result;
    if (question)
        question->deleteLater();
    co_return yes;
}

void DialogHost::itemChange(ItemChange change, const ItemChangeData &data) {
    if (change == ItemSceneChange) {
        if (m_window && hosts().value(m_window) == this)
            hosts().remove(m_window);
        m_window = data.window;
        if (m_window)
            hosts().insert(m_window, this);
    }
    QQuickItem::itemChange(change, data);
}

QCoro::Task<bool> confirm(QPointer<QObject> context, QString confirmLabel, QString message,
                          QString title) {
    co_return co_await DialogHost::ask(context, {QStringLiteral("confirm"),
                                                 std::move(title),
                                                 std::move(message),
                                                 std::move(confirmLabel),
                                                 {}});
}

} // namespace vesk
