/*
 * Maps each tone to a colour, most of them taken from the theme palette.
 */
#include "widgets/tone_colors.h"

#include "theme.h"

namespace vesk {

QColor toneColor(Tone tone) {
    switch (tone) {
    case Tone::Neutral:
        return QColor::fromRgba(palette::textPrimary);
    case Tone::Muted:
        return QColor::fromRgba(palette::textMuted);
    case Tone::Faint:
        return QColor::fromRgba(palette::textFaint);
    case Tone::Accent:
        return QColor::fromRgba(palette::accent);
    case Tone::Live:
        return QColor::fromRgba(palette::accentLight);
    case Tone::Success:
        return QColor::fromRgba(palette::success);
    case Tone::Warning:
        return QColor::fromRgba(palette::warning);
    case Tone::Error:
        return QColor::fromRgba(palette::danger);
    // Storage and Memory use fixed ARGB values, not palette entries.
    case Tone::Storage:
        return QColor::fromRgba(0xFF4FD8E8);
    case Tone::Memory:
        return QColor::fromRgba(0xFFB794F6);
    }
    // Reached only for a value outside the enum, such as an out-of-range integer cast by
    // ToneColors.of; it falls back to the primary text colour.
    return QColor::fromRgba(palette::textPrimary);
}

} // namespace vesk
