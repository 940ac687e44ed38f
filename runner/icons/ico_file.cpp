#include "ico_file.h"

#include <QBuffer>
#include <QtEndian>

namespace vesk {

namespace {

void appendLe16(QByteArray &out, quint16 value) {
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 2);
}
void appendLe32(QByteArray &out, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

QByteArray pngOf(const QImage &image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A bottom-up BGRA bitmap with the header an icon wants (double height,
// for the colour rows and the mask rows) and an all-clear mask: the alpha
// channel decides.
QByteArray bitmapOf(const QImage &source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    const int maskStride = ((side + 31) / 32) * 4;
    QByteArray out;
    appendLe32(out, 40);       // header size
    appendLe32(out, side);     // width
    appendLe32(out, side * 2); // height of colour and mask together
    appendLe16(out, 1);        // planes
    appendLe16(out, 32);       // bits per pixel
    appendLe32(out, 0);        // no compression
    appendLe32(out, quint32(side * side * 4 + maskStride * side));
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 0);
    for (int y = side - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x)
            appendLe32(out, row[x]); // 0xAARRGGBB is B, G, R, A in memory order
    }
    out.append(QByteArray(maskStride * side, '\0'));
    return out;
}

} // namespace

QByteArray icoFile(const QList<QImage> &images) {
    QList<QByteArray> payloads;
    for (const QImage &image : images)
        payloads.append(image.width() >= 256 ? pngOf(image) : bitmapOf(image));

    QByteArray out;
    appendLe16(out, 0); // reserved
    appendLe16(out, 1); // an icon, not a cursor
    appendLe16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        out.append(char(side >= 256 ? 0 : side)); // 0 stands for 256
        out.append(char(side >= 256 ? 0 : side));
        out.append(char(0)); // no palette
        out.append(char(0));
        appendLe16(out, 1);  // planes
        appendLe16(out, 32); // bits per pixel
        appendLe32(out, quint32(payloads[i].size()));
        appendLe32(out, offset);
        offset += quint32(payloads[i].size());
    }
    for (const QByteArray &payload : payloads)
        out.append(payload);
    return out;
}

} // namespace vesk
