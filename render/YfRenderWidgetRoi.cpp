// ROI editing on the image: a page's ROI drawn on its edit layer, the drawn shapes written back.
#include "YfRenderWidget.h"

#include "AreaFocusParamValue.h"
#include "IYdDeviceControl.h"
#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"
#include "ImageROIParamValue.h"
#include "PLXRenderWidget.h"
#include "ParamNode.h"
#include "ROIParamValue.h"
#include "RoiShapeExchange.h"
#include "TVNCustomMessageBox.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdROIInfoWidget.h"
#include "YdRoiOperateWidget.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"
#include "YdWriteTicket.h"
#include "ZRNInterface.h"

using YdParseUIXml::ParamNode;
using YdParseUIXml::ROIParamValue;
using YdParseUIXml::ROITypeData;

namespace {
// The layers that ResetRoiEdit(-1) clears shapes and strings from; 4100, 4101 and 4103 are also
// named directly below.
constexpr int kEditLayers[] = {4098, 4099, 4100, 4101, 4102, 4103, 4104};

// Filled in once by the main window, read on the GUI thread.
YfRenderWidget::ParamPageSource& BranchParamPageSource()
{
    // The function-local static is built on first use, so owner 3 resolves to no page until
    // SetBranchParamPageSource has stored a source.
    static YfRenderWidget::ParamPageSource source;
    return source;
}
} // namespace

int YfRenderWidget::EditLayerOf(const ParamNode* node, int* styleOut) const
{
    return RoiShapeExchange::EditLayerOf(node, styleOut);
}

void YfRenderWidget::SetShapeStyleForLayer(int layer, int style)
{
    RoiShapeExchange::SetShapeStyleForLayer(layer, style);
}

bool YfRenderWidget::IsCoderecog(IYdDeviceControl* device) const
{
    // A null device gives false; otherwise the current module's name must equal "coderecog"
    // exactly.
    return device != nullptr
           && device->GetModuleInfo(YdUtilInteface::GetCurrentModuleID()).strModuleName == QLatin1String("coderecog");
}

// Undoes what StartRoiEdit turns off: shape adjusting and image dragging come back, and mouse
// drawing ends.
void YfRenderWidget::StopMouseDrawing()
{
    m_render->SetAdjustShapeAvailable(true, 0);
    m_render->SetMouseDrawShape(DZS_None);
    m_render->SetDragImageAvailable(true);
}

// A focus-area node gets point drawing on layer 4103, with the layer cleared and redrawn at once.
// Any other node must hold an ROI value; it gets its own edit layer and style, plus the draw shape
// RoiShapeExchange picks for it. No render update is made in that second branch.
void YfRenderWidget::StartRoiEdit(int owner, ParamNode* node)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device != nullptr && node != nullptr && node->nodeType == ParamNode::AreaFocus
        && dynamic_cast<YdParseUIXml::AreaFocusParamValue*>(node->value) != nullptr) {
        // The focus area is taken with one click: the point becomes its centre.
        m_render->SetDragImageAvailable(false);
        m_render->SetAdjustShapeAvailable(false, 0);
        SetRoiNode(owner, node);
        m_render->ClearShapes(false, 4103);
        m_render->SetCurrentEditType(4103);
        SetShapeStyleForLayer(4103, 0);
        m_render->SetMouseDrawShape(DZS_Point);
        WatchEditPage(owner, 4103);
        m_render->UpdateRender();
        return;
    }
    auto* roi = node ? dynamic_cast<ROIParamValue*>(node->value) : nullptr;
    // Without an ROI value or a device, nothing is changed, not even the edit state.
    if (roi == nullptr || device == nullptr)
        return;
    const bool coderecog = IsCoderecog(device);
    m_render->SetDragImageAvailable(false);
    m_render->SetAdjustShapeAvailable(false, 0);
    SetRoiNode(owner, node);
    int style = 0;
    const int layer = EditLayerOf(node, &style);
    m_render->SetCurrentEditType(layer);
    SetShapeStyleForLayer(layer, style);
    const int shape = RoiShapeExchange::DrawShapeFor(*roi, coderecog);
    if (shape != DZS_None)
        m_render->SetMouseDrawShape(DrawZoomShape(shape));
    WatchEditPage(owner, layer);
}

void YfRenderWidget::DrawExistROI(int owner, ParamNode* node)
{
    IYdDeviceControl* device = GetBoundDevice();
    if (device == nullptr)
        return;
    const bool coderecog = IsCoderecog(device);
    int style = 0;
    // The layer's style is set before the null check, so a null node still updates the style of
    // whatever layer EditLayerOf returns for it.
    const int layer = EditLayerOf(node, &style);
    SetShapeStyleForLayer(layer, style);
    if (node == nullptr)
        return;
    m_roiOwner = owner;
    // Owner 2 draws on layer 4103 only: either the focus square or the image ROI's single
    // rectangle, which stays adjustable.
    if (owner == 2) {
        SetRoiNode(2, node);
        if (node->nodeType == ParamNode::AreaFocus) {
            DrawFocusArea(node);
            return;
        }
        auto* image = dynamic_cast<YdParseUIXml::ImageROIParamValue*>(node->value);
        if (image == nullptr)
            return;
        WatchEditPage(2, 4103);
        m_render->ClearShapes(false, 4103);
        m_render->SetCurrentEditType(4103);
        if (m_roiOperate)
            m_roiOperate->SetImageSize(image->recordedWidth, image->recordedHeight);
        RectShape r;
        r.x = image->edit[0];
        r.y = image->edit[1];
        r.w = image->edit[2];
        r.h = image->edit[3];
        // True only when the size recorded with the ROI equals the shown image. For example,
        // 1920x1080 recorded against 1280x720 shown gives false, until RefreshImageRoiRect finds
        // matching sizes.
        r.madeForShownImage = m_imageWidth == image->recordedWidth && m_imageHeight == image->recordedHeight;
        r.tailA = image->passA;
        r.tailB = image->passB;
        m_render->AddRect(r, true, 4103, true);
        m_render->SetAdjustRectEnable(true);
        return;
    }
    auto* roi = dynamic_cast<ROIParamValue*>(node->value);
    if (roi == nullptr)
        return;
    // Layer 4101 also drives layer 4100, where the partner ROI is drawn, so both layers are
    // watched and cleared together.
    WatchEditPage(owner, layer);
    if (layer == 4101)
        WatchEditPage(owner, 4100);
    m_render->ClearShapes(false, layer);
    m_render->ClearStrings(RoiShapeExchange::kHintLayer);
    if (layer == 4101)
        m_render->ClearShapes(false, 4100);
    // Redrawing the node under edit ends mouse drawing, so the stored shapes are not mixed with
    // one half-drawn.
    if (node == m_roiNode)
        StopMouseDrawing();
    // A single-point ROI leaves its layers cleared and draws nothing here.
    if (roi->singlePoint)
        return;
    RoiShapeExchange exchange(m_render, YdUtilInteface::GetParseUIXmlInterface(), m_imageWidth, m_imageHeight,
                              coderecog);
    exchange.DrawRoiEntries(*roi, layer);
    if (layer == 4101 && roi->partner != nullptr) {
        // The partner's style is set for 4100 and then set back for the main layer, so the points
        // drawn next on the main layer use its own style.
        SetShapeStyleForLayer(4100, roi->partner->styleValue);
        exchange.DrawRoiEntries(*roi->partner, 4100);
        SetShapeStyleForLayer(layer, style);
    }
    exchange.DrawRoiPoints(*roi, layer);
    m_render->UpdateRender();
    // A non-empty drag-lock list keeps image dragging and shape adjusting off after drawing.
    if (!roi->dragLockList.isEmpty()) {
        m_render->SetDragImageAvailable(false);
        m_render->SetAdjustShapeAvailable(false, 0);
    }
}

// The edit state is always cleared. Shapes are cleared on every edit layer for -1, on one layer
// for a positive layer, and on none for 0 or any other negative value.
void YfRenderWidget::ResetRoiEdit(int layer)
{
    m_roiOwner = -1;
    m_roiNode = nullptr;
    m_render->SetCurrentEditType(-1);
    StopMouseDrawing();
    if (layer == -1) {
        for (int l : kEditLayers) {
            m_render->ClearShapes(false, l);
            m_render->ClearStrings(l);
        }
    } else if (layer > 0) {
        m_render->ClearShapes(false, layer);
        m_render->ClearStrings(layer);
    }
    m_render->UpdateRender();
}

void YfRenderWidget::SetRoiNode(int owner, ParamNode* node)
{
    m_roiOwner = owner;
    m_roiNode = node;
    m_roiPage = OwnerHandle(owner);
    // m_roiPaged tells whether a page existed at the start, so a page destroyed later can be told
    // apart from an owner that never had one.
    m_roiPaged = !m_roiPage.isNull();
    // A shape finished after the camera switched (before the client showed it, or on a page the
    // switch hid) writes nothing into the scheme loaded since.
    m_roiTicket = m_roiPaged ? YdWindowTickets::HeldFor(m_roiPage.data()) : nullptr;
    if (!m_roiTicket)
        m_roiTicket = YdWriteTicket::Held();
}

// True when no page was recorded, or when the recorded page still exists.
bool YfRenderWidget::RoiNodeAlive() const
{
    return !m_roiPaged || !m_roiPage.isNull();
}

// Owners 0 to 3 map to the base-image, tool-box, camera-setting and branch pages; an unknown owner
// or a missing interface gives null.
QWidget* YfRenderWidget::OwnerHandle(int owner) const
{
    switch (owner) {
    case 0:
        if (YdBaseImageInterface* page = YdUtilInteface::GetBaseImageInterface())
            return page->GetParamHandle();
        return nullptr;
    case 1:
        if (IYdToolBoxInterface* toolBox = YdUtilInteface::GetToolBoxInterface())
            return toolBox->GetCurrentParamHandle();
        return nullptr;
    case 2:
        if (YdCamSettingInterface* page = YdUtilInteface::GetCamSettingInterface())
            return page->GetParamHandle();
        return nullptr;
    case 3:
        return BranchParamPageSource() ? BranchParamPageSource()() : nullptr;
    default:
        return nullptr;
    }
}

void YfRenderWidget::ApplyToOwner()
{
    // The handle is asked for afresh: a page that closed meanwhile answers none, which the
    // parameter plug-in refuses, so a released page is never written through.
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    if (parseUi == nullptr || m_roiNode == nullptr)
        return;
    // The write carries the ticket taken in SetRoiNode, or the current one if none was held.
    const YdWriteTicket::Carry carried(m_roiTicket ? m_roiTicket : YdWriteTicket::Current());
    parseUi->ApplyParamValue(OwnerHandle(m_roiOwner), m_roiNode);
}

void YfRenderWidget::RefreshImageRoiParam(ParamNode* node)
{
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    YdCamSettingInterface* page = YdUtilInteface::GetCamSettingInterface();
    if (parseUi != nullptr && page != nullptr)
        parseUi->ApplyParamValue(page->GetParamHandle(), node);
}

void YfRenderWidget::ShowImageRoiParam(ParamNode* node)
{
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    YdCamSettingInterface* page = YdUtilInteface::GetCamSettingInterface();
    if (parseUi != nullptr && page != nullptr)
        parseUi->UpdateParamUI(page->GetParamHandle(), node);
}

void YfRenderWidget::RefreshImageRoiRect()
{
    // Only a visible ROI-operate widget for owner 2 is refreshed, and only when there is exactly
    // one rectangle not yet marked for the shown image and the shown size equals the widget's
    // recorded size; it is then marked and written back.
    if (m_roiOwner != 2 || m_roiOperate == nullptr || !m_roiOperate->isVisible())
        return;
    QVector<RectShape> rects;
    m_render->GetRects(rects, 4103);
    if (rects.size() != 1 || rects.first().madeForShownImage)
        return;
    if (m_imageWidth != m_roiOperate->GetImageWidth() || m_imageHeight != m_roiOperate->GetImageHeight())
        return;
    rects.first().madeForShownImage = true;
    m_render->SetRects(rects, true, 4103, true);
}

void YfRenderWidget::OnDrawShapeDone(int nShapeType, int nIndex)
{
    // Hint strings are cleared first on every path, including the early returns.
    m_render->ClearStrings(RoiShapeExchange::kHintLayer);
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    if (m_roiNode == nullptr || parseUi == nullptr)
        return;
    // The page owning the edit is gone, so every edit layer is reset and nothing is written.
    if (!RoiNodeAlive()) {
        ResetRoiEdit(-1);
        return;
    }
    ParamNode* node = m_roiNode;
    if (m_roiOwner == 2 && node->nodeType == ParamNode::AreaFocus) {
        TakeFocusPoint();
        return;
    }
    if (m_roiOwner == 2) {
        QVector<RectShape> rects;
        m_render->GetRects(rects, 4103);
        auto* image = dynamic_cast<YdParseUIXml::ImageROIParamValue*>(node->value);
        // For owner 2: with no rectangle, the page is shown again from the node; with no picture,
        // an error appears; otherwise the first rectangle is copied into the edit values and
        // redrawn. Nothing is written when the camera-setting interface is missing.
        if (rects.isEmpty()) {
            ShowImageRoiParam(node);
        } else if (m_render->GetQImage().isNull()) {
            TVNCustomMessageBox::error(this, tr("No image."));
            ShowImageRoiParam(node);
        } else if (image != nullptr && YdUtilInteface::GetCamSettingInterface() != nullptr) {
            const RectShape& r = rects.first();
            image->edit[0] = r.x;
            image->edit[1] = r.y;
            image->edit[2] = r.w;
            image->edit[3] = r.h;
            parseUi->UpdateParamUI(OwnerHandle(2), node);
            DrawExistROI(2, node);
        }
        return;
    }
    auto* roi = dynamic_cast<ROIParamValue*>(node->value);
    if (roi == nullptr)
        return;
    const int layer = EditLayerOf(node, nullptr);
    int count = roi->entryCount();
    RoiShapeExchange exchange(m_render, parseUi, m_imageWidth, m_imageHeight, IsCoderecog(GetBoundDevice()));

    // A single-point ROI keeps exactly one box entry, centred on the clicked point.
    if (roi->singlePoint && nShapeType == DZS_Point) {
        QVector<PointShape> points;
        m_render->GetPoints(points, layer);
        if (points.isEmpty())
            return;
        exchange.ResizeRoiEntryList(*roi, ROITypeData::Box, 1, nIndex, count);
        auto* box = dynamic_cast<YdParseUIXml::ROIBoxTypeData*>(roi->entries[ROITypeData::Box].value(0));
        if (box == nullptr)
            return;
        // This is 5 pixels expressed as a fraction of the image; at a width of 1280 it is 5/1280,
        // about 0.0039.
        box->w = 5.0f / float(m_imageWidth);
        box->h = 5.0f / float(m_imageHeight);
        box->cx = float(points.first().x);
        box->cy = float(points.first().y);
        box->angle = 0;
        box->flag = 1;
        m_render->ClearPoints(layer);
    } else if ((roi->roiTypeMask & (ROITypeData::LineSearch | ROITypeData::PointSearch)) != 0) {
        TakeSearchShapes(nShapeType, layer);
    } else if (roi->paired && roi->regionFlag && roi->pickPoint) {
        QVector<PointShape> points;
        m_render->GetPoints(points, layer);
        // The point is stored in pixels. For example, x 0.25 on a 1280-wide image gives 320; with
        // no point, 0 is stored.
        roi->pointX = points.isEmpty() ? 0.0f : float(m_imageWidth * points.first().x);
        roi->pointY = points.isEmpty() ? 0.0f : float(m_imageHeight * points.first().y);
        m_render->SetPoints({}, true, layer);
    } else {
        TakeRegionShapes(nShapeType, nIndex, layer, count);
    }
    // Single-point ROIs keep point drawing on for the next click; every other kind ends drawing
    // before the values are written.
    if (!roi->singlePoint)
        StopMouseDrawing();
    ApplyToOwner();
}

// Expects m_roiNode to hold an ROIParamValue, which OnDrawShapeDone checks before calling. A
// single new line or point adds a search entry; rectangles and annuli then update the boxes and
// rings of existing entries by index.
void YfRenderWidget::TakeSearchShapes(int nShapeType, int layer)
{
    auto* roi = static_cast<ROIParamValue*>(m_roiNode->value);
    IYdParseUIXmlInterface* parseUi = YdUtilInteface::GetParseUIXmlInterface();
    RoiShapeExchange exchange(m_render, parseUi, m_imageWidth, m_imageHeight, false);
    QVector<RectShape> rects;
    QVector<LineShape> lines;
    QVector<PointShape> points;
    QVector<AnnulusShape> annuli;
    m_render->GetRects(rects, layer);
    m_render->GetLines(lines, layer);
    m_render->GetPoints(points, layer);
    m_render->GetAnnuluses(annuli, layer);
    QList<ROITypeData*>& lineList = roi->entries[ROITypeData::LineSearch];
    QList<ROITypeData*>& pointList = roi->entries[ROITypeData::PointSearch];
    auto clearBoth = [&]() {
        qDeleteAll(lineList);
        lineList.clear();
        qDeleteAll(pointList);
        pointList.clear();
    };
    // Any shape other than a line maps to the point-search bit.
    const int bit = nShapeType == DZS_Line ? ROITypeData::LineSearch : ROITypeData::PointSearch;
    if ((nShapeType == DZS_Line && lines.size() == 1) || (nShapeType == DZS_Point && points.size() == 1)) {
        // Reaching the line limit drops all line and point entries. For example, with a limit of 2
        // and 2 lines stored, the new line becomes the only entry.
        if (bit == ROITypeData::LineSearch && lineList.size() >= roi->maxSearchCount)
            clearBoth();
        ROITypeData* e = parseUi->CreateROITypeData(bit);
        // A creation that fails, or returns another kind, is deleted and nothing is added.
        if (e == nullptr || e->typeBit() != bit) {
            delete e;
            return;
        }
        e->flag = roi->regionFlag;
        // The number is taken from entryCount() before the append.
        e->number = roi->entryCount();
        roi->entries[bit].append(e);
        if (bit == ROITypeData::LineSearch) {
            auto* l = static_cast<YdParseUIXml::ROILineSearchTypeData*>(e);
            l->x1 = float(lines.first().x1);
            l->y1 = float(lines.first().y1);
            l->x2 = float(lines.first().x2);
            l->y2 = float(lines.first().y2);
        } else {
            auto* p = static_cast<YdParseUIXml::ROIPointSearchTypeData*>(e);
            p->px = float(points.first().x);
            p->py = float(points.first().y);
        }
        QPointF anchor;
        if (layer == RoiShapeExchange::kHintLayer && exchange.HintAnchor(*e, &anchor))
            exchange.ShowRoiHintText(anchor, unsigned(e->number));
        return;
    }
    if (nShapeType != DZS_Rect && nShapeType != DZS_RotRect && nShapeType != DZS_Annulus)
        return;
    // For example, 2 line entries and 1 point entry against 1 rectangle and no annulus gives 1 <
    // 3, so both lists and the layer's shapes are cleared.
    if (rects.size() + annuli.size() < lineList.size() + pointList.size()) {
        clearBoth();
        m_render->ClearShapes(true, layer);
    }
    // Rectangles go first to the line entries, in order, and the remaining ones to the point
    // entries; annulus j goes to point entry j. For example, 2 lines, 1 point and 3 rectangles
    // send rectangle 2 to point 0.
    const int lines0 = lineList.size();
    for (int i = 0; i < lineList.size() && i < rects.size(); ++i) {
        auto* l = dynamic_cast<YdParseUIXml::ROILineSearchTypeData*>(lineList.at(i));
        if (l == nullptr)
            break;
        RoiShapeExchange::BoxOf(rects.at(i), &l->bcx, &l->bcy, &l->bw, &l->bh, &l->bangle);
    }
    for (int j = 0; j < pointList.size(); ++j) {
        auto* p = dynamic_cast<YdParseUIXml::ROIPointSearchTypeData*>(pointList.at(j));
        if (p == nullptr)
            break;
        if (lines0 + j < rects.size())
            RoiShapeExchange::BoxOf(rects.at(lines0 + j), &p->bcx, &p->bcy, &p->bw, &p->bh, &p->bangle);
        if (j < annuli.size())
            RoiShapeExchange::RingOf(annuli.at(j), &p->acx, &p->acy, &p->arIn, &p->arOut, &p->astart, &p->aspan);
    }
    // Hint numbers are shown only on the hint layer.
    if (layer != RoiShapeExchange::kHintLayer)
        return;
    for (QList<ROITypeData*>* list : {&lineList, &pointList})
        for (ROITypeData* e : *list) {
            QPointF anchor;
            if (exchange.HintAnchor(*e, &anchor))
                exchange.ShowRoiHintText(anchor, unsigned(e->number));
        }
}

// count is updated in place by each list resize, so later calls see the entry total as it stands.
void YfRenderWidget::TakeRegionShapes(int nShapeType, int nIndex, int layer, int& count)
{
    auto* roi = static_cast<ROIParamValue*>(m_roiNode->value);
    RoiShapeExchange exchange(m_render, YdUtilInteface::GetParseUIXmlInterface(), m_imageWidth, m_imageHeight,
                              IsCoderecog(GetBoundDevice()));
    QVector<RectShape> rects;
    QVector<CircleShape> circles;
    QVector<AnnulusShape> annuli;
    QVector<PolygonShape> polygons;
    m_render->GetRects(rects, layer);
    m_render->GetCircles(circles, layer);
    m_render->GetAnnuluses(annuli, layer);
    m_render->GetPolygons(polygons, layer);
    const int rectBit = RoiShapeExchange::RectBitOf(*roi);
    const QList<ROITypeData*> boxes = roi->entries.value(ROITypeData::Box);
    // On layer 4100, rectangles are skipped when their count already equals the box entries'.
    // Otherwise, only the first locked box in range has its rectangle removed, and the rectangle
    // entries are then resized to the count left.
    if (!rects.isEmpty() && !(layer == 4100 && rects.size() == boxes.size())) {
        // A locked box cannot be replaced by a drawing.
        for (int j = 0; j < rects.size() && j < boxes.size(); ++j) {
            auto* b = dynamic_cast<YdParseUIXml::ROIBoxTypeData*>(boxes.at(j));
            if (b != nullptr && b->locked) {
                rects.removeAt(j);
                m_render->SetRects(rects, true, layer, true);
                break;
            }
        }
        exchange.ResizeRoiEntryList(*roi, rectBit, rects.size(), nIndex, count);
    }
    // Computed once, after any locked-box removal. For example, with a limit of 3, 2 rectangles
    // and 2 circles while drawing a circle, the older circle is removed and entry 0 is dropped.
    const bool over = rects.size() + circles.size() + annuli.size() + polygons.size() > roi->maxShapeCount;
    // Keeps a kind within the limit: its own oldest shape goes, or one of another kind.
    auto limit = [&](auto& shapes, auto replace, int bit) {
        int removeAt = nIndex;
        if (over) {
            if (shapes.size() >= 2) {
                shapes.removeFirst();
                replace(shapes);
                removeAt = 0;
            } else {
                // The drawn kind has a single shape, so the oldest shape of another kind makes
                // room instead.
                exchange.RemoveOldestOtherShape(*roi, nShapeType, layer, count);
            }
        }
        exchange.ResizeRoiEntryList(*roi, bit, shapes.size(), removeAt, count);
    };
    switch (nShapeType) {
    case DZS_Circle:
        limit(circles, [&](const QVector<CircleShape>& v) { m_render->SetCircles(v, true, layer); }, ROITypeData::Circle);
        break;
    case DZS_Rect:
    case DZS_RotRect:
        limit(rects, [&](const QVector<RectShape>& v) { m_render->SetRects(v, true, layer, true); }, rectBit);
        break;
    case DZS_Polygon:
        m_render->GetPolygons(polygons, layer);
        limit(polygons, [&](const QVector<PolygonShape>& v) { m_render->SetPolygons(v, true, layer); },
              ROITypeData::Polygon);
        break;
    case DZS_Annulus:
        limit(annuli, [&](const QVector<AnnulusShape>& v) { m_render->SetAnnuluses(v, true, layer); },
              ROITypeData::Annular);
        break;
    default:
        return;
    }
    // Another kind may have lost a shape: write back what the layer now holds.
    rects.clear();
    circles.clear();
    annuli.clear();
    polygons.clear();
    m_render->GetRects(rects, layer);
    m_render->GetCircles(circles, layer);
    m_render->GetAnnuluses(annuli, layer);
    m_render->GetPolygons(polygons, layer);
    // Every kind is read back, since the limit may have changed a layer other than the drawn one.
    exchange.ReadBackRectangles(*roi, rects, layer);
    exchange.ReadBackCircles(*roi, circles, layer);
    exchange.ReadBackPolygons(*roi, polygons, layer);
    exchange.ReadBackAnnuli(*roi, annuli, layer);
}

void YfRenderWidget::OnROIOperateAction(int nAction)
{
    // Action 0 finishes, action 1 cancels, and any other value is ignored.
    if (nAction == 0)
        OnImageROIFinish();
    else if (nAction == 1)
        OnImageROICancel();
}

void YfRenderWidget::ToggleDrawingHint(const QString& name)
{
    if (m_roiHint == nullptr)
        return;
    // A language other than "CH" loads the file with "_en" appended, for example name_en.gif.
    const QString file = ZRNInterface::language() == QLatin1String("CH") ? name : name + QStringLiteral("_en");
    m_roiHint->move(1, 37);
    m_roiHint->setFixedSize(260, 204);
    m_roiHint->SetGif(QStringLiteral(":/Client/VextraClient/%1.gif").arg(file));
    m_roiHint->Start();
    // Each call restarts the animation and flips visibility, so a second call hides the hint.
    m_roiHint->setVisible(!m_roiHint->isVisible());
}

void YfRenderWidget::OnImageROIFinish()
{
    auto* image = m_roiNode && RoiNodeAlive() ? dynamic_cast<YdParseUIXml::ImageROIParamValue*>(m_roiNode->value)
                                              : nullptr;
    if (m_roiOwner != 2 || image == nullptr)
        return;
    QVector<RectShape> rects;
    m_render->GetRects(rects, 4103);
    // The committed values change only when exactly one rectangle is present; the page is
    // refreshed either way.
    if (rects.size() == 1) {
        image->committed[0] = rects.first().x;
        image->committed[1] = rects.first().y;
        image->committed[2] = rects.first().w;
        image->committed[3] = rects.first().h;
    }
    RefreshImageRoiParam(m_roiNode);
}

void YfRenderWidget::OnImageROICancel()
{
    // Cancel writes nothing: the page shows again what the camera holds, the region drawn goes.
    if (m_roiOwner != 2)
        return;
    if (m_roiNode != nullptr && RoiNodeAlive())
        ShowImageRoiParam(m_roiNode);
    ResetRoiEdit(4103);
}

void YfRenderWidget::AdjustNode(int owner, ParamNode* node)
{
    // The node becomes the edit target on its layer, but with mouse drawing off only the existing
    // shapes can be adjusted.
    SetRoiNode(owner, node);
    const int layer = EditLayerOf(node, nullptr);
    m_render->SetCurrentEditType(layer);
    StopMouseDrawing();
    WatchEditPage(owner, layer);
}

void YfRenderWidget::WatchEditPage(int owner, int layer)
{
    // A null page or a negative layer is ignored.
    QWidget* page = OwnerHandle(owner);
    if (page == nullptr || layer < 0)
        return;
    auto it = m_pageLayers.find(page);
    // The event filter and the destroyed hook are attached only on a page's first watch; later
    // calls just add layers to its set.
    if (it == m_pageLayers.end()) {
        page->installEventFilter(this);
        // A destroyed page ends its edit with gone set, so its filter and connection are not
        // touched.
        connect(page, &QObject::destroyed, this, [this](QObject* gone) { EndPageEdit(gone, true); });
        it = m_pageLayers.insert(page, QSet<int>());
    }
    it->insert(layer);
}

void YfRenderWidget::EndPageEdit(QObject* page, bool gone)
{
    // Taking the entry first means a second call for the same page finds no layers and clears
    // nothing more.
    const QSet<int> layers = m_pageLayers.take(page);
    // A living page has its filter and destroyed connection removed; a destroyed one no longer
    // needs this.
    if (!gone) {
        page->removeEventFilter(this);
        disconnect(page, &QObject::destroyed, this, nullptr);
    }
    // The edit in progress belongs to the page when its recorded page is this one or is gone.
    const bool owned = m_roiOwner >= 0
                       && (m_roiPage.data() == page || (m_roiPaged && m_roiPage.isNull())
                           || (!gone && OwnerHandle(m_roiOwner) == page));
    if (owned) {
        m_roiOwner = -1;
        m_roiNode = nullptr;
        m_roiPage = nullptr;
        m_roiPaged = false;
        m_render->SetCurrentEditType(-1);
        StopMouseDrawing();
    }
    // The ROI-operate widget hides whenever layer 4103 was among the page's layers, even if the
    // edit belonged elsewhere.
    if (layers.contains(4103) && m_roiOperate != nullptr)
        m_roiOperate->hide();
    for (int layer : layers) {
        m_render->ClearShapes(false, layer);
        m_render->ClearStrings(layer);
    }
    m_render->UpdateRender();
}

// The layer is cleared and watched in every case, but the square is added only when the node holds
// a focus value, a picture is shown and FocusRect succeeds.
void YfRenderWidget::DrawFocusArea(ParamNode* node)
{
    auto* focus = node ? dynamic_cast<YdParseUIXml::AreaFocusParamValue*>(node->value) : nullptr;
    m_render->ClearShapes(false, 4103);
    m_render->SetCurrentEditType(4103);
    WatchEditPage(2, 4103);
    RectShape square;
    const bool shown = !m_render->GetQImage().isNull();
    if (focus != nullptr && shown && RoiShapeExchange::FocusRect(*focus, m_imageWidth, m_imageHeight, &square)) {
        SetShapeStyleForLayer(4103, 0);
        m_render->AddRect(square, true, 4103, true);
    }
    m_render->UpdateRender();
}

void YfRenderWidget::TakeFocusPoint()
{
    auto* focus = m_roiNode ? dynamic_cast<YdParseUIXml::AreaFocusParamValue*>(m_roiNode->value) : nullptr;
    if (focus == nullptr)
        return;
    QVector<PointShape> points;
    m_render->GetPoints(points, 4103);
    m_render->ClearShapes(false, 4103);
    StopMouseDrawing();
    // Without a clicked point, the stored focus is kept; the page is refreshed anyway.
    if (!points.isEmpty()) {
        focus->focusPoint = QPointF(points.first().x, points.first().y);
        focus->focusImageSize = m_render->ImageSize();
        focus->focusTaken = 1;
    }
    ParamNode* node = m_roiNode;
    // Applying the value may end or change the edit, so the redraw below checks the node and page
    // again.
    RefreshImageRoiParam(node);
    // The page read the value back from the camera: the square shows where the focus now is.
    if (m_roiNode == node && RoiNodeAlive())
        DrawFocusArea(node);
}

void YfRenderWidget::ClearRoi(ParamNode* node)
{
    // Layer 4101 also clears 4100, where DrawExistROI draws the partner ROI.
    const int layer = EditLayerOf(node, nullptr);
    ResetRoiEdit(layer);
    if (layer == 4101)
        ResetRoiEdit(4100);
}

// An empty source makes owner 3 resolve to no page.
void YfRenderWidget::SetBranchParamPageSource(const ParamPageSource& source) { BranchParamPageSource() = source; }
