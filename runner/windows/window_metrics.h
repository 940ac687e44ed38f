#pragma once

// The first placement of the main window: a frame given in logical units
// (96 per inch) becomes pixels on the monitor it opens on.

namespace vesk::runner {

struct LogicalPoint {
    unsigned x;
    unsigned y;
};

struct LogicalSize {
    unsigned width;
    unsigned height;
};

struct PixelFrame {
    int x;
    int y;
    int width;
    int height;

    bool operator==(const PixelFrame &) const = default;
};

// The window's title, origin and size in logical units.
inline constexpr const wchar_t *windowTitle = L"Vesk Studio";
inline constexpr LogicalPoint windowOrigin{10, 10};
inline constexpr LogicalSize windowSize{1360, 840};

// Logical units per pixel at a monitor's DPI; 96 DPI is 1. A monitor that
// reports no DPI (0) counts as 96.
double scaleForDpi(unsigned dpi);

// The origin and the size each multiplied by the scale and truncated to whole
// pixels.
PixelFrame scaledFrame(LogicalPoint origin, LogicalSize size, double scale);

} // namespace vesk::runner
