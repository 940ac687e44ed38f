/*
 * Builds a Question whose answer carries typed text, and a coroutine that asks one and returns
 * that text.
 */
#include "widgets/text_prompt.h"

namespace vesk {

TextPrompt::TextPrompt(Text text, QObject *parent)
    : Question({QStringLiteral("prompt"),
                std::move(text.title),
                std::move(text.message),
                std::move(text.confirmLabel),
                {}},
               parent),
      m_hint(std::move(text.hint)), m_icon(std::move(text.icon)), m_secret(text.secret) {}

void TextPrompt::submit(const QString &text) {
    // Once a prompt is answered, later submits are ignored.
    if (answered())
        return;
    m_typed = text;
    answer(true);
}

QCoro::Task<std::optional<QString>> askText(QObject *owner, TextPrompt::Text text,
                                            std::function<void(TextPrompt *)> asked) {
    QPointer<TextPrompt> prompt = new TextPrompt(std::move(text), owner);
    const Pending<bool> result = prompt->result();
    if (asked)
        asked(prompt.data());
    const bool yes = co_await result;
    // The null check covers an owner deleted during the wait, which deletes the prompt with it.
    if (!yes || !prompt)
        co_return std::nullopt;
    co_return prompt->typed();
}

} // namespace vesk
