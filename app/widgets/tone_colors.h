#pragma once

#include "state/tone.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The colour of a tone, for the server and activity screens' views:
// ToneColors.of(tone).
QColor toneColor(Tone tone);

class ToneColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // Takes the tone as the number a list model hands a delegate.
    Q_INVOKABLE QColor of(int tone) const { return toneColor(Tone(tone)); }
};

} // namespace vesk
