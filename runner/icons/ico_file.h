#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace vesk {

// A Windows icon file (.ico) holding each image as 32-bit colour with its
// alpha: a bitmap for sizes under 256, PNG for 256 (as Windows expects).
// Images must be square, 1 to 256 pixels.
QByteArray icoFile(const QList<QImage> &images);

} // namespace vesk
