#pragma once

// The colours of the kinds of value, by the tone each kind carries
// (screens/browser/typed_value.h). Kept apart from theme.h so that the
// palette every view includes does not depend on the data browser.

#include <QColor>

namespace vesk {

enum class KindTone;
QColor colorOfKindTone(KindTone tone);

} // namespace vesk
