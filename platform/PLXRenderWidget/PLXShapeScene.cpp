/*
 * Answers small queries on the shape model: whether a line can be drawn, whether a layer holds any
 * shape, finding a layer without creating it, and the total count of shapes of every kind.
 */
#include "PLXShapeScene.h"

#include <cmath>

// A line needs finite coordinates and two distinct end points.
bool LineShape::isValid() const
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    return !(x1 == x2 && y1 == y2);
}

bool PLXShapeLayer::IsEmpty() const
{
    return points.isEmpty() && lines.isEmpty() && circles.isEmpty() && annuli.isEmpty() && rects.isEmpty()
        && polygons.isEmpty() && strings.isEmpty();
}

const PLXShapeLayer* PLXShapeScene::FindLayer(int layer) const
{
    auto it = layers.constFind(layer);
    // Nullptr for an absent layer; unlike Layer(), this lookup never inserts one.
    return it == layers.constEnd() ? nullptr : &it.value();
}

int PLXShapeScene::ShapeCount() const
{
    int n = 0;
    for (const PLXShapeLayer& l : layers)
        n += l.points.size() + l.lines.size() + l.circles.size() + l.annuli.size() + l.rects.size()
            + l.polygons.size() + l.strings.size();
    return n;
}
