#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// What the editor of one value looks like for its kind: which control, its
// hint, whether it takes several lines, and which characters a number field
// lets through. ValueEditor.qml is drawn from it and decides nothing itself.
class ValueEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(Control control READ control NOTIFY kindChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY kindChanged)
    Q_PROPERTY(bool multiLine READ multiLine NOTIFY kindChanged)
    Q_PROPERTY(bool numeric READ numeric NOTIFY kindChanged)
    Q_PROPERTY(QString nullNotice READ nullNotice CONSTANT)

public:
    enum class Control {
        NullNotice,    // "null": no input, only the notice
        TrueFalse,     // "boolean": the two segments "true" and "false"
        MultiLineText, // "string", "array", "object", "bytes"
        OneLineText,   // every other kind
    };
    Q_ENUM(Control)

    // The fewest lines a multi-line field shows when it does not fill its
    // space.
    static constexpr int minimumLines = 4;

    explicit ValueEditorState(QObject *parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);

    Control control() const;
    QString hint() const;
    bool multiLine() const { return control() == Control::MultiLineText; }
    bool numeric() const;
    QString nullNotice() const;

    // A number field lets through only digits, e and E, plus, minus and the
    // point: of what an edit turned `before` into `after`, every other
    // character typed or pasted is dropped. What was there already stays, so
    // a text kept from another kind is not mangled by one keystroke.
    Q_INVOKABLE static QString numberEdit(const QString &before, const QString &after);
    // The boolean segment that shows as chosen for the text.
    Q_INVOKABLE static bool isTrue(const QString &text);

signals:
    void kindChanged();

private:
    QString m_kind = QStringLiteral("string");
};

} // namespace vesk
