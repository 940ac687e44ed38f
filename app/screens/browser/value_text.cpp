/*
 * Keeps one value's text and whether a large text is shown whole. setText from the owner sends a
 * large text back to its head. edit from the user marks the text whole and also emits edited,
 * which tells user changes apart from owner changes.
 */
#include "value_text.h"

namespace vesk {

ValueText::ValueText(QObject *parent) : QObject(parent) {}

void ValueText::setText(const QString &text) {
    const bool wasWhole = whole();
    const bool same = text == m_text;
    if (!same) {
        m_text = text;
        m_whole = false;
        emit textChanged();
    }
    if (whole() != wasWhole)
        emit wholeChanged();
}

void ValueText::edit(const QString &text) {
    if (text == m_text)
        return;
    const bool wasWhole = whole();
    m_text = text;
    // What the user typed into is shown whole already.
    m_whole = true;
    emit textChanged();
    if (whole() != wasWhole)
        emit wholeChanged();
    emit edited();
}

void ValueText::showWhole() {
    if (whole())
        return;
    m_whole = true;
    emit wholeChanged();
}

QString ValueText::head() const {
    if (!large())
        return m_text;
    // The head stops at the last line break at or before headLength; with none found after index
    // 0, it is cut at headLength exactly.
    const qsizetype lineEnd = m_text.lastIndexOf(u'\n', headLength);
    return m_text.left(lineEnd > 0 ? lineEnd : headLength);
}

} // namespace vesk
