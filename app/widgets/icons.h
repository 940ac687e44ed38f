#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The character of a Material Icons glyph by its name ("lock_open"), or an
// empty text for a name the font does not have.
QString iconGlyph(const QString &name);

// For views: Text { font.family: VeskTheme.iconFamily; text: VeskIcons.glyph("bolt") }
class VeskIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString glyph(const QString &name) const { return iconGlyph(name); }
};

} // namespace vesk
