// The image view's histogram windows: value axis and threshold band, and a dragged marker line
// that reaches the simulated camera through the tool editor's parameter page.

#include <QtTest>
#include <QPushButton>

#include "HistDataParamValue.h"
#include "IYdToolBoxInterface.h"
#include "ParamNode.h"
#include "PLXRenderWidget.h"
#include "ParamValueCodec.h"
#include "SimCamera.h"
#include "TVNCustomTest.h"
#include "YdHisrogramGrphic.h"
#include "YdInterTitleHisrogramWidget.h"
#include "YfRenderWidget.h"
#include "YgInterCustomHistogramGraphic.h"

using namespace YdParseUIXml;

// Slots share one simulated-camera login made in initTestCase, holding its control object and the
// tool-box interface; every slot after the two pure calculations reads or writes the camera
// through them.
class TstHistogramWindow : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    IYdToolBoxInterface* m_box = nullptr;

    // Builds the feature name from the module number the camera reports for type
    // "intensitymeasure"; if that number is 5, the name is "M5.IntensitymeasureHist".
    QByteArray Feature() const
    {
        return QStringLiteral("M%1.IntensitymeasureHist").arg(m_camera->FindModuleByType("intensitymeasure")).toUtf8();
    }
    // If the camera read fails, the value comes back as HistDataParamValue's own default, not
    // decoded from any text.
    HistDataParamValue CameraValue() const
    {
        QString text;
        HistDataParamValue v;
        if (m_camera->GetStringValue(Feature().constData(), &text))
            ParamValueCodec::Decode(text, &v);
        return v;
    }

private slots:
    // QSKIP here skips every slot of the class when the plug-in is absent, so later slots may use
    // m_camera and m_box without checking.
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

    // Rows cover a range across zero, one wholly positive and one wholly negative; the band rows
    // depend on the range rows, since BandFor is fed the computed lower and upper.
    void valueRangeAndBand_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::newRow("both signs") << -20 << 18 << 10 << -25 << 25 << 30 << 70;
        QTest::newRow("positive") << 0 << 80 << 40 << 0 << 100 << 60 << 100;
        QTest::newRow("negative") << -300 << -5 << 0 << -255 << 0 << 0 << 0;
    }
    void valueRangeAndBand()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, threshold);
        int lower = 0, upper = 0, top = 0, bottom = 0;
        // ValueRangeFor takes the maximum before the minimum.
        YgInterCustomHistogramGraphic::ValueRangeFor(max, min, threshold, &lower, &upper);
        QTEST(lower, "lower");
        QTEST(upper, "upper");
        YgInterCustomHistogramGraphic::BandFor(lower, upper, threshold, &top, &bottom);
        QTEST(top, "top");
        QTEST(bottom, "bottom");
    }

    // A histogram with a single bin gets no marker lines, no band and an empty valid range of 0 to
    // 0; the graphic is given no device (nullptr).
    void singleBinShowsNoLines()
    {
        YgInterCustomHistogramGraphic g;
        ParamNode node;
        auto* v = new HistDataParamValue;
        node.value = v;
        v->dataKind = 2;
        v->firstKey = 3;
        v->bins = {{3, 10}};
        g.SetHistData(nullptr, &node);
        QVERIFY(!g.FirstLineShown());
        QVERIFY(!g.SecondLineShown());
        QCOMPARE(g.BandTop(), 0);
        int a = -1, b = -1;
        g.GetValidRange(&a, &b);
        QCOMPARE(a, 0);
        QCOMPARE(b, 0);
    }

    // The feature text sets key 40 and width 80, so the graphic must show lines at 40 and 40 + 80
    // = 120.
    void draggedLineReachesTheCamera()
    {
        m_box->SetDevice(m_camera);
        QVERIFY(m_camera->SetStringValue(Feature().constData(),
                                         QStringLiteral("{\"kind\":2,\"key\":40,\"width\":80,\"thr\":10,\"first\":true}")));
        YfRenderWidget view(0);
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Opens the editor for the module, finds the histogram parameter's row by object name and
        // clicks its show button.
        QWidget* editor = m_box->OpenToolEditor(quint16(m_camera->FindModuleByType("intensitymeasure")), false, false, nullptr);
        QVERIFY(editor);
        QWidget* row = editor->findChild<QWidget*>(QStringLiteral("row_IntensitymeasureHist"));
        QVERIFY(row);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("btnShowHist")), Qt::LeftButton);
        // The parameter names its window: the second one here.
        YdInterTitleHisrogramWidget* window = view.GetHistogram()->Window(1);
        QVERIFY(window->isVisible());
        QVERIFY(!view.GetHistogram()->Window(0)->isVisible());
        // The window sits against the bottom of the render area: its top is the render height
        // minus its own height.
        QCOMPARE(window->Offset().y(), view.GetRenderWidget()->height() - window->height());
        YgInterCustomHistogramGraphic* g = window->Graphic();
        QCOMPARE(g->FirstKey(), 40);
        QCOMPARE(g->SecondKey(), 120);
        QVERIFY(g->SecondLineShown());

        // The first line dragged past the second: the keys are swapped before they are stored.
        const int y = g->height() / 2;
        // The move is sent by hand so that the event carries the held left button; press at key
        // 40, release at key 200.
        QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, QPoint(g->KeyToPos(40), y));
        QMouseEvent move(QEvent::MouseMove, QPoint(g->KeyToPos(200), y), g->mapToGlobal(QPoint(g->KeyToPos(200), y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g, &move);
        QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, QPoint(g->KeyToPos(200), y));
        // After the drag the first key takes the old second line (120) and the second key is the
        // dragged one; the camera stores first 120, width second − 120, and edit mode 1.
        QCOMPARE(g->FirstKey(), 120);
        QVERIFY(g->SecondKey() > 120);
        HistDataParamValue stored = CameraValue();
        QCOMPARE(stored.firstKey, qint64(120));
        QCOMPARE(stored.width, qint64(g->SecondKey() - 120));
        QCOMPARE(stored.editMode, 1);

        // Closing the window leaves edit mode on the camera too.
        window->CloseWindow();
        QVERIFY(!window->isVisible());
        QCOMPARE(CameraValue().editMode, 0);
        // Runs deferred deletions now, inside the test, rather than leaving them for after the
        // slot returns.
        m_box->Reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// QTEST_MAIN makes a full application object, which the widgets and window exposure need.
QTEST_MAIN(TstHistogramWindow)
#include "tst_histogramwindow.moc"
