// The editing wizard's pages draw on the main window's image view: the base-image page's region,
// and a branch's position-correction dialog, opened from the branch card's condition dialog,
// whose region row shows the camera's region on the view and takes a region drawn on the view
// back through the dialog's page.

#include <QtTest>

#include <QPushButton>
#include <QStackedWidget>

#include "BranchBaseImgInstance.h"
#include "BranchCtrConditionEditWindow.h"
#include "BranchPosCorrectionWidget.h"
#include "CStepPushButton.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "PLXRenderWidget.h"
#include "PLXShapeScene.h"
#include "ParamValueCodec.h"
#include "ROIParamValue.h"
#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolApplicateWidget.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolItemListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdBaseImageInterface.h"
#include "YdControlManager.h"
#include "YdEditStepWidget.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "helpers/ImageViewMouse.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SimCameras.h"

namespace {

const char kRoi[] = "IfmoduleFixtureRoi";

QPushButton* RowButton(QWidget* page, const QString& row, const char* button)
{
    QWidget* r = page != nullptr ? page->findChild<QWidget*>(QStringLiteral("row_") + row) : nullptr;
    return r != nullptr ? r->findChild<QPushButton*>(QLatin1String(button)) : nullptr;
}

} // namespace

class tst_WizardDrawing : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;
    int m_branch = -1;

    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }
    QVector<RectShape> Rects(int layer) const
    {
        QVector<RectShape> r;
        View()->GetRenderWidget()->GetRects(r, layer);
        return r;
    }
    QRectF CameraRoi() const
    {
        QString text;
        const QByteArray f = QStringLiteral("M%1.%2").arg(m_branch).arg(QLatin1String(kRoi)).toUtf8();
        if (!m_camera->GetStringValue(f.constData(), &text))
            return QRectF();
        YdParseUIXml::ROIParamValue v;
        return YdParseUIXml::ParamValueCodec::Decode(text, &v) ? YdParseUIXml::ParamValueCodec::Bounds(v) : QRectF();
    }
    // The branch card of the wizard's tools step.
    ToolBranchItemWidget* BranchCard() const
    {
        ToolItemListWidget* list = m_window->CentralWindow()->EditPage()->ToolsPage()->List();
        for (int r = 0; r < list->count(); ++r)
            if (auto* card = qobject_cast<ToolBranchItemWidget*>(list->CardAt(r)))
                return card;
        return nullptr;
    }
    // Opens the branch's condition dialog and from it the position-correction dialog, and runs
    // `inFixture` while the latter is shown.
    bool RunFixture(const std::function<void(BranchPosCorrectionWidget*)>& inFixture)
    {
        ToolBranchItemWidget* card = BranchCard();
        if (card == nullptr || card->RootWidget() == nullptr)
            return false;
        bool ran = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* condition = qobject_cast<BranchCtrConditionEditWindow*>(w);
            if (condition == nullptr || !condition->FixtureEditButton()->isVisible())
                return 0;
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* f) {
                if (auto* fixture = qobject_cast<BranchPosCorrectionWidget*>(f)) {
                    inFixture(fixture);
                    ran = true;
                    QTest::mouseClick(fixture->CloseButton(), Qt::LeftButton);
                }
                return 0;
            });
            QTest::mouseClick(condition->FixtureEditButton(), Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(card->RootWidget()->EditButton(), Qt::LeftButton);
        return ran;
    }

    void GoToStep(int step)
    {
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(step), Qt::LeftButton);
        QCOMPARE(wizard->CurrentStep(), step);
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
        QVERIFY(YdUtilInteface::GetParseUIXmlInterface() != nullptr);
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
        m_branch = m_camera->FindModuleByType("ifmodule");
        QVERIFY(m_branch > 0);
        QVERIFY(m_camera->SetCurrentModule(m_branch));
        QVERIFY(m_camera->SetIntValue("IfmodulePriFixtureEnable", 1));
        m_window->TurnToSchemeEditWidget(false);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // The base-image page's "Show" puts the base image's region on the view.
    void baseImageRegionShown()
    {
        GoToStep(1);
        YdBaseImageInterface* baseImage = YdUtilInteface::GetBaseImageInterface();
        QVERIFY(baseImage != nullptr);
        QPushButton* show = RowButton(baseImage->GetParamHandle(), QStringLiteral("BaseimageRoi"), "btnShow");
        QVERIFY(show != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!View()->CurrentImage().isNull(), 10000);
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(View()->RoiEditOwner(), 0);
        QCOMPARE(Rects(4099).size(), 1);
    }

    // "Show" puts the camera's region on the view's edit layer with the dialog as its owner.
    void regionShownOnTheMainView()
    {
        GoToStep(2);
        const QRectF held = CameraRoi();
        QVERIFY(held.isValid());
        const bool ran = RunFixture([&](BranchPosCorrectionWidget* fixture) {
            QTRY_VERIFY_WITH_TIMEOUT(!View()->CurrentImage().isNull(), 10000); // the base image runs
            QPushButton* show = RowButton(fixture->ParamPage(), kRoi, "btnShow");
            QVERIFY(show != nullptr);
            QTest::mouseClick(show, Qt::LeftButton);
            QCOMPARE(View()->RoiEditOwner(), 3);
            const QVector<RectShape> rects = Rects(4099); // the edit layer of a single region
            QCOMPARE(rects.size(), 1);
            QCOMPARE(QRectF(rects[0].x, rects[0].y, rects[0].w, rects[0].h), held);
        });
        QVERIFY(ran);
    }

    // "Draw" starts mouse drawing on the view; the drawn region goes back through the dialog's
    // page to the camera.
    void drawnRegionReachesTheCamera()
    {
        GoToStep(2);
        const bool ran = RunFixture([&](BranchPosCorrectionWidget* fixture) {
            QTRY_VERIFY_WITH_TIMEOUT(!View()->CurrentImage().isNull(), 10000);
            QPushButton* draw = RowButton(fixture->ParamPage(), kRoi, "btnDraw");
            QVERIFY(draw != nullptr);
            QTest::mouseClick(draw, Qt::LeftButton);
            QCOMPARE(int(View()->GetRenderWidget()->GetMouseDrawShape()), int(DZS_Rect));
            ImageViewMouse::Drag(View()->GetRenderWidget(), {0.2, 0.3}, {0.5, 0.7});
            const QRectF roi = CameraRoi();
            QVERIFY2(qAbs(roi.x() - 0.2) < 0.01 && qAbs(roi.y() - 0.3) < 0.01 && qAbs(roi.width() - 0.3) < 0.01
                         && qAbs(roi.height() - 0.4) < 0.01,
                     qPrintable(QStringLiteral("%1 %2 %3 %4").arg(roi.x()).arg(roi.y()).arg(roi.width()).arg(roi.height())));
        });
        QVERIFY(ran);
        // The page went with the dialog: the view no longer has a page to write to.
        QVERIFY(BranchBaseImgInstance::GetInstance()->GetParamHandle() == nullptr);
    }

    // The fixture region is shown as a rectangle on the frame; its look never reaches the
    // results: once the dialogs close no editing shape is left, and the run page's result shapes
    // keep their own outline, on this scheme and on a new one.
    void fixtureRegionLeavesNothingBehind()
    {
        GoToStep(2);
        const bool ran = RunFixture([&](BranchPosCorrectionWidget* fixture) {
            QTRY_VERIFY_WITH_TIMEOUT(!View()->CurrentImage().isNull(), 10000);
            QTest::mouseClick(RowButton(fixture->ParamPage(), kRoi, "btnShow"), Qt::LeftButton);
            const QVector<RectShape> rects = Rects(4099);
            QCOMPARE(rects.size(), 1);
            // a part of the frame, not all of it
            QVERIFY(rects[0].w < 0.9 && rects[0].h < 0.9);
        });
        QVERIFY(ran);
        for (int layer = 4098; layer <= 4104; ++layer)
            QVERIFY2(Rects(layer).isEmpty(), qPrintable(QString::number(layer)));
        auto resultsOutlined = [this] {
            const PLXShapeScene scene = View()->GetRenderWidget()->Scene();
            const PLXShapeLayer* results = scene.FindLayer(YfRenderWidget::kResultLayer);
            if (results == nullptr || results->rects.isEmpty())
                return false;
            for (const auto& item : results->rects)
                if (item.style.filled)
                    return false;
            return true;
        };
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow*) { return 1; }); // Exit Edit, unsaved
        ProgressAnswer::Push();   // the saved scheme loaded again
        m_window->OnBtnReturn();
        QCOMPARE(m_window->CentralWindow()->PageStack()->currentWidget(),
                 static_cast<QWidget*>(m_window->CentralWindow()->RunPage()));
        QTest::mouseClick(m_window->CentralWindow()->RunPage()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(resultsOutlined(), 15000);
    }

    // A main window that goes takes its view off the dialog's drawing callback.
    void closedWindowLeavesNoCallback()
    {
        BranchBaseImgInstance* instance = BranchBaseImgInstance::GetInstance();
        QCOMPARE(instance->CallbackOwner(), static_cast<void*>(View()));
        delete m_window;
        m_window = nullptr;
        QVERIFY(instance->Callback() == nullptr);
        QVERIFY(instance->CallbackOwner() == nullptr);
    }
};

QTEST_MAIN(tst_WizardDrawing)
#include "tst_wizarddrawing.moc"
