// Editing on the main window's image view as a person does it: a tool's region drawn, shown,
// adjusted, moved and deleted with the mouse from the tool's editor, with what reached the camera
// and the tool's result on the base image following every change;
// the camera settings' focus area shown and taken with a click; the schematic of the line and edge
// tools; and every editing layer gone once its editor or page closes.

#include <QtTest>

#include <QAbstractSpinBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <functional>

#include "AreaFocusParamValue.h"
#include "CStepPushButton.h"
#include "DrawMaskEraserImageWidget.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "ParamValueCodec.h"
#include "PLXRenderWidget.h"
#include "PLXShapeScene.h"
#include "QPrevTitleBar.h"
#include "ROIParamValue.h"
#include "SchemeEditWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomWidget.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdHisrogramGrphic.h"
#include "YdInterTitleHisrogramWidget.h"
#include "YdRoiOperateWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "helpers/ImageViewMouse.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

const int kEditLayers[] = {4098, 4099, 4100, 4101, 4102, 4103, 4104};

QPushButton* RowButton(QWidget* page, const QString& row, const char* button)
{
    QWidget* r = page != nullptr ? page->findChild<QWidget*>(QStringLiteral("row_") + row) : nullptr;
    return r != nullptr ? r->findChild<QPushButton*>(QLatin1String(button)) : nullptr;
}

bool Near(const QRectF& a, const QRectF& b)
{
    const double e = 0.01;
    return qAbs(a.x() - b.x()) < e && qAbs(a.y() - b.y()) < e && qAbs(a.width() - b.width()) < e
           && qAbs(a.height() - b.height()) < e;
}

QString Text(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool Close(double a, double b) { return qAbs(a - b) < 0.01; }

// The first box a tool's result holds, in pixels; empty when it has none.
QRectF ResultBox(const SOLUTION_RESULT& result, int tool)
{
    for (const MODULE_RESULT& m : result.vecModuleResults) {
        if (m.nModuleID != tool)
            continue;
        for (const RESULT_ITEM& item : m.vecItems) {
            if (item.nShapeType != 4)
                continue;
            QHash<QString, float> v;
            for (const RESULT_ITEM_PARAM& p : item.vecParams)
                if (!p.stData.vecValues.isEmpty())
                    v.insert(p.strParamName, p.stData.vecValues.first().fValue);
            const double w = v.value(QStringLiteral("Width")), h = v.value(QStringLiteral("Height"));
            return QRectF(v.value(QStringLiteral("CenterX")) - w / 2, v.value(QStringLiteral("CenterY")) - h / 2, w, h);
        }
    }
    return QRectF();
}

} // namespace

class tst_ImageViewEditing : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }
    PLXRenderWidget* Render() const { return View()->GetRenderWidget(); }

    // Rectangles of every editing layer, outlines of the rotated ones included.
    QVector<QRectF> EditRects() const
    {
        QVector<QRectF> out;
        for (int layer : kEditLayers) {
            QVector<RectShape> rects;
            Render()->GetRects(rects, layer);
            for (const RectShape& r : rects)
                out.append(QRectF(r.x, r.y, r.w, r.h));
        }
        return out;
    }
    int EditShapeCount() const
    {
        const PLXShapeScene scene = Render()->Scene();
        int n = 0;
        for (int layer : kEditLayers)
            if (const PLXShapeLayer* l = scene.FindLayer(layer))
                n += l->points.size() + l->lines.size() + l->rects.size() + l->circles.size() + l->annuli.size()
                     + l->polygons.size() + l->strings.size();
        return n;
    }
    int ToolId(const QString& type) const { return m_camera->FindModuleByType(type.toUtf8().constData()); }
    // The camera's region of a tool: the bounds of its entries, and how many there are.
    QRectF CameraRegion(int tool, const QString& feature, int* entries = nullptr) const
    {
        QString text;
        const QByteArray f = QStringLiteral("M%1.%2").arg(tool).arg(feature).toUtf8();
        YdParseUIXml::ROIParamValue v;
        if (!m_camera->GetStringValue(f.constData(), &text) || !YdParseUIXml::ParamValueCodec::Decode(text, &v))
            return QRectF();
        if (entries != nullptr)
            *entries = v.entryCount();
        return YdParseUIXml::ParamValueCodec::Bounds(v);
    }
    SchemeEditWidget* Wizard() const { return m_window->CentralWindow()->EditPage(); }
    void GoToStep(int step)
    {
        QTest::mouseClick(Wizard()->StepBar()->StepButton(step), Qt::LeftButton);
        QCOMPARE(Wizard()->CurrentStep(), step);
    }
    // Opens the editor of the tool with the card's edit button and returns its parameter page.
    QWidget* OpenEditor(const QString& type)
    {
        ToolBasicItem* card = nullptr;
        for (ToolBasicItem* c : Wizard()->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            if (c->GetToolType() == type)
                card = c;
        if (card == nullptr || !QTest::qWaitFor([card] { return !card->GetEditBtnRect().isEmpty(); }, 5000))
            return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->GetEditBtnRect().center());
        IYdToolBoxInterface* box = YdUtilInteface::GetToolBoxInterface();
        return box->GetCurrentTool() == card->GetToolID() ? box->GetCurrentParamHandle() : nullptr;
    }
    QWidget* EditorWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("YdToolEditor"))
                return w;
        return nullptr;
    }
    bool WaitForImage() const
    {
        return QTest::qWaitFor([this] { return !View()->CurrentImage().isNull(); }, 15000);
    }
    // The main window again, logged in to another camera, on the wizard.
    bool Reopen(int camera)
    {
        delete m_window;
        SimCameras::LogoutAll();
        m_window = MainWindowSim::OpenLoggedIn(camera, "Admin", QRect(0, 0, 1366, 768));
        m_camera = YdControlManager::Instance()->GetDevice(camera);
        if (m_window == nullptr || m_camera == nullptr)
            return false;
        m_window->TurnToSchemeEditWidget(false);
        return true;
    }
    // The camera's region value of a tool.
    bool CameraValue(int tool, const QString& feature, YdParseUIXml::ROIParamValue* v) const
    {
        QString text;
        const QByteArray f = QStringLiteral("M%1.%2").arg(tool).arg(feature).toUtf8();
        return m_camera->GetStringValue(f.constData(), &text) && YdParseUIXml::ParamValueCodec::Decode(text, v);
    }
    // The tool's result box that the view shows lies inside `inside` (pixels of the picture).
    bool ShownResultInside(int tool, const std::function<bool(const QPointF&)>& inside) const
    {
        return QTest::qWaitFor([&] {
            const QRectF box = ResultBox(View()->CurrentResult(), tool);
            return !box.isEmpty() && inside(box.center());
        }, 10000);
    }
    QPushButton* EditorClose() const
    {
        QWidget* editor = EditorWindow();
        return editor != nullptr ? editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")) : nullptr;
    }

    // The card of the wizard's tool list for a tool type (top level or in a branch).
    ToolBasicItem* EditCard(const QString& type) const
    {
        for (ToolBasicItem* c : Wizard()->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            if (c->GetToolType() == type)
                return c;
        return nullptr;
    }
    // The result of a tool in the frame the view shows; module id -1 when it has none.
    MODULE_RESULT ShownResult(int tool) const
    {
        for (const MODULE_RESULT& m : View()->CurrentResult().vecModuleResults)
            if (m.nModuleID == tool)
                return m;
        return MODULE_RESULT();
    }
    // A run on the base image asked for as the wizard asks after a change, and its frame shown:
    // the camera's last frame, on the view, with the camera idle after it.
    bool RunBaseImage()
    {
        auto runtime = [this] {
            DEVICE_RUNTIME_INFO info;
            std::memset(&info, 0, sizeof(info));
            return m_camera->GetRuntimeInfo(&info) ? info : DEVICE_RUNTIME_INFO();
        };
        const qint64 before = runtime().nTotalNum;
        bool again = true;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);
        return QTest::qWaitFor([&] { return runtime().nTotalNum > before && Settled(); }, 15000);
    }
    // The camera idle on the base image, its last frame on the view.
    bool Settled() const
    {
        DEVICE_RUNTIME_INFO info;
        std::memset(&info, 0, sizeof(info));
        return m_camera->GetRuntimeInfo(&info) && info.nStatus == 0 && YdUtilInteface::GetRunMode() == RUN_MODE_BASE_IMAGE
               && View()->CurrentResult().nTotalNum == info.nTotalNum;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QVERIFY(YdUtilInteface::GetParseUIXmlInterface() != nullptr);
        QVERIFY(YdUtilInteface::GetCamSettingInterface() != nullptr);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
        m_window->TurnToSchemeEditWidget(false);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // Draw, Show, Adjust with a move, and Delete from the shape menu, for the region kinds of the
    // tools; each step reaches the camera, and closing the editor leaves no editing shape.
    void regionEditedWithTheMouse_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("feature");
        QTest::newRow("blob: several shapes, numbered") << "blob" << "BlobRoi";
        QTest::newRow("pattern match: rotatable box") << "patmatch" << "PatmatchRoi";
        QTest::newRow("code reading: upright rectangle") << "coderecog" << "CodeRecogRoi";
        QTest::newRow("intensity measure: rectangle") << "intensitymeasure" << "IntensitymeasureRoi";
    }
    void regionEditedWithTheMouse()
    {
        QFETCH(QString, type);
        QFETCH(QString, feature);
        const int tool = ToolId(type);
        QVERIFY(tool > 0);
        GoToStep(2);
        QWidget* page = OpenEditor(type);
        QVERIFY(page != nullptr);
        QVERIFY(WaitForImage());

        // Clear, then Draw: the drag becomes the tool's only region.
        QTest::mouseClick(RowButton(page, feature, "btnClear"), Qt::LeftButton);
        int entries = -1;
        CameraRegion(tool, feature, &entries);
        QCOMPARE(entries, 0);
        QTest::mouseClick(RowButton(page, feature, "btnDraw"), Qt::LeftButton);
        ImageViewMouse::Drag(Render(), {0.2, 0.3}, {0.5, 0.7});
        const QRectF drawn(0.2, 0.3, 0.3, 0.4);
        QRectF held = CameraRegion(tool, feature, &entries);
        QCOMPARE(entries, 1);
        QVERIFY2(Near(held, drawn), qPrintable(Text(held)));

        // Show puts it on the view.
        QTest::mouseClick(RowButton(page, feature, "btnShow"), Qt::LeftButton);
        QVector<QRectF> shown = EditRects();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(Near(shown.first(), drawn), qPrintable(Text(shown.first())));

        // Adjust, then a drag inside the region moves it; the image stays where it was.
        QTest::mouseClick(RowButton(page, feature, "btnAdjust"), Qt::LeftButton);
        const QPoint origin = Render()->MapImageToWidget({0, 0});
        ImageViewMouse::Drag(Render(), {0.35, 0.5}, {0.45, 0.6});
        QCOMPARE(Render()->MapImageToWidget({0, 0}), origin);
        const QRectF moved = drawn.translated(0.1, 0.1);
        held = CameraRegion(tool, feature, &entries);
        QCOMPARE(entries, 1);
        QVERIFY2(Near(held, moved), qPrintable(Text(held)));
        shown = EditRects();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(Near(shown.first(), moved), qPrintable(Text(shown.first())));

        // Delete from the shape menu.
        ImageViewMouse::DeleteShapeAt(View(), Render(), moved.center());
        CameraRegion(tool, feature, &entries);
        QCOMPARE(entries, 0);

        // Show once more, then close the editor: nothing of the edit stays on the view.
        QTest::mouseClick(RowButton(page, feature, "btnDraw"), Qt::LeftButton);
        ImageViewMouse::Drag(Render(), {0.2, 0.3}, {0.5, 0.7});
        QTest::mouseClick(RowButton(page, feature, "btnShow"), Qt::LeftButton);
        QVERIFY(EditShapeCount() > 0);
        QWidget* editor = EditorWindow();
        QVERIFY(editor != nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QCOMPARE(EditShapeCount(), 0);
        QCOMPARE(View()->RoiEditOwner(), -1);
        QCOMPARE(int(Render()->GetMouseDrawShape()), int(DZS_None));
    }

    // A polygon and an annulus, each the region of a tool: drawn with the mouse (corner clicks and
    // a double-click; a drag from the centre), reshaped (a corner; the inner edge) and moved, each
    // step on the camera and shown, and the tool's result on the base image found inside.
    void polygonAndAnnulusRegions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("feature");
        QTest::addColumn<int>("bit");
        QTest::newRow("anomaly detection: polygon") << "idemodule" << "IdemoduleRoi" << int(YdParseUIXml::ROITypeData::Polygon);
        QTest::newRow("image count: annulus") << "imagecount" << "ImageCountRoi" << int(YdParseUIXml::ROITypeData::Annular);
    }
    void polygonAndAnnulusRegions()
    {
        using namespace YdParseUIXml;
        QFETCH(QString, type);
        QFETCH(QString, feature);
        QFETCH(int, bit);
        QVERIFY(Reopen(2)); // its scheme has both tools
        const int tool = ToolId(type);
        QVERIFY(tool > 0);
        GoToStep(2);
        QWidget* page = OpenEditor(type);
        QVERIFY(page != nullptr);
        QVERIFY(WaitForImage());
        const QSize image = Render()->ImageSize();
        const bool polygon = bit == ROITypeData::Polygon;

        QTest::mouseClick(RowButton(page, feature, "btnClear"), Qt::LeftButton);
        QTest::mouseClick(RowButton(page, feature, "btnDraw"), Qt::LeftButton);
        QCOMPARE(int(Render()->GetMouseDrawShape()), int(polygon ? DZS_Polygon : DZS_Annulus));
        if (polygon)
            ImageViewMouse::Polygon(Render(), {{0.2, 0.2}, {0.6, 0.25}, {0.5, 0.7}});
        else
            ImageViewMouse::Drag(Render(), {0.5, 0.5}, {0.7, 0.5});
        QCOMPARE(int(Render()->GetMouseDrawShape()), int(DZS_None));

        // What the camera holds, and where the tool's result is.
        ROIParamValue v;
        auto entry = [&]() -> ROITypeData* {
            v.clearEntries();
            if (!CameraValue(tool, feature, &v) || v.entryCount() != 1 || v.entries.value(bit).size() != 1)
                return nullptr;
            return v.entries.value(bit).first();
        };
        auto corners = [&] {
            QPolygonF px;
            if (auto* e = dynamic_cast<ROIPolygonTypeData*>(entry()))
                for (const QPointF& q : e->points)
                    px << QPointF(q.x() * image.width(), q.y() * image.height());
            return px;
        };
        auto inRing = [&](const QPointF& p) {
            auto* e = dynamic_cast<ROIAnnularTypeData*>(entry());
            const double d = e != nullptr ? QLineF(p, QPointF(e->cx * image.width(), e->cy * image.height())).length() : -1;
            return e != nullptr && d >= e->rIn * image.width() && d <= e->rOut * image.width();
        };
        auto resultInside = [&] {
            return ShownResultInside(tool, [&](const QPointF& p) {
                return polygon ? corners().containsPoint(p, Qt::OddEvenFill) : inRing(p);
            });
        };
        if (polygon) {
            const QPolygonF drawn = corners();
            QCOMPARE(drawn.size(), 3);
            QVERIFY(Close(drawn[1].x() / image.width(), 0.6) && Close(drawn[1].y() / image.height(), 0.25));
        } else {
            auto* ring = dynamic_cast<ROIAnnularTypeData*>(entry());
            QVERIFY(ring != nullptr);
            QVERIFY(Close(ring->cx, 0.5) && Close(ring->cy, 0.5) && Close(ring->rOut, 0.2) && Close(ring->rIn, 0.1));
        }
        QVERIFY2(resultInside(), qPrintable(Text(ResultBox(View()->CurrentResult(), tool))));

        // Reshaped: a corner dragged, or the ring's hole narrowed from its inner edge. Adjust
        // shows a handle on each corner, or on both edges of the ring.
        QTest::mouseClick(RowButton(page, feature, "btnAdjust"), Qt::LeftButton);
        const QVector<QPointF> handles = Render()->EditHandles();
        if (polygon) {
            QCOMPARE(handles.size(), 3);
            for (const QPointF& corner : corners())
                QVERIFY(std::any_of(handles.begin(), handles.end(), [&](const QPointF& h) {
                    return QLineF(h, Render()->MapImageToWidget(QPointF(corner.x() / image.width(), corner.y() / image.height()))).length() < 2;
                }));
        } else {
            auto* ring = dynamic_cast<ROIAnnularTypeData*>(entry());
            QVERIFY(ring != nullptr);
            const QPointF centre = Render()->MapImageToWidget(QPointF(ring->cx, ring->cy));
            const double scale = QLineF(Render()->MapImageToWidget(QPointF(0, 0)), Render()->MapImageToWidget(QPointF(1, 0))).length();
            int outer = 0, inner = 0;
            for (const QPointF& h : handles) {
                const double d = QLineF(h, centre).length();
                outer += qAbs(d - ring->rOut * scale) < 2 ? 1 : 0;
                inner += qAbs(d - ring->rIn * scale) < 2 ? 1 : 0;
            }
            QVERIFY2(outer >= 3 && inner >= 3 && outer + inner == handles.size(),
                     qPrintable(QStringLiteral("%1 on the outer edge, %2 on the inner, %3 in all").arg(outer).arg(inner).arg(handles.size())));
        }
        if (polygon) {
            ImageViewMouse::Drag(Render(), {0.5, 0.7}, {0.3, 0.8});
            const QPolygonF reshaped = corners();
            QCOMPARE(reshaped.size(), 3);
            QVERIFY(Close(reshaped[2].x() / image.width(), 0.3) && Close(reshaped[2].y() / image.height(), 0.8));
            QVERIFY(Close(reshaped[0].x() / image.width(), 0.2)); // the other corners stay
        } else {
            ImageViewMouse::Drag(Render(), {0.6, 0.5}, {0.55, 0.5});
            auto* ring = dynamic_cast<ROIAnnularTypeData*>(entry());
            QVERIFY(ring != nullptr);
            QVERIFY2(Close(ring->rIn, 0.05) && Close(ring->rOut, 0.2), qPrintable(QStringLiteral("%1 %2").arg(ring->rIn).arg(ring->rOut)));
        }
        QVERIFY(resultInside());

        // Moved by its inside.
        if (polygon) {
            ImageViewMouse::Drag(Render(), {0.35, 0.4}, {0.45, 0.45});
            const QPolygonF moved = corners();
            QCOMPARE(moved.size(), 3);
            QVERIFY(Close(moved[0].x() / image.width(), 0.3) && Close(moved[0].y() / image.height(), 0.25));
        } else {
            ImageViewMouse::Drag(Render(), {0.65, 0.5}, {0.7, 0.55});
            auto* ring = dynamic_cast<ROIAnnularTypeData*>(entry());
            QVERIFY(ring != nullptr);
            QVERIFY(Close(ring->cx, 0.55) && Close(ring->cy, 0.55) && Close(ring->rIn, 0.05) && Close(ring->rOut, 0.2));
        }
        QVERIFY(resultInside());

        // Show: the one region on the view.
        QTest::mouseClick(RowButton(page, feature, "btnShow"), Qt::LeftButton);
        const PLXShapeScene scene = Render()->Scene();
        int polygons = 0, annuli = 0;
        for (int layer : kEditLayers)
            if (const PLXShapeLayer* l = scene.FindLayer(layer)) {
                polygons += l->polygons.size();
                annuli += l->annuli.size();
            }
        QCOMPARE(polygons, polygon ? 1 : 0);
        QCOMPARE(annuli, polygon ? 0 : 1);
    }

    // Every write in a tool's editor runs the tool again on the base image: the result the view
    // shows follows a region drawn and moved, also after the editor is closed and opened again,
    // and a changed OK range.
    void editorResultFollowsEveryWrite()
    {
        const int tool = ToolId(QStringLiteral("blob"));
        QVERIFY(tool > 0);
        const QString feature = QStringLiteral("BlobRoi");
        GoToStep(2);
        QWidget* page = OpenEditor(QStringLiteral("blob"));
        QVERIFY(page != nullptr);
        QVERIFY(WaitForImage());
        const QSize image = Render()->ImageSize();
        auto pixels = [&](const QRectF& f) {
            return QRectF(f.x() * image.width(), f.y() * image.height(), f.width() * image.width(), f.height() * image.height());
        };
        auto shownIn = [&](const QRectF& region) {
            return ShownResultInside(tool, [&](const QPointF& p) { return pixels(region).contains(p); });
        };
        const QRectF drawn(0.05, 0.1, 0.3, 0.3);
        QVERIFY(!pixels(drawn).contains(ResultBox(View()->CurrentResult(), tool).center()));

        QTest::mouseClick(RowButton(page, feature, "btnClear"), Qt::LeftButton);
        QTest::mouseClick(RowButton(page, feature, "btnDraw"), Qt::LeftButton);
        ImageViewMouse::Drag(Render(), drawn.topLeft(), drawn.bottomRight());
        QVERIFY2(shownIn(drawn), qPrintable(Text(ResultBox(View()->CurrentResult(), tool))));

        QTest::mouseClick(RowButton(page, feature, "btnAdjust"), Qt::LeftButton);
        ImageViewMouse::Drag(Render(), drawn.center(), drawn.center() + QPointF(0.55, 0.45));
        const QRectF moved = drawn.translated(0.55, 0.45);
        QVERIFY2(shownIn(moved), qPrintable(Text(ResultBox(View()->CurrentResult(), tool))));

        // Closed and opened again: the result stays with the region.
        QTest::mouseClick(EditorClose(), Qt::LeftButton);
        QTRY_VERIFY(EditorWindow() == nullptr);
        page = OpenEditor(QStringLiteral("blob"));
        QVERIFY(page != nullptr);
        QVERIFY(shownIn(moved));

        // A new OK range reaches the result shown.
        QWidget* row = page->findChild<QWidget*>(QStringLiteral("row_BlobNumberLimitHigh"));
        QVERIFY(row != nullptr);
        auto* spin = row->findChild<QAbstractSpinBox*>(QStringLiteral("edit"));
        QVERIFY(spin != nullptr);
        IntValueInfo high;
        QVERIFY(m_camera->GetIntValue(QStringLiteral("M%1.BlobNumberLimitHigh").arg(tool).toUtf8().constData(), &high));
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        const qint64 raised = high.nCurValue + 1;
        QVERIFY(QTest::qWaitFor([&] {
            for (const MODULE_RESULT& m : View()->CurrentResult().vecModuleResults)
                if (m.nModuleID == tool)
                    return m.stStatistics.stNumber.nLimitHigh == raised;
            return false;
        }, 10000));
    }

    // A tool's editor reads how many result items its tool gave on the frame shown, also when it
    // is closed and opened again on that frame (nothing is run again for it).
    void editorShowsTheResultItemsAgain()
    {
        GoToStep(2);
        QWidget* page = OpenEditor(QStringLiteral("blob"));
        QVERIFY(page != nullptr);
        QVERIFY(WaitForImage());
        const auto itemsLine = [](QWidget* p) { return p->findChild<QLabel*>(QStringLiteral("lblResults")); };
        QTRY_VERIFY_WITH_TIMEOUT(itemsLine(page)->isVisible(), 10000);
        const QString line = itemsLine(page)->text();
        QVERIFY2(line.endsWith(QLatin1String(" result items")), qPrintable(line));

        QTest::mouseClick(EditorClose(), Qt::LeftButton);
        QTRY_VERIFY(EditorWindow() == nullptr);
        // the run on the base image that Close asked for is on the view
        QVERIFY(QTest::qWaitFor([this] {
            DEVICE_RUNTIME_INFO counted;
            return !m_camera->IsRunning() && m_camera->GetRuntimeInfo(&counted)
                   && View()->CurrentResult().nTotalNum == counted.nTotalNum;
        }, 10000));
        const SOLUTION_RESULT shown = View()->CurrentResult();
        int items = -1;
        for (const MODULE_RESULT& m : shown.vecModuleResults)
            if (m.nModuleID == ToolId(QStringLiteral("blob")))
                items = m.vecItems.size();
        page = OpenEditor(QStringLiteral("blob"));
        QVERIFY(page != nullptr);
        QCOMPARE(View()->CurrentResult().nTotalNum, shown.nTotalNum);   // the same frame
        QVERIFY(itemsLine(page)->isVisible());
        QCOMPARE(itemsLine(page)->text(), QStringLiteral("%1 result items").arg(items));
    }

    // With no tool chosen on the Tools step every card shows the verdict of the run the view
    // shows; a narrowed OK range fails the tool in the next run, and the same picture with the
    // same settings gives the same values every time.
    void cardsShowTheRunOnTheView()
    {
        GoToStep(2);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -1);
        // the first run after the step change may still meet a camera picture on its way
        QVERIFY(RunBaseImage());
        QVERIFY(RunBaseImage());
        const QStringList types{"blob", "patmatch", "coderecog", "intensitymeasure", "edgeexist"};
        auto cardsAgree = [&] {
            for (const QString& type : types) {
                ToolBasicItem* card = EditCard(type);
                const MODULE_RESULT shown = ShownResult(ToolId(type));
                if (card == nullptr || shown.nModuleID < 0)
                    return false;
                const MODULE_RESULT onCard = card->GetRunResult();
                if (shown.nSingleStatus == 2 ? onCard.nModuleID >= 0
                                             : (onCard.nModuleID != shown.nModuleID || onCard.nModuleResult != shown.nModuleResult))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(cardsAgree(), 10000);
        const SOLUTION_RESULT first = View()->CurrentResult();
        // the factory scheme passes on the factory base image it was set up on
        for (const QString& type : types) {
            const MODULE_RESULT m = ShownResult(ToolId(type));
            QVERIFY2(m.nSingleStatus == 2 || m.nModuleResult == 1, qPrintable(type));
        }
        QCOMPARE(first.nResult, 0);

        // the same base image, the same settings: the same values and verdicts
        QVERIFY(RunBaseImage());
        for (const MODULE_RESULT& m : first.vecModuleResults) {
            const MODULE_RESULT again = ShownResult(m.nModuleID);
            QCOMPARE(again.nModuleResult, m.nModuleResult);
            QCOMPARE(again.stStatistics.stNumber.nNumber, m.stStatistics.stNumber.nNumber);
            QCOMPARE(again.stStatistics.stSimilarity.nValue, m.stStatistics.stSimilarity.nValue);
            QCOMPARE(again.stStatistics.stMeasure.fValue, m.stStatistics.stMeasure.fValue);
        }
        QCOMPARE(View()->CurrentResult().nResult, first.nResult);

        // an OK range no count reaches: the blob fails, on the card as on the view
        const int blob = ToolId(QStringLiteral("blob"));
        QVERIFY(m_camera->SetCurrentModule(blob));
        QVERIFY(m_camera->SetIntValue("BlobNumberLimitLow", 0));
        QVERIFY(m_camera->SetIntValue("BlobNumberLimitHigh", 0));
        QVERIFY(RunBaseImage());
        QCOMPARE(ShownResult(blob).nModuleResult, 0);
        QCOMPARE(View()->CurrentResult().nResult, 1);
        QTRY_VERIFY_WITH_TIMEOUT(cardsAgree(), 10000);
        QCOMPARE(EditCard(QStringLiteral("blob"))->GetRunResult().nModuleResult, 0);
    }

    // A tool chosen on the Tools step: its mask covers its own result box and nothing else; let
    // go, the picture loses the mask and the shapes at once, without waiting for another run.
    void masksFollowTheChosenTool()
    {
        GoToStep(2);
        const int blob = ToolId(QStringLiteral("blob"));
        ToolBasicItem* card = EditCard(QStringLiteral("blob"));
        QVERIFY(card != nullptr);
        QVERIFY(RunBaseImage());
        QVERIFY(RunBaseImage());
        // Where the picture carries a tool's mask: the overlay laid over it, or the overlay
        // blended into a picture made smaller for the view (green over the grey scene).
        auto lit = [this](const QPointF& at) {
            const SOLUTION_RESULT shown = View()->CurrentResult();
            const QImage overlay = Render()->GetDrawEraserWidget()->Image();
            if (!overlay.isNull())
                return qAlpha(overlay.pixel(int(at.x() * overlay.width() / shown.nXDivisor),
                                            int(at.y() * overlay.height() / shown.nYDivisor))) > 0;
            const QImage image = View()->CurrentImage();
            const QRgb p = image.pixel(int(at.x() * image.width() / shown.nXDivisor), int(at.y() * image.height() / shown.nYDivisor));
            return qGreen(p) > qRed(p) + 40;
        };
        // 1: the blob's mask fills its result box and nothing else; 0: no mask at all
        auto maskAt = [this, blob, lit] {
            const QRectF box = ResultBox(View()->CurrentResult(), blob);
            if (box.isEmpty() || View()->CurrentImage().isNull())
                return -1;
            int outside = 0;
            const SOLUTION_RESULT shown = View()->CurrentResult();
            for (int y = 20; y < shown.nYDivisor; y += 40)
                for (int x = 20; x < shown.nXDivisor; x += 40)
                    if (!box.adjusted(-8, -8, 8, 8).contains(QPointF(x, y)) && lit(QPointF(x, y)))
                        ++outside;
            if (outside > 0)
                return -outside - 1;
            return lit(box.center()) ? 1 : 0;
        };
        QCOMPARE(maskAt(), 0);
        ToolItemListWidget* list = Wizard()->ToolsPage()->List();
        QListWidgetItem* row = nullptr;
        for (int r = 0; r < list->count(); ++r)
            if (list->CardAt(r) == card)
                row = list->item(r);
        QVERIFY(row != nullptr);
        const QPoint click = list->visualItemRect(row).center() - QPoint(100, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, click);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), blob);
        QTRY_COMPARE_WITH_TIMEOUT(maskAt(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 15000);   // the run the choice asked for is through
        QCOMPARE(maskAt(), 1);
        QVector<RectShape> rects;
        Render()->GetRects(rects, 4097);
        QVERIFY(!rects.isEmpty());
        const int runs = View()->CurrentResult().nTotalNum;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, click);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(maskAt(), 0, 10000);
        Render()->GetRects(rects, 4097);
        QVERIFY(rects.isEmpty());
        QCOMPARE(View()->CurrentResult().nTotalNum, runs);
    }

    // However a tool's editor ends, the Tools step is back on the whole scheme at once: no card
    // chosen, none of the tool's shapes on the picture and the scheme's verdict as the badge.
    void closingAnEditorLetsGoOfItsTool_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << QStringLiteral("button");
        QTest::newRow("the window's x") << QStringLiteral("window");
    }
    void closingAnEditorLetsGoOfItsTool()
    {
        QFETCH(QString, how);
        GoToStep(2);
        QVERIFY(RunBaseImage());
        const int tool = ToolId(QStringLiteral("blob"));
        QVERIFY(OpenEditor(QStringLiteral("blob")) != nullptr);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), tool);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 15000);
        auto shapes = [this] {
            QVector<RectShape> rects;
            Render()->GetRects(rects, YfRenderWidget::kResultLayer);
            return rects.size();
        };
        auto badge = [this] {
            QVector<StringShape> strings;
            Render()->GetStrings(strings, YfRenderWidget::kResultLayer);
            for (const StringShape& s : strings)
                if (!s.background.isNull())
                    return s.text;
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shapes() > 0, 10000);
        const int runs = View()->CurrentResult().nTotalNum;
        if (how == QLatin1String("button"))
            QTest::mouseClick(EditorClose(), Qt::LeftButton);
        else
            QVERIFY(EditorWindow()->close());
        QTRY_VERIFY(EditorWindow() == nullptr);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -1);
        for (ToolBasicItem* c : Wizard()->ToolsPage()->List()->findChildren<ToolBasicItem*>())
            QVERIFY2(!c->IsSelected(), qPrintable(c->GetToolType()));
        QTRY_COMPARE_WITH_TIMEOUT(shapes(), 0, 10000);
        const SOLUTION_RESULT shown = View()->CurrentResult();
        QTRY_COMPARE_WITH_TIMEOUT(badge(), shown.nResult == 0 ? QStringLiteral("OK") : QStringLiteral("NG"), 10000);
        QCOMPARE(View()->CurrentResult().nTotalNum, runs);
    }

    // Closing a tool's editor leaves the picture it was editing on the view, not an empty view.
    void closingAnEditorKeepsThePicture()
    {
        GoToStep(2);
        QVERIFY(OpenEditor(QStringLiteral("blob")) != nullptr);
        QVERIFY(WaitForImage());
        QWidget* editor = EditorWindow();
        QVERIFY(editor != nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QTRY_VERIFY(EditorWindow() == nullptr);
        // the stop the close asks for has reached the camera and come back
        QVERIFY(!QTest::qWaitFor([this] { return View()->CurrentImage().isNull(); }, 2000));
    }

    // "Show" draws the focus square around the taken point; "Take" and a click on the image move
    // it there, on the camera and on the view.
    void focusAreaShownAndTaken()
    {
        GoToStep(0);
        QWidget* page = YdUtilInteface::GetCamSettingInterface()->GetParamHandle();
        QVERIFY(page != nullptr);
        QVERIFY(WaitForImage());
        // the picture's own size (the one shown may be made smaller for the zoom)
        const QSize image = View()->GetRenderWidget()->ImageSize();
        QVERIFY(image.width() > 128 && image.height() > 128);
        auto focusOnCamera = [this](YdParseUIXml::AreaFocusParamValue* v) {
            QString text;
            return m_camera->GetStringValue("M0.FocusArea", &text) && YdParseUIXml::ParamValueCodec::Decode(text, v);
        };
        YdParseUIXml::AreaFocusParamValue before;
        QVERIFY(focusOnCamera(&before));
        const double w = double(before.focusSize) / image.width(), h = double(before.focusSize) / image.height();

        QTest::mouseClick(RowButton(page, QStringLiteral("FocusArea"), "btnShow"), Qt::LeftButton);
        QVector<RectShape> square;
        Render()->GetRects(square, 4103);
        QCOMPARE(square.size(), 1);
        const QRectF centred(before.focusPoint.x() - w / 2, before.focusPoint.y() - h / 2, w, h);
        QVERIFY2(Near(QRectF(square[0].x, square[0].y, square[0].w, square[0].h), centred), "shown where the camera has it");

        QTest::mouseClick(RowButton(page, QStringLiteral("FocusArea"), "btnDraw"), Qt::LeftButton);
        QCOMPARE(int(Render()->GetMouseDrawShape()), int(DZS_Point));
        ImageViewMouse::Click(Render(), {0.3, 0.4});
        YdParseUIXml::AreaFocusParamValue after;
        QVERIFY(focusOnCamera(&after));
        QCOMPARE(int(after.focusTaken), 1);
        QVERIFY2(qAbs(after.focusPoint.x() - 0.3) < 0.01 && qAbs(after.focusPoint.y() - 0.4) < 0.01,
                 qPrintable(QStringLiteral("%1 %2").arg(after.focusPoint.x()).arg(after.focusPoint.y())));
        QCOMPARE(after.focusImageSize, image);
        Render()->GetRects(square, 4103);
        QCOMPARE(square.size(), 1);
        QVERIFY(Near(QRectF(square[0].x, square[0].y, square[0].w, square[0].h), QRectF(0.3 - w / 2, 0.4 - h / 2, w, h)));
        QCOMPARE(int(Render()->GetMouseDrawShape()), int(DZS_None));

        // Leaving the step takes the square away.
        GoToStep(1);
        Render()->GetRects(square, 4103);
        QVERIFY(square.isEmpty());
    }

    // The image ROI's rectangle opened on a picture of another size than it was recorded on is
    // drawn again, marked as made for the picture, once a picture of its size is shown.
    void imageRoiRedrawnWhenItsPictureComes()
    {
        GoToStep(0);
        QWidget* page = YdUtilInteface::GetCamSettingInterface()->GetParamHandle();
        QVERIFY(page != nullptr);
        QVERIFY(WaitForImage());
        const QSize full = Render()->ImageSize();
        // half-size frames, as a camera sends them for a small cell of the monitor
        m_camera->SetReduceImage(true);
        QVERIFY(QTest::qWaitFor([&] { return Render()->ImageSize() == full / 2; }, 15000));
        QTest::mouseClick(RowButton(page, QStringLiteral("ImageRoi"), "btnDraw"), Qt::LeftButton);
        QVERIFY(View()->GetRoiOperate()->isVisible());
        QCOMPARE(QSize(View()->GetRoiOperate()->GetImageWidth(), View()->GetRoiOperate()->GetImageHeight()), full);
        QVector<RectShape> rects;
        Render()->GetRects(rects, 4103);
        QCOMPARE(rects.size(), 1);
        QVERIFY(!rects[0].madeForShownImage);
        const QRectF drawn(rects[0].x, rects[0].y, rects[0].w, rects[0].h);

        m_camera->SetReduceImage(false);
        QVERIFY(QTest::qWaitFor([&] { return Render()->ImageSize() == full; }, 15000));
        Render()->GetRects(rects, 4103);
        QCOMPARE(rects.size(), 1);
        QVERIFY(rects[0].madeForShownImage);
        QVERIFY(Near(QRectF(rects[0].x, rects[0].y, rects[0].w, rects[0].h), drawn));
        QTest::mouseClick(View()->GetRoiOperate()->findChild<QWidget*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    }

    // An editor of the image view left without a change writes nothing and leaves the project
    // unmodified: the camera step's Region Edit ended with Cancel, and a tool's histogram shown
    // and closed. Exit Edit then asks nothing.
    void leftWithoutAChangeWritesNothing_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("Region Edit, Cancel") << "region";
        QTest::newRow("histogram shown and closed") << "histogram";
    }
    void leftWithoutAChangeWritesNothing()
    {
        QFETCH(QString, editor);
        const QString serial = YdSimWorld::Instance().CameraByIndex(1)->serial;
        QString feature;
        QString before;
        if (editor == QLatin1String("region")) {
            GoToStep(0);
            QVERIFY(WaitForImage());
            feature = QStringLiteral("M0.ImageRoi");
        } else {
            GoToStep(2);
            QVERIFY(OpenEditor(QStringLiteral("intensitymeasure")) != nullptr);
            feature = QStringLiteral("M%1.IntensitymeasureHist").arg(ToolId(QStringLiteral("intensitymeasure")));
        }
        QVERIFY(m_camera->GetStringValue(feature.toUtf8().constData(), &before));
        QVERIFY(m_camera->SetSchemeModified(false));
        YdSimWorld::Instance().ClearCallLog(serial);

        if (editor == QLatin1String("region")) {
            QWidget* page = YdUtilInteface::GetCamSettingInterface()->GetParamHandle();
            QTest::mouseClick(RowButton(page, QStringLiteral("ImageRoi"), "btnDraw"), Qt::LeftButton);
            QVERIFY(View()->GetRoiOperate()->isVisible());
            QTest::mouseClick(View()->GetRoiOperate()->findChild<QWidget*>(QStringLiteral("btnCancel")), Qt::LeftButton);
            QVERIFY(!View()->GetRoiOperate()->isVisible());
            QCOMPARE(EditRects(), QVector<QRectF>());
        } else {
            QWidget* row = EditorWindow()->findChild<QWidget*>(QStringLiteral("row_IntensitymeasureHist"));
            QVERIFY(row != nullptr);
            QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("btnShowHist")), Qt::LeftButton);
            YdHisrogramGrphic* histograms = View()->GetHistogram();
            YdInterTitleHisrogramWidget* window =
                histograms->Window(0)->isVisible() ? histograms->Window(0) : histograms->Window(1);
            QVERIFY(window->isVisible());
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnCloseHistogram")), Qt::LeftButton);
            QVERIFY(!window->isVisible());
        }

        QStringList writes;
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(serial))
            if (call.operation.startsWith(QLatin1String("Set")) && (call.operation == QLatin1String("SetSchemeModified")
                                                                    || call.arguments.contains(feature.section('.', 1))))
                writes.append(call.operation + QLatin1Char(' ') + call.arguments);
        QVERIFY2(writes.isEmpty(), qPrintable(writes.join(QStringLiteral("; "))));
        QString after;
        QVERIFY(m_camera->GetStringValue(feature.toUtf8().constData(), &after));
        QCOMPARE(after, before);
        QVERIFY(!m_camera->IsSchemeModified());
    }

    // A view reset in the middle of drawing a region ends the drawing: its shapes go, no owner
    // is left, and a drag on the picture afterwards draws nothing and writes nothing. (In the
    // window a page that hides ends its edit first; the reset is the guard when none hid.)
    void resetViewEndsTheRegionEdit()
    {
        GoToStep(1);
        QWidget* page = YdUtilInteface::GetBaseImageInterface()->GetParamHandle();
        QVERIFY(WaitForImage());
        const int base = m_camera->FindModuleByType("baseimage");
        const QRectF before = CameraRegion(base, QStringLiteral("BaseimageRoi"));
        QTest::mouseClick(RowButton(page, QStringLiteral("BaseimageRoi"), "btnShow"), Qt::LeftButton);
        QTest::mouseClick(RowButton(page, QStringLiteral("BaseimageRoi"), "btnDraw"), Qt::LeftButton);
        QCOMPARE(View()->RoiEditOwner(), 0);
        QVERIFY(Render()->GetMouseDrawShape() != DZS_None);
        QVERIFY(EditShapeCount() > 0);

        YdListenManager::Instance()->Broadcast(YD_MSG_RESET_IMAGE_VIEW);
        QCOMPARE(View()->RoiEditOwner(), -1);
        QCOMPARE(int(Render()->GetMouseDrawShape()), int(DZS_None));
        QCOMPARE(EditShapeCount(), 0);
        // a drag on the emptied view draws and writes nothing: no region edit is left behind
        ImageViewMouse::Drag(Render(), {0.1, 0.1}, {0.3, 0.3});
        QCOMPARE(EditShapeCount(), 0);
        QCOMPARE(CameraRegion(base, QStringLiteral("BaseimageRoi")), before);
    }

    // Regions a step's page showed go when the wizard leaves that step.
    void leavingAStepClearsItsRegion()
    {
        GoToStep(1);
        QWidget* page = YdUtilInteface::GetBaseImageInterface()->GetParamHandle();
        QVERIFY(WaitForImage());
        QTest::mouseClick(RowButton(page, QStringLiteral("BaseimageRoi"), "btnShow"), Qt::LeftButton);
        QVERIFY(EditShapeCount() > 0);
        GoToStep(2);
        QCOMPARE(EditShapeCount(), 0);
        QCOMPARE(View()->RoiEditOwner(), -1);
    }

    // The schematic button of an edge tool's editor opens our picture below it; it goes with the
    // editor.
    void schematicOfTheEdgeTools()
    {
        GoToStep(2);
        QPrevTitleBar* bar = View()->GetTitleBar();
        QVERIFY(!bar->SchematicButton()->isVisible());
        QVERIFY(OpenEditor(QStringLiteral("edgeexist")) != nullptr);
        QTRY_VERIFY(bar->SchematicButton()->isVisible());
        QTest::mouseClick(bar->SchematicButton(), Qt::LeftButton);
        TVNCustomWidget* popup = View()->GetSchematic();
        QVERIFY(popup != nullptr);
        QTRY_VERIFY(popup->isVisible());
        const QPixmap picture(QStringLiteral(":/Client/VextraClient/axis_schematic_en.png"));
        QVERIFY(!picture.isNull());
        QCOMPARE(popup->size(), picture.size());
        QVERIFY(popup->geometry().top() >= bar->mapToGlobal(QPoint(0, 0)).y());
        popup->hide();

        QTest::mouseClick(EditorWindow()->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QVERIFY(!bar->SchematicButton()->isVisible());
    }
};

QTEST_MAIN(tst_ImageViewEditing)
#include "tst_imageviewediting.moc"
