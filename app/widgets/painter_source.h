#pragma once

class QPainter;

namespace vesk {

// An item drawn on the scene graph that can also paint itself with a painter,
// in its own coordinates: a frosted card laid over it (FrostedGlass) paints
// what lies behind it that way, as it does with painted items.
class PainterSource {
public:
    virtual void paintWith(QPainter &painter) const = 0;

protected:
    ~PainterSource() = default;
};

} // namespace vesk
