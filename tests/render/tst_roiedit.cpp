// ROI editing on the image view against a simulated camera and the real tool box and parameter
// plug-ins: a tool editor's ROI shown on the edit layer, drawn with the mouse into the camera,
// the shape limits, the shape <-> entry exchange and the tool box's action table.

#include "../core/LargePng.h"
#include <QtTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include "IYdParseUIXmlInterface.h"
#include "IYdToolBoxInterface.h"
#include "PLXRenderWidget.h"
#include "ParamNode.h"
#include "ParamValueCodec.h"
#include "AreaFocusParamValue.h"
#include "ImageROIParamValue.h"
#include "TemplateTrainParamValue.h"
#include "ROIParamValue.h"
#include "RegImgGallMangParamValue.h"
#include "YdROIInfoWidget.h"
#include "YdRoiOperateWidget.h"
#include "RoiShapeExchange.h"
#include "SimCamera.h"
#include "TVNCustomTest.h"
#include "YdCamSettingInterface.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "YdSimWorld.h"
#include "YfRenderWidget.h"

using namespace YdParseUIXml;

namespace {

// The move carries the left button as held, so the widget sees each step as part of a drag.
void Move(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Takes image-relative coordinates, maps them to widget pixels, presses at the start, moves in
// four equal steps and releases at the end. For example, (0.1, 0.2) to (0.4, 0.6) passes through a
// quarter, a half and three quarters of the way.
void Drag(PLXRenderWidget* w, QPointF from, QPointF to)
{
    const QPoint a = w->MapImageToWidget(from), b = w->MapImageToWidget(to);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, a);
    for (int i = 1; i <= 4; ++i)
        Move(w, a + (b - a) * i / 4);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, b);
}

// Logs every broadcast message with its parameter. Add-mode parameters are unpacked as int and
// run-base-image parameters as bool. Every other message gets a null QVariant, which tests compare
// against QVariant().
struct Recorder : IYdListen
{
    QList<QPair<int, QVariant>> got;
    void notify(int id, void* param) override
    {
        QVariant v;
        if (param && (id == YD_MSG_TOOL_ADD_MODE))
            v = *static_cast<int*>(param);
        else if (param && id == YD_MSG_REQ_RUN_BASE_IMAGE)
            v = *static_cast<bool*>(param);
        got.append(qMakePair(id, v));
    }
};

// Numbers the new entry with entryCount() as it was before the append, then files it under the
// shape bit it is given (2 box, 8 circle, 16 annulus, 128 line search, 256 point search, as the
// tests use them).
template <class T>
T* Add(ROIParamValue& v, int bit)
{
    auto* e = new T;
    e->number = v.entryCount();
    v.entries[bit].append(e);
    return e;
}

} // namespace

class TstRoiEdit : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    // The tool box plug-in, pointed at the simulated camera in every init and reset in every
    // cleanup.
    IYdToolBoxInterface* m_box = nullptr;
    // A fresh view for each test, made in init and deleted in cleanup.
    YfRenderWidget* m_view = nullptr;

    PLXRenderWidget* R() const { return m_view->GetRenderWidget(); }
    // Layer numbers follow the table in editLayerOfNode: 4098 region, 4099 plain, 4100 paired
    // region, 4101 paired, 4102 single point, 4103 image ROI, 4104 pick point.
    QVector<RectShape> Rects(int layer) const
    {
        QVector<RectShape> r;
        R()->GetRects(r, layer);
        return r;
    }
    // Looks the tool up by type name on the camera and opens its editor; tests check the returned
    // widget before using it.
    QWidget* OpenEditor(const QString& type)
    {
        return m_box->OpenToolEditor(quint16(m_camera->FindModuleByType(type.toUtf8().constData())), false, false, nullptr);
    }
    // Rows are found by the object name "row_" plus the parameter name, and buttons by their own
    // object names inside the row.
    static void Click(QWidget* editor, const QString& row, const QString& button)
    {
        QWidget* r = editor->findChild<QWidget*>(QStringLiteral("row_") + row);
        QVERIFY(r);
        auto* b = r->findChild<QPushButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Reads the camera's value under the key "M<module id>.<feature>", decodes it as an ROI and
    // returns its bounding box. A failed read or a failed decode gives an empty rectangle, so
    // comparisons with an expected rectangle fail.
    QRectF CameraRoi(const QString& type, const QString& feature)
    {
        QString text;
        const QByteArray f = QStringLiteral("M%1.%2").arg(m_camera->FindModuleByType(type.toUtf8().constData())).arg(feature).toUtf8();
        if (!m_camera->GetStringValue(f.constData(), &text))
            return QRectF();
        ROIParamValue v;
        return ParamValueCodec::Decode(text, &v) ? ParamValueCodec::Bounds(v) : QRectF();
    }

private slots:
    // The TVNCustomTest hooks are enabled before anything else, because later tests queue message
    // and file answers through them and read back the messages and dialogs they logged.
    void initTestCase()
    {
        TVNCustomTest::Enable(true);
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        m_camera = SimCamera::LoginCurrent(1);
        QVERIFY(m_camera != nullptr);
        m_box = YdUtilInteface::GetToolBoxInterface();
        QVERIFY(m_box != nullptr);
        YdUtilInteface::SetMultiCameraMode(0);
    }
    void cleanupTestCase() { SimCamera::LogoutAll(); }
    // The view is shown and exposed before any mouse work, so that image-to-widget mapping and
    // synthetic events reach a real window. Its 640 x 480 picture sets the pixel size that
    // single-point boxes are measured in.
    void init()
    {
        TVNCustomTest::Reset();
        m_box->SetDevice(m_camera);
        m_view = new YfRenderWidget(0);
        m_view->resize(800, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        m_view->UpdateImage(QImage(640, 480, QImage::Format_RGB888), QImage(), QVariant());
    }
    // Posted deferred deletions are flushed so that editors and widgets closed by Reset are gone
    // before the next test opens new ones.
    void cleanup()
    {
        m_box->Reset();
        delete m_view;
        m_view = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // On open, the editor shows the camera's current BlobRoi as one rectangle on the region layer,
    // adds one hint string and makes owner 1 the ROI edit's owner.
    void editorShowsTheToolRoiOnItsEditLayer()
    {
        QVERIFY(OpenEditor(QStringLiteral("blob")));
        const QVector<RectShape> rects = Rects(4098);
        QCOMPARE(rects.size(), 1);   // the whole image, as the camera holds it
        QCOMPARE(QRectF(rects[0].x, rects[0].y, rects[0].w, rects[0].h), CameraRoi(QStringLiteral("blob"), QStringLiteral("BlobRoi")));
        QVector<StringShape> hints;
        R()->GetStrings(hints, 4098);
        QCOMPARE(hints.size(), 1);
        QCOMPARE(m_view->RoiEditOwner(), 1);
    }

    void drawnRectangleReachesTheCamera()
    {
        QWidget* editor = OpenEditor(QStringLiteral("blob"));
        QVERIFY(editor);
        // Clearing first leaves the layer empty, so the only shape afterwards is the one dragged.
        Click(editor, "BlobRoi", "btnClear");
        QVERIFY(Rects(4098).isEmpty());
        Click(editor, "BlobRoi", "btnDraw");
        QCOMPARE(int(R()->GetMouseDrawShape()), int(DZS_Rect));
        Drag(R(), {0.1, 0.2}, {0.4, 0.6});
        QCOMPARE(int(R()->GetMouseDrawShape()), int(DZS_None));   // one shape per press of Draw
        // The dragged rectangle from (0.1, 0.2) to (0.4, 0.6) must arrive at the camera as x 0.1,
        // y 0.2, width 0.3 and height 0.4, within 0.01.
        const QRectF roi = CameraRoi(QStringLiteral("blob"), QStringLiteral("BlobRoi"));
        QVERIFY2(qAbs(roi.x() - 0.1) < 0.01 && qAbs(roi.y() - 0.2) < 0.01 && qAbs(roi.width() - 0.3) < 0.01
                     && qAbs(roi.height() - 0.4) < 0.01,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(roi.x()).arg(roi.y()).arg(roi.width()).arg(roi.height())));
    }

    // The tool box closes its editor without telling the view: the parameter went with it, and
    // a shape drawn afterwards ends the edit instead of writing into it.
    void editorGoneMidDrawing()
    {
        QWidget* editor = OpenEditor(QStringLiteral("blob"));
        QVERIFY(editor);
        Click(editor, "BlobRoi", "btnDraw");
        QVERIFY(m_view->RoiEditNode() != nullptr);
        const QRectF before = CameraRoi(QStringLiteral("blob"), QStringLiteral("BlobRoi"));
        // Flushing deferred deletes right after Reset makes the editor and its parameter really
        // gone before the drag.
        m_box->Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Drag(R(), {0.1, 0.2}, {0.4, 0.6});
        QVERIFY(m_view->RoiEditNode() == nullptr);
        QCOMPARE(m_view->RoiEditOwner(), -1);
        QCOMPARE(CameraRoi(QStringLiteral("blob"), QStringLiteral("BlobRoi")), before);
    }

    void rectanglesBeyondTheLimitDropTheOldest()
    {
        // The whole-image rectangle plus five drawn ones make six shapes, and only the last four
        // stay. The drawn rectangles start at x 0.05, 0.2, 0.35, 0.5 and 0.65, so the first one
        // kept starts at 0.2, both on the view and in the camera.
        QWidget* editor = OpenEditor(QStringLiteral("blob"));   // at most 4 shapes
        QVERIFY(editor);
        for (int i = 0; i < 5; ++i) {
            Click(editor, "BlobRoi", "btnDraw");
            const double x = 0.05 + 0.15 * i;
            Drag(R(), {x, 0.1}, {x + 0.1, 0.2});
        }
        const QVector<RectShape> rects = Rects(4098);
        QCOMPARE(rects.size(), 4);
        QVERIFY(qAbs(rects.first().x - 0.2) < 0.01);   // the whole image and the first drawn went
        const QRectF roi = CameraRoi(QStringLiteral("blob"), QStringLiteral("BlobRoi"));
        QVERIFY(qAbs(roi.x() - 0.2) < 0.01);
    }

    // maxShapeCount 2 with one rectangle and one circle: a second circle replaces the first
    // circle; a first annulus replaces the rectangle.
    void shapeLimitAcrossKinds_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("rects");
        QTest::addColumn<int>("circles");
        QTest::addColumn<int>("annuli");
        QTest::newRow("circle") << int(DZS_Circle) << 1 << 1 << 0;
        QTest::newRow("annulus") << int(DZS_Annulus) << 0 << 1 << 1;
    }
    void shapeLimitAcrossKinds()
    {
        QFETCH(int, shape);
        QFETCH(int, rects);
        QFETCH(int, circles);
        QFETCH(int, annuli);
        ParamNode node;
        node.nodeType = ParamNode::Roi;
        auto* v = new ROIParamValue;
        node.value = v;
        v->regionFlag = 1;
        // Bits 2, 8 and 16 allow boxes, circles and annuli. drawType picks which of them the mouse
        // draws: 8 a circle, 16 an annulus.
        v->roiTypeMask = 2 | 8 | 16;
        v->maxShapeCount = 2;
        v->drawType = shape == DZS_Circle ? 8 : 16;
        auto* b = Add<ROIBoxTypeData>(*v, 2);
        b->cx = b->cy = 0.2f;
        b->w = b->h = 0.1f;
        auto* c = Add<ROICircleTypeData>(*v, 8);
        c->cx = c->cy = 0.6f;
        c->r = 0.05f;
        // The existing shapes are drawn before the edit starts, so the view begins with one box
        // and one circle against the limit of 2.
        m_view->DrawExistROI(1, &node);
        m_view->StartRoiEdit(1, &node);
        QCOMPARE(int(R()->GetMouseDrawShape()), shape);
        // The press point becomes the new circle's centre, which the check on cx 0.3 relies on.
        Drag(R(), {0.3, 0.7}, {0.35, 0.7});
        QCOMPARE(v->entries.value(2).size(), rects);
        QCOMPARE(v->entries.value(8).size(), circles);
        QCOMPARE(v->entries.value(16).size(), annuli);
        QCOMPARE(Rects(4098).size(), rects);
        if (shape == DZS_Circle)
            QVERIFY(qAbs(static_cast<ROICircleTypeData*>(v->entries[8].first())->cx - 0.3f) < 0.01f);
        // Ends the edit while the stack node still exists, so the view keeps no pointer to it
        // after the test.
        m_view->ResetRoiEdit(-1);
    }

    void singlePointBecomesASmallBoxAndDrawingStaysOn()
    {
        ParamNode node;
        node.nodeType = ParamNode::Roi;
        auto* v = new ROIParamValue;
        node.value = v;
        // singlePoint with box bit 2 puts the edit on the single-point layer 4102.
        v->singlePoint = 1;
        v->roiTypeMask = 1 | 2;
        m_view->StartRoiEdit(1, &node);
        QCOMPARE(R()->GetCurrentEditType(), 4102);
        QTest::mouseClick(R(), Qt::LeftButton, Qt::NoModifier, R()->MapImageToWidget({0.5, 0.25}));
        QCOMPARE(v->entries.value(2).size(), 1);
        auto* b = static_cast<ROIBoxTypeData*>(v->entries[2].first());
        // The box is 5 pixels of the 640 x 480 picture on each side: 5 / 640 wide and 5 / 480
        // high, centred where the click landed.
        QCOMPARE(b->w, 5.0f / 640);
        QCOMPARE(b->h, 5.0f / 480);
        QVERIFY(qAbs(b->cx - 0.5f) < 0.01f && qAbs(b->cy - 0.25f) < 0.01f);
        QCOMPARE(b->flag, quint8(1));
        QCOMPARE(int(R()->GetMouseDrawShape()), int(DZS_Point));   // ready for the next point
        m_view->ResetRoiEdit(-1);
    }

    // With room for one search entry, a new line replaces every search entry.
    void searchLineBeyondTheLimit()
    {
        // maxSearchCount 1 counts line searches (128) and point searches (256) together: after one
        // new line, only that line is left.
        ParamNode node;
        node.nodeType = ParamNode::Roi;
        auto* v = new ROIParamValue;
        node.value = v;
        v->regionFlag = 1;
        v->roiTypeMask = 128 | 256;
        v->drawType = 128;
        v->maxSearchCount = 1;
        Add<ROILineSearchTypeData>(*v, 128);
        Add<ROIPointSearchTypeData>(*v, 256);
        m_view->StartRoiEdit(1, &node);
        QCOMPARE(int(R()->GetMouseDrawShape()), int(DZS_Line));
        Drag(R(), {0.2, 0.5}, {0.6, 0.5});
        QCOMPARE(v->entries.value(128).size(), 1);
        QVERIFY(v->entries.value(256).isEmpty());
        auto* l = static_cast<ROILineSearchTypeData*>(v->entries[128].first());
        QVERIFY(qAbs(l->x1 - 0.2f) < 0.01f && qAbs(l->x2 - 0.6f) < 0.01f);
        m_view->ResetRoiEdit(-1);
    }

    // Whatever index is passed (first, out of range or negative), shrinking three boxes to two
    // leaves boxes numbered 0 and 1, and the circle, numbered 3, moves down to 2.
    void resizeRenumbersAndEndsOnAnyIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("boxNumbers");
        QTest::newRow("first") << 0 << QList<int>{0, 1};
        QTest::newRow("outside") << 7 << QList<int>{0, 1};
        QTest::newRow("negative") << -1 << QList<int>{0, 1};
    }
    void resizeRenumbersAndEndsOnAnyIndex()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, boxNumbers);
        ROIParamValue v;
        for (int i = 0; i < 3; ++i)
            Add<ROIBoxTypeData>(v, 2);
        Add<ROICircleTypeData>(v, 8)->number = 3;
        int count = v.entryCount();
        // The exchange works on the view's render widget with a 640 x 480 image size.
        RoiShapeExchange x(R(), YdUtilInteface::GetParseUIXmlInterface(), 640, 480, false);
        // count is updated by the call: after one box is dropped it must read 3.
        x.ResizeRoiEntryList(v, 2, 2, index, count);
        QList<int> numbers;
        for (ROITypeData* e : v.entries[2])
            numbers.append(e->number);
        QCOMPARE(numbers, boxNumbers);
        QCOMPARE(v.entries[8].first()->number, 2);
        QCOMPARE(count, 3);
        // Growing back to four boxes adds boxes at the end, and the last one is expected to carry
        // number 4.
        x.ResizeRoiEntryList(v, 2, 4, 0, count);
        QCOMPARE(v.entries[2].size(), 4);
        QCOMPARE(v.entries[2].last()->number, 4);
    }

    void editLayerOfNode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("flags");   // 1 region, 2 paired, 4 pick point, 8 single point
        QTest::addColumn<int>("layer");
        // Rows are ordered by precedence: flags 15 include the pick-point bit but still give the
        // single-point layer, and 7 includes paired and region but gives the pick-point layer.
        // Only Roi nodes hand back their styleValue (5); an image ROI gives style 0.
        QTest::newRow("image roi") << int(ParamNode::ImageRoi) << 0 << 4103;
        QTest::newRow("region") << int(ParamNode::Roi) << 1 << 4098;
        QTest::newRow("plain") << int(ParamNode::Roi) << 0 << 4099;
        QTest::newRow("paired region") << int(ParamNode::Roi) << 3 << 4100;
        QTest::newRow("paired") << int(ParamNode::Roi) << 2 << 4101;
        QTest::newRow("pick point") << int(ParamNode::Roi) << 7 << 4104;
        QTest::newRow("single point") << int(ParamNode::Roi) << 15 << 4102;
    }
    void editLayerOfNode()
    {
        QFETCH(int, type);
        QFETCH(int, flags);
        QFETCH(int, layer);
        ParamNode node;
        node.nodeType = type;
        auto* v = new ROIParamValue;
        node.value = v;
        v->regionFlag = flags & 1;
        v->paired = (flags & 2) ? 1 : 0;
        v->pickPoint = (flags & 4) ? 1 : 0;
        v->singlePoint = (flags & 8) ? 1 : 0;
        v->styleValue = 5;
        int style = -1;
        QCOMPARE(m_view->EditLayerOf(&node, &style), layer);
        QCOMPARE(style, type == ParamNode::Roi ? 5 : 0);
    }

    void numberedBoxesAndAnnulusSpan()
    {
        ROIParamValue v;
        v.numbered = 1;
        for (int i = 0; i < 2; ++i) {
            auto* b = Add<ROIBoxTypeData>(v, 2);
            b->cx = b->cy = 0.3f;
            b->w = b->h = 0.1f;
        }
        auto* s = Add<ROILineSearchTypeData>(v, 128);
        s->bcx = s->bcy = 0.5f;
        s->bw = s->bh = 0.1f;
        s->x1 = 0.45f;
        s->x2 = s->y1 = s->y2 = 0.55f;
        // No parse-UI interface is needed just to draw entries.
        RoiShapeExchange x(R(), nullptr, 640, 480, false);
        x.DrawRoiEntries(v, 4099);
        QStringList labels;
        for (const RectShape& r : Rects(4099))
            labels.append(r.label);
        // With numbered set, labels count from 1, and the line search's box is drawn and labelled
        // as the third rectangle.
        QCOMPARE(labels, (QStringList{"1", "2", "3"}));
        AnnulusShape a;
        a.startAngle = 30;
        a.endAngle = 450;
        // 30 to 450 degrees is a span of 420, which is expected to come out as one full turn, 360.
        QCOMPARE(RoiShapeExchange::SpanOf(a), 360.0f);
    }

    void toolBoxActionsReachTheirHandlers_data()
    {
        QTest::addColumn<unsigned>("action");
        QTest::addColumn<int>("message");
        QTest::addColumn<QVariant>("param");
        // The same action numbers the tool box sends: 6 stops the run, 14 reports a changed tool
        // list, 15 and 16 set add mode 0 and 1, 19 saves the scheme, 22 asks for a run on the base
        // image with true, and 11 and 26 broadcast nothing.
        QTest::newRow("6 ends the edit") << 6u << int(YD_MSG_REQ_STOP_RUN) << QVariant();
        QTest::newRow("14 tool list") << 14u << int(YD_MSG_TOOL_LIST_CHANGED) << QVariant();
        QTest::newRow("15 add mode 0") << 15u << int(YD_MSG_TOOL_ADD_MODE) << QVariant(0);
        QTest::newRow("16 add mode 1") << 16u << int(YD_MSG_TOOL_ADD_MODE) << QVariant(1);
        QTest::newRow("19 save") << 19u << int(YD_MSG_REQ_SAVE_SCHEME) << QVariant();
        QTest::newRow("22 run base image") << 22u << int(YD_MSG_REQ_RUN_BASE_IMAGE) << QVariant(true);
        QTest::newRow("11 nothing") << 11u << -1 << QVariant();
        QTest::newRow("26 nothing") << 26u << -1 << QVariant();
    }
    void toolBoxActionsReachTheirHandlers()
    {
        QFETCH(unsigned, action);
        QFETCH(int, message);
        QFETCH(QVariant, param);
        Recorder rec;
        YdListenManager::Instance()->AddListener(&rec, 2);
        YfRenderWidget::OnToolBoxAction(action, nullptr, m_view);
        // A call without a view must broadcast nothing, so the log still holds exactly the one
        // message from the first call.
        YfRenderWidget::OnToolBoxAction(action, nullptr, nullptr);   // a gone view: nothing
        // The listener is removed before the stack Recorder goes out of scope.
        YdListenManager::Instance()->RemoveListener(&rec);
        if (message < 0) {
            QVERIFY(rec.got.isEmpty());
            return;
        }
        QCOMPARE(rec.got.size(), 1);
        QCOMPARE(rec.got.first().first, message);
        QCOMPARE(rec.got.first().second, param);
    }

    // A learning tool's gallery import: the picker opens on the camera's saved images (17) or its
    // test images (24); the list is emptied first and becomes what was picked.
    void galleryImportFromCamera_data()
    {
        QTest::addColumn<unsigned>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("list");
        const QStringList two{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
        for (unsigned action : {17u, 24u}) {
            // Per action: the picker's names replace the list when it answers 1; a cancel (0) or
            // an empty pick leaves the list empty, because "old.jpg" is removed before the picker
            // opens.
            QTest::addRow("%u: taken", action) << action << 1 << two << two;
            QTest::addRow("%u: cancelled", action) << action << 0 << two << QStringList();
            QTest::addRow("%u: nothing picked", action) << action << 1 << QStringList() << QStringList();
        }
    }
    void galleryImportFromCamera()
    {
        QFETCH(unsigned, action);
        QFETCH(int, answer);
        QFETCH(QStringList, picked);
        QFETCH(QStringList, list);
        int purpose = -1, page = -1, calls = 0;
        // The lambda captures locals by reference, so the picker is set back to nullptr before
        // they go out of scope.
        YfRenderWidget::SetCameraImagePicker([&](QWidget*, int p, int g, QStringList* names) {
            purpose = p;
            page = g;
            ++calls;
            *names = picked;
            return answer;
        });
        ParamNode node;
        auto* gallery = new RegImgGallMangParamValue;
        gallery->imageNames = QStringList{QStringLiteral("old.jpg")};
        node.value = gallery;
        YfRenderWidget::OnToolBoxAction(action, &node, m_view);
        ParamNode other;
        other.value = new ROIParamValue;
        // A node whose value is not a gallery must not open the picker, which keeps calls at 1.
        YfRenderWidget::OnToolBoxAction(action, &other, m_view);   // not a gallery: no picker
        YfRenderWidget::SetCameraImagePicker(nullptr);
        QCOMPARE(calls, 1);
        QCOMPARE(purpose, 2);
        // The picker is opened with purpose 2, on page 0 for action 17 and page 1 for action 24.
        QCOMPARE(page, action == 17u ? 0 : 1);
        QCOMPARE(gallery->imageNames, list);
    }

    void roiActionsDriveTheEdit()
    {
        ParamNode node;
        node.nodeType = ParamNode::Roi;
        auto* v = new ROIParamValue;
        node.value = v;
        v->regionFlag = 1;
        v->roiTypeMask = 8;
        v->drawType = 8;
        auto* c = Add<ROICircleTypeData>(*v, 8);
        c->cx = c->cy = 0.5f;
        c->r = 0.1f;
        // Actions used here: 1 shows the value's shapes, 4 starts drawing, 2 switches to
        // adjusting, 3 redraws and 5 clears.
        m_view->ExecToolBoxAction(1, &node);   // show
        QVector<CircleShape> circles;
        R()->GetCircles(circles, 4098);
        QCOMPARE(circles.size(), 1);
        m_view->ExecToolBoxAction(4, &node);   // draw
        QCOMPARE(int(R()->GetMouseDrawShape()), int(DZS_Circle));
        QCOMPARE(R()->GetCurrentEditType(), 4098);
        m_view->ExecToolBoxAction(2, &node);   // adjust
        // Adjusting stops mouse drawing but keeps the node as the one being edited.
        QCOMPARE(int(R()->GetMouseDrawShape()), int(DZS_None));
        QCOMPARE(m_view->RoiEditNode(), &node);
        m_view->ExecToolBoxAction(3, &node);   // redraw only when the value asks for it
        m_view->ExecToolBoxAction(5, &node);   // clear
        R()->GetCircles(circles, 4098);
        QVERIFY(circles.isEmpty());
        QVERIFY(m_view->RoiEditNode() == nullptr);
        QCOMPARE(m_view->RoiEditOwner(), -1);
        // Clearing removes the circle from the view and ends the edit, but the circle entry stays
        // in the value.
        QCOMPARE(v->entries.value(8).size(), 1);   // clearing the view keeps the value
        // With drawFlag set, the redraw action shows the kept circle again on the region layer.
        v->drawFlag = 1;
        m_view->ExecToolBoxAction(3, &node);
        R()->GetCircles(circles, 4098);
        QCOMPARE(circles.size(), 1);
        m_view->ResetRoiEdit(-1);
    }

    // "Train" in the template tool's editor: a yes trains on the camera and asks for a run on
    // the base image; a no only asks for the run.
    void currentImageBecomesTheModel_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QVariant>("param");
        // Answer 1 (yes) trains on the camera and asks for a run on the base image with true;
        // answer 2 (no) still asks for the run, with no parameter.
        QTest::newRow("yes") << 1 << QVariant(true);
        QTest::newRow("no") << 2 << QVariant();
    }
    void currentImageBecomesTheModel()
    {
        QFETCH(int, answer);
        QFETCH(QVariant, param);
        QWidget* editor = OpenEditor(QStringLiteral("patmatch"));
        QVERIFY(editor);
        // The tool being edited is the camera's current module, as the main window makes it, and
        // the camera has delivered the picture to train from.
        QVERIFY(m_camera->SetCurrentModule(m_camera->FindModuleByType("patmatch")));
        ResultFrame shown;
        QVERIFY(SimCamera::RunOnce(m_camera, &shown));
        // The answer is queued before the click, so it is ready for the confirmation box that
        // Train opens.
        TVNCustomTest::PushMessageAnswer(answer);
        Recorder rec;
        YdListenManager::Instance()->AddListener(&rec, 2);
        Click(editor, "PatmatchTemplate", "btnTrain");
        YdListenManager::Instance()->RemoveListener(&rec);
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Set the current image as model image?"));
        QCOMPARE(rec.got.size(), 1);
        QCOMPARE(rec.got.first().first, int(YD_MSG_REQ_RUN_BASE_IMAGE));
        QCOMPARE(rec.got.first().second, param);
    }

    // A picture of the PC as base image: its name must fit the camera's 128-byte field; the
    // transfer runs under a progress dialog and a refusal is reported.
    void localBaseImageNameLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<bool>("refused");
        // The names 127 and 129 characters long sit on either side of the 128-byte field. The
        // third row uses a short name but makes the camera fail the next SetPCBaseImage with the
        // text "busy".
        QTest::newRow("127") << 127 << true << false;
        QTest::newRow("129") << 129 << false << false;
        QTest::newRow("refused by the camera") << 20 << true << true;
    }
    void localBaseImageNameLength()
    {
        QFETCH(int, length);
        QFETCH(bool, imported);
        QFETCH(bool, refused);
        if (refused)
            YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SetPCBaseImage"), 0x90006004,
                                            QStringLiteral("busy"));
        QTemporaryDir dir;
        // length counts the whole file name: 127 gives 123 'b's plus ".png".
        const QString path = dir.filePath(QString(length - 4, QLatin1Char('b')) + QStringLiteral(".png"));
        QImage picture(64, 48, QImage::Format_RGB888);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(path));
        TVNCustomTest::PushFileAnswer(path);
        TVNCustomTest::ClearMessages();
        ParamNode node;
        Recorder rec;
        YdListenManager::Instance()->AddListener(&rec, 2);
        // Action 7 imports a picture from the PC and takes the file answer queued by
        // PushFileAnswer.
        YfRenderWidget::OnBaseImagePageAction(7, &node, m_view);
        YdListenManager::Instance()->RemoveListener(&rec);
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        // The progress dialog runs for every name that fits, also when the camera then refuses it.
        QCOMPARE(TVNCustomTest::ExecLog().contains(QStringLiteral("YdFileAccessProgressWidget")), imported);
        if (refused) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, QStringLiteral("Importing base image from PC failed.\nbusy."));
        } else if (imported) {
            QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
            QCOMPARE(rec.got.size(), 1);
            // A successful import asks for a run on the base image with true and shows no message.
            QCOMPARE(rec.got.first().second, QVariant(true));
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, QStringLiteral("Image name length is larger than 128"));
            QVERIFY(rec.got.isEmpty());
        }
    }

    // A picture far above the camera's size is refused before it is decoded, with the reason.
    void localBaseImageFarTooLarge()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file states 30000 x 30000 pixels, and the refusal message quotes those numbers
        // against the camera's 1280 x 960.
        file.write(LargePng(30000, 30000));
        file.close();
        TVNCustomTest::PushFileAnswer(path);
        TVNCustomTest::ClearMessages();
        // The call log is cleared so that the check below sees only what this import sent.
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        ParamNode node;
        YfRenderWidget::OnBaseImagePageAction(7, &node, m_view);
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Importing base image from PC failed.\nThe picture has 30000 x 30000 "
                                                    "pixels, far more than the camera's 1280 x 960. Pictures that large "
                                                    "are not imported."));
        // The refusal happens before any transfer: no progress dialog and no SetPCBaseImage call.
        QVERIFY(!TVNCustomTest::ExecLog().contains(QStringLiteral("YdFileAccessProgressWidget")));
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
            QVERIFY(r.operation != QLatin1String("SetPCBaseImage"));
    }

    // One of the camera's saved images becomes the base image, from the base-image page or a
    // branch's position-correction dialog; what the picker hands over is what the camera gets.
    void baseImageFromAcquired_data()
    {
        QTest::addColumn<bool>("branch");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pickSaved"); // else a name the camera does not have
        QTest::addColumn<bool>("set");
        for (bool branch : {false, true}) {
            const char* from = branch ? "position correction" : "base-image page";
            // The same three rows run once through the base-image page and once through a branch's
            // position-correction dialog: taken, cancelled, and a name the camera does not hold.
            QTest::addRow("%s: taken", from) << branch << 1 << true << true;
            QTest::addRow("%s: cancelled", from) << branch << 0 << true << false;
            QTest::addRow("%s: unknown name", from) << branch << 1 << false << false;
        }
    }
    void baseImageFromAcquired()
    {
        QFETCH(bool, branch);
        QFETCH(int, answer);
        QFETCH(bool, pickSaved);
        QFETCH(bool, set);
        char* text = nullptr;
        quint32 length = 0;
        IMAGE_SEARCH_PARAMS query;
        QVERIFY(m_camera->GetImageListJson(&query, &text, &length));
        // The saved images come from the stImageParamList array of the camera's JSON list; the
        // first one's strImageName is the name picked.
        const QJsonArray saved = QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("stImageParamList").toArray();
        QVERIFY(!saved.isEmpty());
        const QString name = pickSaved ? saved.first().toObject().value("strImageName").toString() : QStringLiteral("gone.jpg");
        int purpose = -1, page = -1;
        YfRenderWidget::SetCameraImagePicker([&](QWidget*, int p, int g, QStringList* names) {
            purpose = p;
            page = g;
            *names = QStringList{name};
            return answer;
        });
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        TVNCustomTest::ClearMessages();
        ParamNode node;
        Recorder rec;
        YdListenManager::Instance()->AddListener(&rec, 2);
        // Branch action 2 and base-image page action 6 both open the picker with purpose 1 on page
        // 0.
        if (branch)
            YfRenderWidget::OnBranchAction(2, &node, m_view);
        else
            YfRenderWidget::OnBaseImagePageAction(6, &node, m_view);
        YdListenManager::Instance()->RemoveListener(&rec);
        YfRenderWidget::SetCameraImagePicker(nullptr);
        QCOMPARE(purpose, 1);
        QCOMPARE(page, 0);
        QStringList sent;
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
            if (call.operation == QLatin1String("SetBaseImageFromAcquired"))
                sent.append(call.arguments);
        // The picked name is sent to the camera whenever the picker answers 1, also when the
        // camera does not know it.
        QCOMPARE(sent, answer == 1 ? QStringList{name} : QStringList());
        const QList<TVNCustomTest::MessageRecord> shown = TVNCustomTest::Messages();
        if (set) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(rec.got.size(), 1);
            QCOMPARE(rec.got.first(), qMakePair(int(YD_MSG_REQ_RUN_BASE_IMAGE), QVariant(true)));
        } else {
            QVERIFY(rec.got.isEmpty());
            // An unknown name gives one failure message and no run request; a cancel gives
            // neither.
            QCOMPARE(shown.size(), answer == 1 ? 1 : 0);
            if (answer == 1)
                QCOMPARE(shown.first().text, QStringLiteral("Importing base image from acquired images failed."));
        }
    }

    void drawingHintPlaysOnceAndToggles()
    {
        ParamNode node;
        node.attrs.insert(QStringLiteral("ui_hint_type"), QStringLiteral("rect_roi"));
        YdROIInfoWidget* hint = m_view->GetRoiHint();
        // Action 12 shows the hint named by the node's ui_hint_type; action 13 hides it.
        m_view->ExecToolBoxAction(12, &node);
        QVERIFY(hint->isVisible());
        // The rect_roi hint plays ten frames and then hides itself, which is waited for with a 10
        // s limit.
        QCOMPARE(hint->FrameCount(), 10);
        QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), 10000);   // closed after its last frame
        m_view->ExecToolBoxAction(12, &node);
        QVERIFY(hint->isVisible());
        m_view->ExecToolBoxAction(12, &node);   // a second request while shown hides it
        QVERIFY(!hint->isVisible());
        m_view->ExecToolBoxAction(12, &node);
        m_view->ExecToolBoxAction(13, nullptr);
        QVERIFY(!hint->isVisible());
    }

    // The camera settings' image ROI: Finish takes the one rectangle, Cancel and a second
    // rectangle leave the committed ROI as it was.
    void imageRoiFinishAndCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("rects");
        QTest::addColumn<bool>("taken");
        QTest::newRow("finish") << "btnFinish" << 1 << true;
        QTest::newRow("finish with two") << "btnFinish" << 2 << false;
        QTest::newRow("cancel") << "btnCancel" << 1 << false;
    }
    void imageRoiFinishAndCancel()
    {
        QFETCH(QString, button);
        QFETCH(int, rects);
        QFETCH(bool, taken);
        ParamNode node;
        node.nodeType = ParamNode::ImageRoi;
        auto* v = new ImageROIParamValue;
        node.value = v;
        // Index 2 holds the width and index 3 the height, as the checks on committed[2] show; both
        // start at 1 for the edit and for the committed ROI. The recorded size is 640 x 480.
        v->edit[2] = v->edit[3] = v->committed[2] = v->committed[3] = 1;
        v->recordedWidth = 640;
        v->recordedHeight = 480;
        m_view->ExecCamSettingAction(1, &node);
        YdRoiOperateWidget* bar = m_view->GetRoiOperate();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->GetImageWidth(), 640);
        // The operation bar is placed at the view's point (10, 2) in global coordinates.
        QCOMPARE(bar->pos(), m_view->mapToGlobal(QPoint(10, 2)));
        QVector<RectShape> shown = Rects(4103);
        QCOMPARE(shown.size(), 1);
        // The rectangle shown on the image-ROI layer is marked as made for the shown image.
        QVERIFY(shown[0].madeForShownImage);
        RectShape r;
        r.x = 0.1;
        r.y = 0.2;
        r.w = 0.5;
        r.h = 0.4;
        // Replaces the layer with the test's rectangles, one or two copies of x 0.1, y 0.2, width
        // 0.5, height 0.4.
        R()->SetRects(QVector<RectShape>(rects, r), false, 4103, true);
        QTest::mouseClick(bar->findChild<QWidget*>(button), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        // Only Finish with exactly one rectangle commits it, setting x to 0.1 and width to 0.5;
        // otherwise the committed width stays 1.0.
        QCOMPARE(v->committed[0] == 0.1, taken);
        QCOMPARE(v->committed[2], taken ? 0.5 : 1.0);
        // Action 3 clears the image-ROI layer and leaves no edit owner.
        m_view->ExecCamSettingAction(3, &node);
        QVERIFY(Rects(4103).isEmpty());
        QCOMPARE(m_view->RoiEditOwner(), -1);
    }

    // "No image." is said while the camera settings' page goes (its camera lost): the answer
    // starts no edit for the page that is gone and writes nothing into its node.
    void settingsPageGoneWhileNoImageIsSaid_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("image ROI, Edit") << 1;
        QTest::newRow("focus area, Take") << 4;
    }
    void settingsPageGoneWhileNoImageIsSaid()
    {
        QFETCH(int, action);
        YdCamSettingInterface* settings = YdUtilInteface::GetCamSettingInterface();
        QVERIFY(settings != nullptr);
        settings->SetDevice(m_camera);
        const QPointer<QWidget> page = settings->GetParamHandle();
        QVERIFY(page);
        // a view that has shown no picture yet
        delete m_view;
        m_view = new YfRenderWidget(0);
        m_view->show();
        QVERIFY(m_view->CurrentImage().isNull());
        ParamNode node;
        auto* focus = new AreaFocusParamValue;
        // Action 1 works on an image-ROI node, so the focus value is dropped and its state is
        // checked only for action 4.
        if (action == 1) {
            delete focus;
            focus = nullptr;
            node.nodeType = ParamNode::ImageRoi;
            node.value = new ImageROIParamValue;
        } else {
            node.nodeType = ParamNode::AreaFocus;
            node.value = focus;
        }
        bool said = false;
        // The responder runs while the message is shown and removes the settings page from under
        // the action, as losing the camera does; the QPointer shows the page is gone afterwards.
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            said = true;
            // what the main window does when the camera is lost
            settings->Reset();
            settings->SetDevice(nullptr);
            return 1;
        });
        m_view->ExecCamSettingAction(action, &node);
        QVERIFY2(said, "No image. was said");
        QCOMPARE(TVNCustomTest::Messages().value(0).text, QStringLiteral("No image."));
        QVERIFY(page.isNull());
        // After the message the action must start no edit, and for the focus area it must leave
        // state 0.
        QCOMPARE(m_view->RoiEditOwner(), -1);
        if (focus != nullptr)
            QCOMPARE(focus->state, 0);
    }

    // The whole way from the classification tool's editor: its gallery buttons reach the picker
    // on the right page. Last: it switches the camera to a scheme with that tool.
    void galleryButtonsInTheEditor()
    {
        QVERIFY(m_camera->SwitchScheme("Count_Parts"));
        QList<int> pages;
        // Each picker call is recorded as purpose * 10 + page, so the expected 20 and 21 mean
        // purpose 2 on page 0 and then page 1.
        YfRenderWidget::SetCameraImagePicker([&](QWidget*, int purpose, int page, QStringList* names) {
            pages.append(purpose * 10 + page);
            *names = QStringList{QStringLiteral("x.jpg")};
            return 1;
        });
        // the camera switches on its own time
        QTRY_VERIFY(m_camera->FindModuleByType("olclassify") >= 0);
        QWidget* editor = OpenEditor(QStringLiteral("olclassify"));
        QVERIFY(editor);
        Click(editor, "OlclassifyGallery", "btnFromAcquired");
        Click(editor, "OlclassifyGallery", "btnFromTest");
        YfRenderWidget::SetCameraImagePicker(nullptr);
        QCOMPARE(pages, (QList<int>{20, 21}));
    }
};

QTEST_MAIN(TstRoiEdit)
#include "tst_roiedit.moc"
