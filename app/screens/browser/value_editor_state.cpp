/*
 * Decides, from a value's kind string, how its editor looks: which control it uses, what hint it
 * shows and whether it is numeric. It also gives the view two stateless helpers. Every derived
 * property is computed from m_kind each time it is read, so the one kindChanged signal is the only
 * thing to keep in step. A kind with no case of its own, including an empty one, gets a one-line
 * text field and the generic hint. numberEdit filters only the span an edit inserted, and isTrue
 * decides which boolean segment shows as chosen.
 */
#include "value_editor_state.h"

#include <algorithm>

namespace vesk {

ValueEditorState::ValueEditorState(QObject *parent) : QObject(parent) {}

// Returning early on an equal kind means kindChanged, which every derived property uses as its
// notifier, fires only on a real change.
void ValueEditorState::setKind(const QString &kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

// multiLine is derived from this, so the four kinds listed here are exactly the multi-line ones;
// any unlisted or empty kind falls through to OneLineText.
ValueEditorState::Control ValueEditorState::control() const {
    if (m_kind == QLatin1String("null"))
        return Control::NullNotice;
    if (m_kind == QLatin1String("boolean"))
        return Control::TrueFalse;
    if (m_kind == QLatin1String("string") || m_kind == QLatin1String("array") ||
        m_kind == QLatin1String("object") || m_kind == QLatin1String("bytes"))
        return Control::MultiLineText;
    return Control::OneLineText;
}

// Kinds without a case here, such as "string" and "boolean", get the generic "Text" hint.
QString ValueEditorState::hint() const {
    if (m_kind == QLatin1String("number"))
        return QStringLiteral("42 or 3.14");
    if (m_kind == QLatin1String("array"))
        return QStringLiteral("[\"red\", \"green\"]");
    if (m_kind == QLatin1String("object"))
        return QStringLiteral("{\"name\": \"Orvan\"}");
    if (m_kind == QLatin1String("bytes"))
        return QStringLiteral("Base64, e.g. SGVsbG8=");
    if (m_kind == QLatin1String("date"))
        return QStringLiteral("2026-10-27");
    if (m_kind == QLatin1String("datetime"))
        return QStringLiteral("2026-10-27T13:30:00Z, or 2026-10-27 14:30 in your time zone");
    if (m_kind == QLatin1String("time"))
        return QStringLiteral("08:00:00");
    return QStringLiteral("Text");
}

bool ValueEditorState::numeric() const {
    return m_kind == QLatin1String("number");
}

QString ValueEditorState::nullNotice() const {
    return QStringLiteral(
        "null: this key exists but has no value yet. Choose another type to give it one.");
}

// Worked example: before "12" and after "1a2" give head 1 and tail 1, so the middle is "a". That
// character is dropped and the result is "12".
QString ValueEditorState::numberEdit(const QString &before, const QString &after) {
    // The inserted part is what lies between the longest common beginning
    // and the longest common end of the two texts.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // The tail is limited to shorter - head, so the common end never overlaps the common
    // beginning. For before "11" and after "111", head is 2 and tail is 0, so the inserted part is
    // the final "1". A pure deletion leaves an empty middle.
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    QString kept = after.left(head);
    // Only the inserted span is filtered; the kept head and tail pass through even when they hold
    // characters a number would not allow.
    for (QChar c : QStringView(after).sliced(head, after.size() - head - tail)) {
        if ((c >= u'0' && c <= u'9') || c == u'e' || c == u'E' || c == u'+' || c == u'-' ||
            c == u'.')
            kept += c;
    }
    kept += after.right(tail);
    return kept;
}

// Surrounding whitespace is ignored; any other text, including "True" or an empty one, reads as
// false.
bool ValueEditorState::isTrue(const QString &text) {
    return text.trimmed() == QLatin1String("true");
}

} // namespace vesk
