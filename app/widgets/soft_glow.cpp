#include "soft_glow.h"

#include <QHash>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vesk {

namespace {

// The corners, as in the effect: never rounder than half the item plus the
// glow.
qreal clampedCorner(const QSizeF &size, qreal glowRadius, qreal cornerRadius) {
    const qreal most = std::min(size.width(), size.height()) / 2 + glowRadius;
    return std::max<qreal>(0, std::min(cornerRadius, most));
}

double smoothStep(double edge, double x) {
    const double t = std::clamp(x / edge, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// One axis of the patch: the falloff at each texel, from both ends of a
// painted length of `length` pixels with a falloff `falloff` pixels deep.
struct Axis {
    std::vector<double> strength;
    int corner = 0;
    bool stretched = false;
};

Axis axis(qreal length, double falloff) {
    Axis result;
    const int deep = int(std::ceil(falloff));
    // Three flat texels in the middle, so that the stretched middle samples
    // nothing but flat texels.
    if (length >= 2 * deep + 3) {
        result.stretched = true;
        result.corner = deep;
        const int texels = 2 * deep + 3;
        result.strength.resize(texels, 1.0);
        for (int i = 0; i < deep; ++i) {
            const double s = smoothStep(falloff, i + 0.5);
            result.strength[i] = s;
            result.strength[texels - 1 - i] = s;
        }
        return result;
    }
    const int texels = std::max(1, int(std::ceil(length)));
    result.strength.resize(texels);
    for (int i = 0; i < texels; ++i)
        result.strength[i] = smoothStep(falloff, std::min(i + 0.5, length - i - 0.5));
    return result;
}

// The picture of one glow, premultiplied: strengthened near the edges by the
// spread, then squared, as the effect does.
QImage paintGlow(const Axis &across, const Axis &down, double spread, const QColor &color) {
    const double low = spread / 2;
    const double high = 1.0 - low;
    const QColor rgb = color.toRgb();
    const double red = rgb.redF();
    const double green = rgb.greenF();
    const double blue = rgb.blueF();
    const double opacity = rgb.alphaF();
    QImage image(int(across.strength.size()), int(down.strength.size()),
                 QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double alpha = across.strength[x] * down.strength[y];
            const double lifted = high > low ? std::clamp((alpha - low) / (high - low), 0.0, 1.0)
                                             : (alpha >= low ? 1.0 : 0.0);
            const double weight = lifted * lifted * opacity;
            line[x] = qRgba(qRound(red * weight * 255), qRound(green * weight * 255),
                            qRound(blue * weight * 255), qRound(weight * 255));
        }
    }
    return image;
}

// What a glow's picture depends on. A stretched axis is the same whatever
// the item's length, so panels of one width and any height share a picture.
struct GlowKey {
    double lengthX; // the painted width, or -1 when stretched
    double lengthY;
    double falloff;
    double spread;
    QRgba64 color;
    bool operator==(const GlowKey &) const = default;
};

size_t qHash(const GlowKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.lengthX, key.lengthY, key.falloff, key.spread, quint64(key.color));
}

// Pictures computed so far. Every panel of a list draws the same shadow, and
// each paint of an item asks again (a resize, a colour change): computing
// it is a loop over every texel, shared it is a lookup. Paints run on the
// render threads of all windows, hence the lock; a handful of sizes and
// colours is all a run uses, so the cache starts afresh when it grows past
// that.
QImage glowImage(const Axis &across, const Axis &down, qreal width, qreal height, double falloff,
                 double spread, const QColor &color) {
    static QMutex lock;
    static QHash<GlowKey, QImage> cache;
    constexpr qsizetype most = 32;
    const GlowKey key{across.stretched ? -1 : width, down.stretched ? -1 : height, falloff, spread,
                      color.rgba64()};
    const QMutexLocker locked(&lock);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    if (cache.size() >= most)
        cache.clear();
    QImage image = paintGlow(across, down, spread, color);
    cache.insert(key, image);
    return image;
}

// A picture of one premultiplied texel, copied one texel per pixel onto a
// glow's flat middle: a part of it as large as the middle. One per colour,
// as large as the largest middle it was asked for (a shadow's, about the
// size of a panel: a few megabytes), shared by every glow of that colour.
QImage flatImage(QRgb texel, QSize size) {
    static QMutex lock;
    static QHash<QRgb, QImage> cache;
    constexpr qsizetype most = 8;
    const QMutexLocker locked(&lock);
    auto found = cache.find(texel);
    if (found == cache.end()) {
        if (cache.size() >= most)
            cache.clear();
        found = cache.insert(texel, QImage());
    }
    if (found->width() < size.width() || found->height() < size.height()) {
        QImage image(std::max(found->width(), size.width()),
                     std::max(found->height(), size.height()), QImage::Format_ARGB32_Premultiplied);
        image.fill(texel);
        *found = image;
    }
    return *found;
}

// The texture shared by the pieces of one glow, and the one of its flat
// middle when it has one.
class GlowNode : public QSGNode {
public:
    QImage image;
    std::unique_ptr<QSGTexture> texture;
    QImage flat;
    QRgb flatTexel = 0;
    std::unique_ptr<QSGTexture> flatTexture;
};

} // namespace

SoftGlow::SoftGlow(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

template <typename T> void SoftGlow::change(T &field, const T &value) {
    if (field == value)
        return;
    field = value;
    update();
    emit looksChanged();
}

void SoftGlow::setGlowRadius(qreal radius) {
    change(m_glowRadius, std::max<qreal>(0, radius));
}
void SoftGlow::setSpread(qreal spread) {
    change(m_spread, std::clamp<qreal>(spread, 0, 1));
}
void SoftGlow::setCornerRadius(qreal radius) {
    change(m_cornerRadius, std::max<qreal>(0, radius));
}
void SoftGlow::setColor(const QColor &color) {
    change(m_color, color);
}
void SoftGlow::setCoveredInset(qreal inset) {
    change(m_coveredInset, inset < 0 ? qreal(-1) : inset);
}

void SoftGlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

qreal SoftGlow::reach(const QSizeF &size, qreal glowRadius, qreal cornerRadius) {
    return glowRadius + clampedCorner(size, glowRadius, cornerRadius);
}

SoftGlow::Patch SoftGlow::patch(const QSizeF &size, qreal glowRadius, qreal spread,
                                qreal cornerRadius, const QColor &color) {
    Patch result;
    const qreal corner = clampedCorner(size, glowRadius, cornerRadius);
    const qreal around = glowRadius + corner;
    result.area = QSizeF(size.width() + 2 * around, size.height() + 2 * around);
    const double inverse = 1.0 - spread;
    const double falloff = inverse * inverse * glowRadius + 2 * corner;
    if (falloff <= 0 || result.area.isEmpty())
        return result;
    const Axis across = axis(result.area.width(), falloff);
    const Axis down = axis(result.area.height(), falloff);
    result.cornerX = across.corner;
    result.cornerY = down.corner;
    result.stretchX = across.stretched;
    result.stretchY = down.stretched;

    result.image =
        glowImage(across, down, result.area.width(), result.area.height(), falloff, spread, color);
    return result;
}

QSGNode *SoftGlow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<GlowNode *>(old);
    const QSizeF size(width(), height());
    const Patch glow = patch(size, m_glowRadius, m_spread, cornerRadius(), m_color);
    if (glow.image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new GlowNode;
    // A texture replaced goes only once no piece points at it any more: the
    // software renderer reads a piece's texture as soon as it is marked.
    std::unique_ptr<QSGTexture> replaced;
    if (!node->texture || node->image != glow.image) {
        node->image = glow.image;
        replaced = std::move(node->texture);
        // A texture of its own, not a place in the window's atlas: the
        // atlas is as large as the window (2048 x 1024 texels here, eight
        // megabytes that the software rasteriser clears and keeps), and the
        // glows would be all it holds.
        node->texture.reset(window()->createTextureFromImage(glow.image));
    }

    // The middle piece's place in the item. Under an opaque face it would
    // never show, yet painting it is most of a panel's pixels: in a list of
    // panels, most of what a frame blends (the software renderer and
    // software OpenGL alike). While the face itself fades it lets a trace of
    // the glow through: the face is dark over a dark shadow, and a fade is a
    // fraction of a second.
    const qreal around = reach(size, m_glowRadius, cornerRadius());
    const QRectF middleInItem(glow.cornerX - around, glow.cornerY - around,
                              glow.area.width() - 2 * glow.cornerX,
                              glow.area.height() - 2 * glow.cornerY);
    const bool middleHidden =
        glow.stretchX && glow.stretchY && m_coveredInset >= 0 &&
        QRectF(QPointF(0, 0), size)
            .adjusted(m_coveredInset, m_coveredInset, -m_coveredInset, -m_coveredInset)
            .contains(middleInItem);

    // The software renderer draws a stretched picture through its path for
    // transformed images, which fetches and blends every pixel on its own
    // wherever the frame's changes leave more than one rectangle to paint:
    // over the middle of a panel, most of the time of a frame. A picture of
    // the middle's flat texel, one texel per pixel, is only copied, to the
    // same pixels (the same texel over the same area, at any opacity and
    // offset). It needs a middle of whole pixels; any other stays stretched.
    const bool software =
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const QSizeF middle = middleInItem.size();
    const bool flatMiddle = software && !middleHidden && glow.stretchX && glow.stretchY &&
                            middle.width() == std::floor(middle.width()) &&
                            middle.height() == std::floor(middle.height());
    std::unique_ptr<QSGTexture> replacedFlat;
    if (flatMiddle) {
        const QRgb texel = reinterpret_cast<const QRgb *>(
            glow.image.constScanLine(glow.cornerY + 1))[glow.cornerX + 1];
        const QSize need = middle.toSize();
        // A picture large enough already stays, grown since or not.
        if (!node->flatTexture || node->flatTexel != texel || node->flat.width() < need.width() ||
            node->flat.height() < need.height()) {
            node->flat = flatImage(texel, need);
            node->flatTexel = texel;
            replacedFlat = std::move(node->flatTexture);
            node->flatTexture.reset(window()->createTextureFromImage(node->flat));
        }
    } else if (node->flatTexture) {
        node->flat = QImage();
        replacedFlat = std::move(node->flatTexture);
    }

    // Columns and rows of the nine-patch: each piece's place in the item and
    // in the texture. A stretched middle samples the centres of the flat
    // texels only.
    const auto spans = [](qreal length, int corner, bool stretched, int texels) {
        struct Span {
            qreal from, to, texFrom, texTo;
        };
        std::vector<Span> result;
        if (!stretched) {
            result.push_back({0, length, 0, qreal(texels)});
            return result;
        }
        result.push_back({0, qreal(corner), 0, qreal(corner)});
        result.push_back({qreal(corner), length - corner, corner + 0.5, texels - corner - 0.5});
        result.push_back({length - corner, length, qreal(texels - corner), qreal(texels)});
        return result;
    };
    const auto columns = spans(glow.area.width(), glow.cornerX, glow.stretchX, glow.image.width());
    const auto rows = spans(glow.area.height(), glow.cornerY, glow.stretchY, glow.image.height());

    // A stretched piece samples nothing but equal texels along its stretch
    // and maps texel to pixel across it, so smoothing changes none of its
    // pixels. The software renderer would still smooth it the slow way, pixel
    // by pixel over most of the panel's area (in a list of panels, most of
    // the time of a frame); it copies it plainly instead.
    QSGNode *piece = node->firstChild();
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(columns.size()); ++c) {
            if (middleHidden && r == 1 && c == 1)
                continue;
            const auto &row = rows[r];
            const auto &column = columns[c];
            const bool stretched = (glow.stretchX && c == 1) || (glow.stretchY && r == 1);
            auto *image = static_cast<QSGImageNode *>(piece);
            const bool added = !image;
            if (added)
                image = window()->createImageNode();
            image->setFiltering(software && stretched ? QSGTexture::Nearest : QSGTexture::Linear);
            image->setRect(QRectF(column.from - around, row.from - around, column.to - column.from,
                                  row.to - row.from));
            if (flatMiddle && r == 1 && c == 1) {
                image->setTexture(node->flatTexture.get());
                image->setSourceRect(QRectF(QPointF(0, 0), middle));
            } else {
                image->setTexture(node->texture.get());
                image->setSourceRect(QRectF(column.texFrom, row.texFrom,
                                            column.texTo - column.texFrom,
                                            row.texTo - row.texFrom));
            }
            // Whole before it joins the tree: the software renderer looks at
            // a piece as soon as it is added.
            if (added)
                node->appendChildNode(image);
            piece = image->nextSibling();
        }
    }
    while (piece) {
        QSGNode *surplus = piece;
        piece = piece->nextSibling();
        node->removeChildNode(surplus);
        delete surplus;
    }
    return node;
}

} // namespace vesk
