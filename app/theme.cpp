/*
 * Turns the theme's abstract meanings into concrete colours and fonts. Tones, value kinds and
 * account roles each map to a palette colour or a fixed colour. The tag helpers choose between a
 * type colour, a role colour and the caller's own colour. The font helpers take sizes in logical
 * pixels and convert them to points, because only point sizes take fractions.
 */
#include "theme.h"

#include "screens/browser/typed_value.h"
#include "theme_kinds.h"

#include <algorithm>

namespace vesk {

namespace {
// Sizes are given in logical pixels, as everywhere else in the layout; fonts
// take fractional sizes only in points (96 logical pixels to 72 points).
double pointsOf(double pixels) {
    // 96 pixels to 72 points: a 16-pixel size becomes 12 points.
    return pixels * 0.75;
}
} // namespace

QColor colorOfKindTone(KindTone tone) {
    switch (tone) {
    case KindTone::Text:
        return QColor::fromRgba(0xFF34D399);
    case KindTone::Number:
        return QColor::fromRgba(0xFFF7B955);
    case KindTone::Truth:
        return QColor::fromRgba(0xFFB794F6);
    case KindTone::List:
        return QColor::fromRgba(0xFF4FD8E8);
    case KindTone::Record:
        return QColor::fromRgba(0xFF5AAEFF);
    case KindTone::Binary:
        return QColor::fromRgba(0xFFF47CB8);
    case KindTone::Moment:
        return QColor::fromRgba(0xFFFF9466);
    // Plain, and any value outside the enum, falls through to the muted text colour below.
    case KindTone::Plain:
        break;
    }
    return QColor::fromRgba(palette::textMuted);
}

QColor colorOfType(const QString &type) {
    return colorOfKindTone(toneOfKind(type));
}

QColor colorOfTone(Tone tone) {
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
    case Tone::Storage:
        return QColor::fromRgba(palette::storage);
    case Tone::Memory:
        return QColor::fromRgba(palette::memory);
    }
    // Reached only by a value outside the enum, since every Tone case returns.
    return QColor::fromRgba(palette::textPrimary);
}

QColor colorOfRole(const QString &role) {
    if (role == QLatin1String("admin"))
        return QColor::fromRgba(palette::accent);
    if (role == QLatin1String("editor"))
        return QColor::fromRgba(palette::success);
    // A viewer, an empty role and any unknown role all share the muted colour.
    return QColor::fromRgba(palette::textMuted);
}

QColor withAlpha(QColor color, double opacity) {
    // Scales the colour's existing alpha rather than replacing it: alpha 0.8 at opacity 0.5 gives
    // 0.4. Opacity outside 0 to 1 is clamped, so 2 leaves the colour unchanged.
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
    return color;
}

QColor VeskColors::tagColor(const QColor &color, const QString &type, const QString &role) const {
    // A value type wins over a role, and a role wins over the caller's colour; when both are
    // empty, the given colour is returned unchanged.
    if (!type.isEmpty())
        return colorOfType(type);
    if (!role.isEmpty())
        return colorOfRole(role);
    return color;
}

bool VeskColors::tagHasDot(bool dot, const QString &type, const QString &role) const {
    // Typed tags never get a dot; otherwise a role forces one, and the caller's flag decides the
    // rest.
    if (!type.isEmpty())
        return false;
    return dot || !role.isEmpty();
}

QStringList monoFamilies() {
    // Tried in order as font fallbacks, ending in the generic monospace name; the Monospace style
    // hint in monoFont covers a system that has none of them.
    return {QStringLiteral("JetBrains Mono"), QStringLiteral("JetBrainsMono"),
            QStringLiteral("Cascadia Mono"),  QStringLiteral("Consolas"),
            QStringLiteral("Menlo"),          QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("Courier New"),    QStringLiteral("monospace")};
}

QFont monoFont(double size, int weight) {
    QFont font;
    font.setFamilies(monoFamilies());
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointsOf(size));
    font.setWeight(QFont::Weight(weight));
    font.setCapitalization(QFont::MixedCase);
    return font;
}

QString uiFamily() {
    return QStringLiteral("Inter");
}
QString iconFamily() {
    return QStringLiteral("Material Icons");
}

QFont textStyle(double size, int weight, double letterSpacing) {
    QFont font(uiFamily());
    font.setPointSizeF(pointsOf(size));
    font.setWeight(QFont::Weight(weight));
    // Absolute spacing adds this many pixels per character on top of the font's own spacing; 0
    // leaves the spacing unchanged.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // Set explicitly, so that no control style (Material capitalises its
    // buttons) changes a text of ours.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

} // namespace vesk
