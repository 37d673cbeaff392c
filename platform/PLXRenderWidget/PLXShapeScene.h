#pragma once

#include "PLXRenderShapes.h"

#include <QMap>
#include <QVector>

// One stored shape with the style in force when it was added.
template <class T>
struct PLXShapeItem
{
    T shape;
    DefaultShapeParam style;
    bool adjustable = false; // rectangles: the user may move/resize it on the edit layer
};

// The shapes of one layer, per kind, in add order.
struct PLXShapeLayer
{
    QVector<PLXShapeItem<PointShape>> points;
    QVector<PLXShapeItem<LineShape>> lines;
    QVector<PLXShapeItem<CircleShape>> circles;
    QVector<PLXShapeItem<AnnulusShape>> annuli;
    QVector<PLXShapeItem<RectShape>> rects;
    QVector<PLXShapeItem<PolygonShape>> polygons;
    QVector<PLXShapeItem<StringShape>> strings;

    bool IsEmpty() const;
};

// Value model of every layer (implicitly shared members: a copy is cheap and taken under the
// owner's lock before painting).
class PLXShapeScene
{
public:
    QMap<int, PLXShapeLayer> layers; // ascending layer number = drawing order

    PLXShapeLayer& Layer(int layer) { return layers[layer]; }
    const PLXShapeLayer* FindLayer(int layer) const;
    int ShapeCount() const;
};
