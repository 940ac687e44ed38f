#pragma once

#include <QImage>

namespace vesk {

// Blurs an ARGB32 premultiplied image in place, close to a Gaussian blur with
// the given standard deviation in pixels (three box passes each way). Used by
// the painted brand pieces for their glows and shadows.
void softBlur(QImage &image, double sigma);

} // namespace vesk
