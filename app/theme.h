#pragma once

#include "state/tone.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// The palette. Every colour the screens use comes from here, so that the
// meaning of a colour (red is an error, amber a warning) holds everywhere.
namespace palette {
inline constexpr QRgb background = 0xFF07090E;
inline constexpr QRgb surface = 0xFF0D1118;
inline constexpr QRgb raised = 0xFF141A24;
inline constexpr QRgb overlay = 0xFF1B2230;
inline constexpr QRgb border = 0xFF1F2735;
inline constexpr QRgb borderStrong = 0xFF2C3648;
inline constexpr QRgb textPrimary = 0xFFE9EDF5;
inline constexpr QRgb textMuted = 0xFF8D97AB;
inline constexpr QRgb textFaint = 0xFF5A6479;
inline constexpr QRgb accent = 0xFF3A9DFF;
inline constexpr QRgb accentLight = 0xFF63CBFF;
inline constexpr QRgb success = 0xFF34D399;
inline constexpr QRgb warning = 0xFFF7B955;
inline constexpr QRgb danger = 0xFFF4646E;
inline constexpr QRgb primaryContainer = 0xFF122744;
inline constexpr QRgb scrim = 0xB3020408;
// what is stored on disk (server figures)
inline constexpr QRgb storage = 0xFF4FD8E8;
// what is held in memory (server figures)
inline constexpr QRgb memory = 0xFFB794F6;
// the glow under a dialog
inline constexpr QRgb dialogShadow = 0xCC000000;
// the glow under a menu
inline constexpr QRgb menuShadow = 0xAA000000;
// the glow under the console's terminal
inline constexpr QRgb terminalShadow = 0xB3000000;
// the glow under a panel
inline constexpr QRgb panelShadow = 0x66000000;
// the glow under a message bar
inline constexpr QRgb messageShadow = 0x88000000;
// a row under the pointer
inline constexpr QRgb hoverTint = 0x0FFFFFFF;
// the light line along a panel's top edge
inline constexpr QRgb sheen = 0x14FFFFFF;
// its transparent ends
inline constexpr QRgb sheenClear = 0x00FFFFFF;
// a panel's gradient, top
inline constexpr QRgb panelTop = 0xFF111620;
// a panel's gradient, bottom
inline constexpr QRgb panelBottom = 0xFF0B0F16;
// the frosted card over the backdrop
inline constexpr QRgb glassFrom = 0x9E141B2A;
inline constexpr QRgb glassTo = 0xC20A0E15;
inline constexpr QRgb glassBorder = 0x1FFFFFFF;
// the Connect button's gradient
inline constexpr QRgb buttonFrom = 0xFF2F7CF6;
inline constexpr QRgb buttonTo = 0xFF45B0FF;
// the brand panel's title gradient
inline constexpr QRgb brandTitleTop = 0xFFFFFFFF;
inline constexpr QRgb brandTitleMiddle = 0xFFCFE3FF;
inline constexpr QRgb brandTitleBottom = 0xFF8CC4FF;
// the console: its page, title bar, output text and input row
inline constexpr QRgb terminal = 0xFF05070A;
inline constexpr QRgb terminalTitleBar = 0xFF0B0F16;
inline constexpr QRgb terminalText = 0xFFC3CAD6;
inline constexpr QRgb terminalInput = 0xFF030406;
// a loading placeholder and its passing shine
inline constexpr QRgb skeleton = 0xFF121824;
inline constexpr QRgb skeletonClear = 0x00121824;
inline constexpr QRgb skeletonShine = 0xFF1D2533;
// The backdrop behind the connect screen: its ground and three soft glows.
inline constexpr QRgb backdrop = 0xFF05070B;
inline constexpr QRgb backdropGlowLeft = 0xFF2F7BEA;
inline constexpr QRgb backdropGlowRight = accent;
inline constexpr QRgb backdropGlowBottom = 0xFF1D5FD0;
// The changes chart: a bar's gradient, the empty track and the grid.
inline constexpr QRgb chartBarBottom = 0xFF1E63D6;
inline constexpr QRgb chartBarTop = accentLight;
inline constexpr QRgb chartTrack = 0x06FFFFFF; // white at 2.5 %
inline constexpr QRgb chartGrid = border;
} // namespace palette

// The colour of a value type ("string", "number", ...); unknown types are muted.
QColor colorOfType(const QString &type);
// The colour of what a text, an icon or a mark means (state/tone.h).
QColor colorOfTone(Tone tone);
// The colour of an account role: blue for administrators, green for editors.
QColor colorOfRole(const QString &role);
// The colour at the given opacity (0 to 1).
QColor withAlpha(QColor color, double opacity);

// The monospaced faces, best first, for keys, values, commands and fingerprints.
QStringList monoFamilies();
QFont monoFont(double size = 13, int weight = QFont::Normal);
// The face of everything else.
QString uiFamily();
QString iconFamily();

// A text style: face, size, weight and letter spacing in one font.
QFont textStyle(double size, int weight, double letterSpacing = 0);

// The palette for QML: VeskColors.accent, VeskColors.ofType("string").
class VeskColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background MEMBER m_background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER m_surface CONSTANT)
    Q_PROPERTY(QColor raised MEMBER m_raised CONSTANT)
    Q_PROPERTY(QColor overlay MEMBER m_overlay CONSTANT)
    Q_PROPERTY(QColor border MEMBER m_border CONSTANT)
    Q_PROPERTY(QColor borderStrong MEMBER m_borderStrong CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER m_textPrimary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER m_textMuted CONSTANT)
    Q_PROPERTY(QColor textFaint MEMBER m_textFaint CONSTANT)
    Q_PROPERTY(QColor accent MEMBER m_accent CONSTANT)
    Q_PROPERTY(QColor accentLight MEMBER m_accentLight CONSTANT)
    Q_PROPERTY(QColor success MEMBER m_success CONSTANT)
    Q_PROPERTY(QColor warning MEMBER m_warning CONSTANT)
    Q_PROPERTY(QColor danger MEMBER m_danger CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER m_primaryContainer CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER m_scrim CONSTANT)
    Q_PROPERTY(QColor storage MEMBER m_storage CONSTANT)
    Q_PROPERTY(QColor memory MEMBER m_memory CONSTANT)
    Q_PROPERTY(QColor dialogShadow MEMBER m_dialogShadow CONSTANT)
    Q_PROPERTY(QColor menuShadow MEMBER m_menuShadow CONSTANT)
    Q_PROPERTY(QColor terminalShadow MEMBER m_terminalShadow CONSTANT)
    Q_PROPERTY(QColor panelShadow MEMBER m_panelShadow CONSTANT)
    Q_PROPERTY(QColor messageShadow MEMBER m_messageShadow CONSTANT)
    Q_PROPERTY(QColor hoverTint MEMBER m_hoverTint CONSTANT)
    Q_PROPERTY(QColor sheen MEMBER m_sheen CONSTANT)
    Q_PROPERTY(QColor sheenClear MEMBER m_sheenClear CONSTANT)
    Q_PROPERTY(QColor panelTop MEMBER m_panelTop CONSTANT)
    Q_PROPERTY(QColor panelBottom MEMBER m_panelBottom CONSTANT)
    Q_PROPERTY(QColor glassFrom MEMBER m_glassFrom CONSTANT)
    Q_PROPERTY(QColor glassTo MEMBER m_glassTo CONSTANT)
    Q_PROPERTY(QColor glassBorder MEMBER m_glassBorder CONSTANT)
    Q_PROPERTY(QColor buttonFrom MEMBER m_buttonFrom CONSTANT)
    Q_PROPERTY(QColor buttonTo MEMBER m_buttonTo CONSTANT)
    Q_PROPERTY(QColor brandTitleTop MEMBER m_brandTitleTop CONSTANT)
    Q_PROPERTY(QColor brandTitleMiddle MEMBER m_brandTitleMiddle CONSTANT)
    Q_PROPERTY(QColor brandTitleBottom MEMBER m_brandTitleBottom CONSTANT)
    Q_PROPERTY(QColor terminal MEMBER m_terminal CONSTANT)
    Q_PROPERTY(QColor terminalTitleBar MEMBER m_terminalTitleBar CONSTANT)
    Q_PROPERTY(QColor terminalText MEMBER m_terminalText CONSTANT)
    Q_PROPERTY(QColor terminalInput MEMBER m_terminalInput CONSTANT)
    Q_PROPERTY(QColor skeleton MEMBER m_skeleton CONSTANT)
    Q_PROPERTY(QColor skeletonClear MEMBER m_skeletonClear CONSTANT)
    Q_PROPERTY(QColor skeletonShine MEMBER m_skeletonShine CONSTANT)

public:
    using QObject::QObject;

    Q_INVOKABLE QColor ofType(const QString &type) const { return colorOfType(type); }
    Q_INVOKABLE QColor ofRole(const QString &role) const { return colorOfRole(role); }
    // Takes the tone as the number a state or a list model hands the view.
    Q_INVOKABLE QColor ofTone(int tone) const { return colorOfTone(Tone(tone)); }
    Q_INVOKABLE QColor alpha(const QColor &color, double opacity) const {
        return withAlpha(color, opacity);
    }
    // A tag takes the colour of its value type, else of its role, else its own.
    Q_INVOKABLE QColor tagColor(const QColor &color, const QString &type,
                                const QString &role) const;
    // Role tags always carry a dot, type tags never do.
    Q_INVOKABLE bool tagHasDot(bool dot, const QString &type, const QString &role) const;

private:
    QColor m_background = QColor::fromRgba(palette::background);
    QColor m_surface = QColor::fromRgba(palette::surface);
    QColor m_raised = QColor::fromRgba(palette::raised);
    QColor m_overlay = QColor::fromRgba(palette::overlay);
    QColor m_border = QColor::fromRgba(palette::border);
    QColor m_borderStrong = QColor::fromRgba(palette::borderStrong);
    QColor m_textPrimary = QColor::fromRgba(palette::textPrimary);
    QColor m_textMuted = QColor::fromRgba(palette::textMuted);
    QColor m_textFaint = QColor::fromRgba(palette::textFaint);
    QColor m_accent = QColor::fromRgba(palette::accent);
    QColor m_accentLight = QColor::fromRgba(palette::accentLight);
    QColor m_success = QColor::fromRgba(palette::success);
    QColor m_warning = QColor::fromRgba(palette::warning);
    QColor m_danger = QColor::fromRgba(palette::danger);
    QColor m_primaryContainer = QColor::fromRgba(palette::primaryContainer);
    QColor m_scrim = QColor::fromRgba(palette::scrim);
    QColor m_storage = QColor::fromRgba(palette::storage);
    QColor m_memory = QColor::fromRgba(palette::memory);
    QColor m_dialogShadow = QColor::fromRgba(palette::dialogShadow);
    QColor m_menuShadow = QColor::fromRgba(palette::menuShadow);
    QColor m_terminalShadow = QColor::fromRgba(palette::terminalShadow);
    QColor m_panelShadow = QColor::fromRgba(palette::panelShadow);
    QColor m_messageShadow = QColor::fromRgba(palette::messageShadow);
    QColor m_hoverTint = QColor::fromRgba(palette::hoverTint);
    QColor m_sheen = QColor::fromRgba(palette::sheen);
    QColor m_sheenClear = QColor::fromRgba(palette::sheenClear);
    QColor m_panelTop = QColor::fromRgba(palette::panelTop);
    QColor m_panelBottom = QColor::fromRgba(palette::panelBottom);
    QColor m_glassFrom = QColor::fromRgba(palette::glassFrom);
    QColor m_glassTo = QColor::fromRgba(palette::glassTo);
    QColor m_glassBorder = QColor::fromRgba(palette::glassBorder);
    QColor m_buttonFrom = QColor::fromRgba(palette::buttonFrom);
    QColor m_buttonTo = QColor::fromRgba(palette::buttonTo);
    QColor m_brandTitleTop = QColor::fromRgba(palette::brandTitleTop);
    QColor m_brandTitleMiddle = QColor::fromRgba(palette::brandTitleMiddle);
    QColor m_brandTitleBottom = QColor::fromRgba(palette::brandTitleBottom);
    QColor m_terminal = QColor::fromRgba(palette::terminal);
    QColor m_terminalTitleBar = QColor::fromRgba(palette::terminalTitleBar);
    QColor m_terminalText = QColor::fromRgba(palette::terminalText);
    QColor m_terminalInput = QColor::fromRgba(palette::terminalInput);
    QColor m_skeleton = QColor::fromRgba(palette::skeleton);
    QColor m_skeletonClear = QColor::fromRgba(palette::skeletonClear);
    QColor m_skeletonShine = QColor::fromRgba(palette::skeletonShine);
};

// Faces and text styles for QML: VeskTheme.titleLarge, VeskTheme.mono(12.5).
class VeskTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString uiFamily READ uiFamilyName CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamilyName CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)
    Q_PROPERTY(QFont button READ button CONSTANT)
    Q_PROPERTY(QFont input READ input CONSTANT)
    Q_PROPERTY(double monoLineHeight READ monoLineHeight CONSTANT)
    Q_PROPERTY(int screenFade READ screenFade CONSTANT)

public:
    using QObject::QObject;

    QString uiFamilyName() const { return uiFamily(); }
    QString iconFamilyName() const { return iconFamily(); }
    QFont headlineSmall() const { return textStyle(22, QFont::Bold, -0.5); }
    QFont titleLarge() const { return textStyle(18, QFont::Bold, -0.3); }
    QFont titleMedium() const { return textStyle(14.5, QFont::DemiBold, -0.15); }
    QFont bodyLarge() const { return textStyle(14.5, QFont::Normal); }
    QFont bodyMedium() const { return textStyle(13.5, QFont::Normal); }
    QFont bodySmall() const { return textStyle(12.5, QFont::Normal); }
    QFont labelLarge() const { return textStyle(13.5, QFont::DemiBold); }
    QFont labelSmall() const { return textStyle(10.5, QFont::Bold, 1.0); }
    QFont button() const { return textStyle(13.5, QFont::DemiBold, -0.1); }
    QFont input() const { return textStyle(13.5, QFont::Normal); }
    double monoLineHeight() const { return 1.5; }
    int screenFade() const { return 220; }

    // The monospaced style; weight as in QFont::Weight (400 normal, 700 bold).
    Q_INVOKABLE QFont mono(double size = 13, int weight = QFont::Normal) const {
        return monoFont(size, weight);
    }
    // Any face of the user interface at a size, weight and letter spacing.
    Q_INVOKABLE QFont font(double size, int weight = QFont::Normal, double spacing = 0) const {
        return textStyle(size, weight, spacing);
    }
};

} // namespace vesk
