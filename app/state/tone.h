#pragma once

#include <QObject>

namespace vesk {

namespace tone {
Q_NAMESPACE

// What a text, an icon or a mark means. State classes say this and never a
// colour; the theme gives each tone its colour (colorOfTone in theme.h, VeskColors.ofTone in QML).
enum class Tone {
    Neutral, // ordinary text
    Muted,   // secondary: a caption, an inactive icon
    Faint,   // hints and placeholders
    Accent,  // the current choice, a link, an administrator
    Live,    // live changes and prompts
    Success, // done, encrypted
    Warning, // take care: read-only, not encrypted, another computer
    Error,   // failed, refused
    // Figures told apart on the server screen: what is stored on disk, what
    // is held in memory.
    Storage,
    Memory,
};
Q_ENUM_NS(Tone)
} // namespace tone

using tone::Tone;

} // namespace vesk
