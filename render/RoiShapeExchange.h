#pragma once

#include <QPointF>
#include <QVector>

#include "PLXRenderShapes.h"

class IYdParseUIXmlInterface;
class PLXRenderWidget;

namespace YdParseUIXml {
class AreaFocusParamValue;
class ParamNode;
class ROIParamValue;
class ROITypeData;
}

// Moves an ROI value's entries to and from the shapes of one edit layer of a render widget.
// Entries and shapes share image fractions (0..1); the value's point list is in pixels.
class RoiShapeExchange
{
public:
    static constexpr int kHintLayer = 4098;

    // imageW/H: the shown image in pixels (1 while none); coderecog: boxes stay upright.
    RoiShapeExchange(PLXRenderWidget* render, IYdParseUIXmlInterface* parseUi, int imageW, int imageH,
                     bool coderecog);

    // Edit layer of a node (-1 none) and its style value.
    static int EditLayerOf(const YdParseUIXml::ParamNode* node, int* styleOut);
    static void SetShapeStyleForLayer(int layer, int style);
    // DrawZoomShape a new shape of the value is drawn with; DZS_None keeps the current one.
    static int DrawShapeFor(const YdParseUIXml::ROIParamValue& value, bool coderecog);

    void DrawRoiEntries(const YdParseUIXml::ROIParamValue& value, int layer);
    void DrawRoiPoints(const YdParseUIXml::ROIParamValue& value, int layer);

    // Kind of entry a drawn rectangle becomes: upright rectangles for values drawn as such,
    // boxes otherwise.
    static int RectBitOf(const YdParseUIXml::ROIParamValue& value);
    // The layer's rectangles into the value's rectangle kind (boxes or upright rectangles).
    void ReadBackRectangles(YdParseUIXml::ROIParamValue& value, const QVector<RectShape>& rects, int layer);
    void ReadBackBoxes(YdParseUIXml::ROIParamValue& value, const QVector<RectShape>& rects, int layer);
    void ReadBackCircles(YdParseUIXml::ROIParamValue& value, const QVector<CircleShape>& circles, int layer);
    void ReadBackAnnuli(YdParseUIXml::ROIParamValue& value, const QVector<AnnulusShape>& annuli, int layer);
    void ReadBackPolygons(YdParseUIXml::ROIParamValue& value, const QVector<PolygonShape>& polygons, int layer);

    // Makes the list of `bit` exactly `wanted` long. Surplus entries go from `removeIndex`
    // (the last one when the index lies outside the list); later numbers close the gap.
    // New entries are numbered from `count`, which follows the entries added and removed.
    void ResizeRoiEntryList(YdParseUIXml::ROIParamValue& value, int bit, int wanted, int removeIndex, int& count);
    // Over the shape limit with too few shapes of the drawn kind: the oldest shape of another
    // kind (rectangles, circles, annuli, polygons) goes.
    void RemoveOldestOtherShape(YdParseUIXml::ROIParamValue& value, int drawnKind, int layer, int& count);

    // Where an entry's hint number goes; false when it has none.
    bool HintAnchor(const YdParseUIXml::ROITypeData& entry, QPointF* anchor) const;
    QPointF BoxHintAnchor(double cx, double cy, double w, double h, double angle) const;
    void ShowRoiHintText(const QPointF& anchor, unsigned number);

    // The focus area's square on an image of imageW x imageH: its size in pixels (cut to the
    // image), centred on the taken point. False when no image is shown or the size lies outside
    // the value's limits.
    static bool FocusRect(const YdParseUIXml::AreaFocusParamValue& focus, int imageW, int imageH, RectShape* out);

    // Span of an annulus from its shape's angles, at most a full turn.
    static float SpanOf(const AnnulusShape& a);
    // A rectangle shape as a box: centre, size, angle.
    static void BoxOf(const RectShape& r, float* cx, float* cy, float* w, float* h, float* angle);
    // An annulus shape as entry members: centre, radii, start, span.
    static void RingOf(const AnnulusShape& a, float* cx, float* cy, float* rIn, float* rOut, float* start, float* span);

private:
    void DrawBox(double cx, double cy, double w, double h, double angle, bool rotatable, int layer, bool numbered,
                 int& boxNo);

    PLXRenderWidget* m_render;
    IYdParseUIXmlInterface* m_parseUi;
    int m_imageW;
    int m_imageH;
    bool m_coderecog;
};
