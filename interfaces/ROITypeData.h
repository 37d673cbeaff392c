#pragma once

// One shape of an ROI value. The shapes form one small family keyed by their type bit, as the ROI
// type mask of a parameter names them; they are kept together so the bit table lives in one place.
// Coordinates are fractions of the image (0..1), angles in degrees.

#include <QtCore/QPointF>
#include <QtCore/QVector>

#include "YdInterfacesExport.h"

namespace YdParseUIXml {

class YDIF_EXPORT ROITypeData
{
public:
    enum Bit {
        Point = 1, Box = 2, Rect = 4, Circle = 8, Annular = 16, Polygon = 32, Vector = 64,
        LineSearch = 128, PointSearch = 256
    };
    static constexpr int kAllBits = 511;

    virtual ~ROITypeData();
    virtual bool isValid() const;
    virtual int typeBit() const = 0;
    // New entry of that bit; null for anything else. The caller owns it.
    static ROITypeData* Create(int bit);

    quint8 flag = 0;
    int number = 0;
};

struct YDIF_EXPORT ROIPointTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float x = 0, y = 0;
};

struct YDIF_EXPORT ROIBoxTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float cx = 0, cy = 0, w = 0, h = 0, angle = 0;
    quint8 rotatable = 0, locked = 0;
};

struct YDIF_EXPORT ROIRectTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float x = 0, y = 0, w = 0, h = 0;
};

struct YDIF_EXPORT ROICircleTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float cx = 0, cy = 0, r = 0;
};

struct YDIF_EXPORT ROIAnnularTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float cx = 0, cy = 0, rIn = 0, rOut = 0, start = 0, span = 360;
};

struct YDIF_EXPORT ROIPolygonTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    QVector<QPointF> points;
};

struct YDIF_EXPORT ROIVectorTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct YDIF_EXPORT ROILineSearchTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;          // search line
    float bcx = 0, bcy = 0, bw = 0, bh = 0, bangle = 0; // search box
};

struct YDIF_EXPORT ROIPointSearchTypeData : ROITypeData
{
    int typeBit() const override;
    bool isValid() const override;
    float px = 0, py = 0;                               // point
    float bcx = 0, bcy = 0, bw = 0, bh = 0, bangle = 0; // search box
    float acx = 0, acy = 0, arIn = 0, arOut = 0, astart = 0, aspan = 360; // search ring
};

}
