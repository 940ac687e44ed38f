/*
 * Blurs a premultiplied image in place with three rounds of box passes, each round one pass along
 * rows and one along columns, so that the repeated box filter comes close to a Gaussian. boxPass
 * works on one direction at a time, reaching pixels through a line stride and a step.
 */
#include "widgets/soft_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vesk {

namespace {

// One box pass of the given radius along rows (step 1) or columns (step = the
// line length), over premultiplied channels.
void boxPass(QRgb *data, int lines, int length, int lineStride, int step, int radius) {
    // Each line is copied out first, because the pass writes its results back into the same pixels
    // it still has to read.
    std::vector<QRgb> line(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        QRgb *p = data + qsizetype(l) * lineStride;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = p[qsizetype(i) * step];
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb c = line[size_t(i)];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Primes the running sum with texels -radius to radius-1. Texels past either end add
        // nothing, yet the sum is still divided by the full window, so the edges fade toward
        // transparent.
        for (int i = -radius; i < radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            p[qsizetype(i) * step] =
                qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
        }
    }
}

} // namespace

void softBlur(QImage &image, double sigma) {
    if (sigma <= 0.3 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box blurs of this radius approximate a Gaussian of sigma.
    const int radius =
        std::max(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    auto *data = reinterpret_cast<QRgb *>(image.bits());
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    // With sigma 2 the radius is lround((sqrt(17) - 1) / 2) = 2, so each pass averages a window of
    // 5 texels.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, h, w, stride, 1, radius);
        boxPass(data, w, h, 1, stride, radius);
    }
}

} // namespace vesk
