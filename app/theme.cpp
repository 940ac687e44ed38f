#include "theme.h"

#include <QHash>

#include <algorithm>

namespace vesk {

namespace {
// Sizes are given in logical pixels, as everywhere else in the layout; fonts
// take fractional sizes only in points (96 logical pixels to 72 points).
double pointsOf(double pixels) {
    return pixels * 0.75;
}
} // namespace

QColor colorOfType(const QString &type) {
    static const QHash<QString, QRgb> colours = {
        {QStringLiteral("string"), 0xFF34D399},  {QStringLiteral("number"), 0xFFF7B955},
        {QStringLiteral("boolean"), 0xFFB794F6}, {QStringLiteral("array"), 0xFF4FD8E8},
        {QStringLiteral("object"), 0xFF5AAEFF},  {QStringLiteral("bytes"), 0xFFF47CB8},
        {QStringLiteral("date"), 0xFFFF9466},    {QStringLiteral("datetime"), 0xFFFF9466},
        {QStringLiteral("time"), 0xFFFF9466},
    };
    return QColor::fromRgba(colours.value(type, palette::textMuted));
}

QColor colorOfRole(const QString &role) {
    if (role == QLatin1String("admin"))
        return QColor::fromRgba(palette::accent);
    if (role == QLatin1String("editor"))
        return QColor::fromRgba(palette::success);
    return QColor::fromRgba(palette::textMuted);
}

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
    return color;
}

QColor VeskColors::tagColor(const QColor &color, const QString &type, const QString &role) const {
    if (!type.isEmpty())
        return colorOfType(type);
    if (!role.isEmpty())
        return colorOfRole(role);
    return color;
}

bool VeskColors::tagHasDot(bool dot, const QString &type, const QString &role) const {
    if (!type.isEmpty())
        return false;
    return dot || !role.isEmpty();
}

QStringList monoFamilies() {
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
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // Set explicitly, so that no control style (Material capitalises its
    // buttons) changes a text of ours.
    font.setCapitalization(QFont::MixedCase);
    return font;
}

} // namespace vesk
