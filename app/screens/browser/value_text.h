#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The text of one value while it is edited: the controller a ValueEditor
// edits and its owner (the key detail, the new-key dialog) reads to save.
// Its owner sets it (a load, a revert, a change of kind); the editor reports
// every change the user makes through edit().
//
// A text control lays out all of its text at once, which for a value of
// megabytes stalls the window. Such a value is first shown as its beginning
// only (`head`, read-only) until the user asks for the whole of it
// (showWhole()). The text itself is always whole: nothing is cut when it is
// saved.
class ValueText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qsizetype length READ length NOTIFY textChanged)
    // Too long to hand to a text control in one go.
    Q_PROPERTY(bool large READ large NOTIFY textChanged)
    // The editor shows the whole text (always, unless it is large).
    Q_PROPERTY(bool whole READ whole NOTIFY wholeChanged)
    // The beginning of a large text, cut at a line's end.
    Q_PROPERTY(QString head READ head NOTIFY textChanged)

public:
    // Texts longer than this many characters are shown by their head first.
    static constexpr qsizetype largeLength = 256 * 1024;
    static constexpr qsizetype headLength = 16 * 1024;

    explicit ValueText(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // A new text from the owner; a large one is shown by its head again.
    void setText(const QString &text);
    qsizetype length() const { return m_text.size(); }
    bool large() const { return m_text.size() > largeLength; }
    bool whole() const { return m_whole || !large(); }
    QString head() const;

    // The user changed the text in the editor.
    Q_INVOKABLE void edit(const QString &text);
    Q_INVOKABLE void showWhole();

signals:
    void textChanged();
    void wholeChanged();
    // A change the user made (not one the owner set).
    void edited();

private:
    QString m_text;
    bool m_whole = false;
};

} // namespace vesk
