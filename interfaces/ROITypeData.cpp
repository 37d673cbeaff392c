/*
 * Gives each ROI shape its type bit and its own validity test, and makes new shapes from a bit.
 * The tests share three checks: positions must lie in 0..1, sizes must be finite and positive, and
 * angles must be within plus or minus 360 degrees. The base isValid accepts any shape that adds no
 * test of its own.
 */
#include "ROITypeData.h"

#include <cmath>

namespace YdParseUIXml {

namespace {

// The range is closed, so a point exactly on the image edge (0 or 1) passes.
bool Inside(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }
// Zero is not a size, so a shape of width 0 fails.
bool Size(float v) { return std::isfinite(v) && v > 0.0f; }
// Both -360 and 360 pass.
bool Angle(float v) { return std::isfinite(v) && std::fabs(v) <= 360.0f; }

}

ROITypeData::~ROITypeData() = default;

bool ROITypeData::isValid() const { return true; }

// Only an exact single bit matches. A combined mask such as 3 (Point|Box) or kAllBits falls to
// default and gives null.
ROITypeData* ROITypeData::Create(int bit)
{
    switch (bit) {
    case Point: return new ROIPointTypeData;
    case Box: return new ROIBoxTypeData;
    case Rect: return new ROIRectTypeData;
    case Circle: return new ROICircleTypeData;
    case Annular: return new ROIAnnularTypeData;
    case Polygon: return new ROIPolygonTypeData;
    case Vector: return new ROIVectorTypeData;
    case LineSearch: return new ROILineSearchTypeData;
    case PointSearch: return new ROIPointSearchTypeData;
    default: return nullptr;
    }
}

int ROIPointTypeData::typeBit() const { return Point; }
bool ROIPointTypeData::isValid() const { return Inside(x) && Inside(y); }

int ROIBoxTypeData::typeBit() const { return Box; }
bool ROIBoxTypeData::isValid() const { return Inside(cx) && Inside(cy) && Size(w) && Size(h) && Angle(angle); }

int ROIRectTypeData::typeBit() const { return Rect; }
bool ROIRectTypeData::isValid() const { return Inside(x) && Inside(y) && Size(w) && Size(h); }

int ROICircleTypeData::typeBit() const { return Circle; }
bool ROICircleTypeData::isValid() const { return Inside(cx) && Inside(cy) && Size(r); }

int ROIAnnularTypeData::typeBit() const { return Annular; }
bool ROIAnnularTypeData::isValid() const
{
    // The inner radius may be 0, but the outer must exceed it, so rIn 0.3 with rOut 0.3 fails. The
    // span must lie in (0, 360].
    return Inside(cx) && Inside(cy) && std::isfinite(rIn) && rIn >= 0.0f && Size(rOut) && rOut > rIn && Angle(start)
        && Size(span) && span <= 360.0f;
}

int ROIPolygonTypeData::typeBit() const { return Polygon; }
bool ROIPolygonTypeData::isValid() const
{
    // Fewer than three vertices enclose no area.
    if (points.size() < 3)
        return false;
    for (const QPointF& p : points)
        if (!Inside(float(p.x())) || !Inside(float(p.y())))
            return false;
    return true;
}

int ROIVectorTypeData::typeBit() const { return Vector; }
bool ROIVectorTypeData::isValid() const
{
    // The endpoints must differ, so a vector from (0.5,0.5) to (0.5,0.5) fails.
    return Inside(x1) && Inside(y1) && Inside(x2) && Inside(y2) && (x1 != x2 || y1 != y2);
}

int ROILineSearchTypeData::typeBit() const { return LineSearch; }
bool ROILineSearchTypeData::isValid() const
{
    return Inside(x1) && Inside(y1) && Inside(x2) && Inside(y2) && (x1 != x2 || y1 != y2) && Inside(bcx) && Inside(bcy)
        && Size(bw) && Size(bh) && Angle(bangle);
}

int ROIPointSearchTypeData::typeBit() const { return PointSearch; }
bool ROIPointSearchTypeData::isValid() const
{
    // The ring follows the same rule as the annular shape: its outer radius must be larger than
    // its inner one, and its span must be in (0, 360].
    return Inside(px) && Inside(py) && Inside(bcx) && Inside(bcy) && Size(bw) && Size(bh) && Angle(bangle)
        && Inside(acx) && Inside(acy) && arIn >= 0.0f && Size(arOut) && arOut > arIn && Size(aspan) && aspan <= 360.0f;
}

}
