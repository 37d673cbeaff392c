#pragma once

// Shape records of the render widget. Coordinates are fractions 0..1 of the image (x of the
// width, y of the height; radii and lengths of the width), angles in degrees, clockwise on screen.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

enum DrawZoomShape
{
    DZS_None = 0,
    DZS_Point = 1,
    DZS_Line = 3,
    DZS_Circle = 4,
    DZS_Rect = 5,
    DZS_RotRect = 6,
    DZS_Polygon = 7,
    DZS_Annulus = 8
};

enum _MOUSE_CURSOR_TYPE_
{
    MCT_Rotate = 0,
    MCT_Move = 1,
    MCT_Corner = 2
};

struct PointShape
{
    double x = 0, y = 0;
    QColor color;
    quint8 option = 1;
    int attribute = 0;
    float size = 0.5f;
    int optionInt = 2; // 2 cross, 4 cross in a ring (match points)
    int pointType = 0; // 1 = direction marker along angle
    float angle = 0;
};

struct LineShape
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QColor color;
    int attribute = 0;
    quint8 flags[4] = {0, 0, 0, 0}; // flags[2]: construction line, drawn dashed
    int lineForm = 0;               // 2: end ticks
    int last = 0;

    // Finite and not a single point.
    bool isValid() const;
};

struct CircleShape
{
    double cx = 0, cy = 0;
    QColor color;
    int attribute = 0;
    float radius = 0;
    quint8 flag = 0;
    // Both set (not null): only the shorter arc from start to end is drawn.
    QPointF arcStart, arcEnd;
    int arcA = 0, arcB = 0;
};

struct AnnulusShape
{
    double cx = 0, cy = 0;
    QColor color;
    int attribute = 0;
    float innerRadius = 0, outerRadius = 0;
    quint8 flag = 0;
    float startAngle = 0, endAngle = 360;
};

struct RectShape
{
    double x = 0, y = 0, w = 0, h = 0; // top-left and size before rotation about the centre
    QColor color;
    int attribute = 0;
    quint8 flags[4] = {0, 0, 0, 0}; // flags[1]: rotatable
    float angle = 0;
    int attribute2 = 0;
    int boxKind = 0;
    bool madeForShownImage = false;
    int tailA = 0, tailB = 0;
    QString label;
};

struct PolygonShape
{
    QVector<QPointF> points;
    QColor color;
    int attribute = 0;
};

struct StringShape
{
    int kind = 0;
    QColor color;
    double x = 0, y = 0;
    QString text;
    int pixelSize = 0;
    QString family;
    int weight = -1;
    // Device pixels relative to (x, y), not scaled by the zoom: badges keep their size.
    // textOffset is the top-left of the text line.
    QImage background;
    QRectF backgroundRect;
    QPointF textOffset;
};

struct DefaultShapeParam
{
    bool filled = false;
    QColor outline = QColor(QStringLiteral("#447FE2"));
    QColor fill;
    int lineWidth = 2;
    int handleW = 8, handleH = 8;
    int styleValue = 0;
    int last = 0;
};
