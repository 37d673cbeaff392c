#pragma once

#include "PLXRenderShapes.h"
#include "YdResultTypes.h"

#include <QColor>
#include <QSet>
#include <QStringList>

class IYdDeviceControl;

// Turns the result of one frame into the shapes of the result layer: the per-kind builders,
// the badge, the construction lines of angle and point-to-line measurements and the base-image
// markers. Colours, font size and language are read once per frame (Context), never per shape.
// No widget: the image view, the result painter and tests use it alike; any thread.
class ResultRenderer
{
public:
    struct Colours
    {
        QColor okOpaque, okTranslucent, ngOpaque, ngTranslucent;
        int fontSize = 0;
        bool chinese = false;
        // From the client settings (result colours, transparency, font size) and the UI language.
        static Colours FromSettings();
        QColor Pick(bool ok, bool opaque) const
        {
            return ok ? (opaque ? okOpaque : okTranslucent) : (opaque ? ngOpaque : ngTranslucent);
        }
    };

    struct Context
    {
        IYdDeviceControl* device = nullptr;
        Colours colours;
        int module = -2;       // effective module N: -2 none selected, -1 whole scheme
        bool showAll = true;   // run page, multi-camera window or result painter
        bool multi = false;
        bool painter = false;
        int runMode = 0;
        int viewState = 0;
        bool maskShown = false;
        QSet<int> hidden;      // tools unticked in Result Display: drawn only when selected
    };

    struct Output
    {
        QVector<PointShape> points;
        QVector<LineShape> lines;
        QVector<CircleShape> circles;
        QVector<AnnulusShape> annuli;
        QVector<RectShape> rects;
        QVector<StringShape> strings; // badge first, then the texts
        int algorithmCost = -1;
        int toolCost = -1;
        int baseImageCost = 0;
    };

    explicit ResultRenderer(const Context& context);

    Output Render(const SOLUTION_RESULT& result);

    // Alpha of translucent result shapes for a transparency in percent.
    static int AlphaForTransparency(int percent);
    static QColor GetResultColor(bool bOK, bool bOpaque);
    static int CheckFeatureNumConsistency(const MODULE_RESULT& module, const RESULT_ITEM& item,
                                          const QStringList& names);
    static QString ResolveCarriageReturns(const QString& text);
    static LineShape MakeAngleGuideLine(const LineShape& line, const double point[2], double out[2]);
    static const StringShape& GetResultBadge(bool ok);

    // The builders append to out; coordinates are divided by the divisors of the last Render
    // (or of SetDivisors).
    void SetDivisors(int x, int y);
    void BuildStrings(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, QVector<StringShape>& out) const;
    void BuildLines(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, int form,
                    QVector<LineShape>& out) const;
    void BuildPoints(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, QVector<PointShape>& out) const;
    void BuildRects(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, QVector<RectShape>& out) const;
    void BuildCircles(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, QVector<CircleShape>& out) const;
    void BuildAnnuli(bool selected, const MODULE_RESULT& m, const RESULT_ITEM& item, QVector<AnnulusShape>& out) const;
    void BuildPolyline(bool selected, int moduleResult, const RESULT_ITEM& item, QVector<LineShape>& out) const;
    void DrawDirectionMarker(const QPointF& centre, float angle, const QColor& colour, QVector<LineShape>& out) const;
    void DrawBaseImageMarkers(const SOLUTION_RESULT& result, int module, Output& out) const;

private:
    template <class Shape>
    void Recolour(bool selected, const RESULT_ITEM_PARAM& status, QVector<Shape>& shapes, int first, int n) const;

    Context m_ctx;
    int m_xDiv = 1;
    int m_yDiv = 1;
};
