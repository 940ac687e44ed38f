/*
 * Turns logical window placement into pixels. scaleForDpi divides a DPI by 96, and scaledFrame
 * multiplies each value by that scale and truncates it. For example, a width of 1360 at 120 DPI
 * becomes 1700, and 10 at 1.75 becomes 17.
 */
#include "window_metrics.h"

namespace vesk::runner {

namespace {

constexpr unsigned baseDpi = 96;

int scaled(unsigned logical, double scale) {
    return static_cast<int>(logical * scale);
}

} // namespace

double scaleForDpi(unsigned dpi) {
    return (dpi == 0 ? baseDpi : dpi) / double(baseDpi);
}

PixelFrame scaledFrame(LogicalPoint origin, LogicalSize size, double scale) {
    return {scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.width, scale),
            scaled(size.height, scale)};
}

} // namespace vesk::runner
