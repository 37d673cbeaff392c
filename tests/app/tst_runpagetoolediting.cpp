#include <QtTest>

#include "COneRenderRunInfoWidget.h"
#include "ClosedObjectCalls.h"
#include "PLXRender.h"
#include "PLXRenderWidget.h"
#include "QPrevTitleBar.h"
#include "SchemeListRefreshThread.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomSwitchButton.h"
#include "TestWait.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "helpers/ClientTestMain.h"
#include "helpers/ManagerSwitch.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/RunPageTools.h"

using namespace RunPageTools;

// Changing a tool from the run page: the run-view card's OK range dragged or set (taken, refused,
// kept in order), a role without the right to change tools, and the tool editor a card opens
// placed inside the window and below its title bar.
class tst_RunPageToolEditing : public Fixture
{
    Q_OBJECT

    YfRenderWidget* View() const { return m_window->CentralWindow()->RenderWidget(); }
    // The verdict on the image's badge, empty without one.
    QString ViewBadge() const
    {
        QVector<StringShape> strings;
        View()->GetRenderWidget()->GetStrings(strings, YfRenderWidget::kResultLayer);
        for (const StringShape& s : strings)
            if (!s.background.isNull())
                return s.text;
        return QString();
    }
    static qint64 CameraTotal(IYdDeviceControl* camera)
    {
        DEVICE_RUNTIME_INFO info;
        return camera != nullptr && camera->GetRuntimeInfo(&info) ? info.nTotalNum : -1;
    }
    // The camera's counters as the panel writes them ("Total: 4 NG: 1"), and the panel's.
    static QString CameraCounts(IYdDeviceControl* camera)
    {
        DEVICE_RUNTIME_INFO info;
        if (camera == nullptr || !camera->GetRuntimeInfo(&info))
            return QStringLiteral("no counts");
        return QStringLiteral("Total: %1 NG: %2").arg(info.nTotalNum).arg(info.nNGNum);
    }
    QString PanelCounts() const { return Page()->RunInfo()->TotalText() + QLatin1Char(' ') + Page()->RunInfo()->NgText(); }
    // Run Once pressed on the stopped page and its frame on the view and the panel.
    bool RunOnce()
    {
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(-1);
        if (!QXK_WAIT_FOR(camera != nullptr && Page()->RunOnceButton()->isEnabled() && !camera->IsRunning()
                              && YdUtilInteface::GetRunMode() == RUN_MODE_STOP,
                          "the camera idle and Run Once offered", 15000))
            return false;
        const qint64 counted = CameraTotal(camera);
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        return QXK_WAIT_FOR(!View()->CurrentImage().isNull() && View()->CurrentResult().nTotalNum > counted
                                && Page()->RunInfo()->TotalText()
                                       == QStringLiteral("Total: %1").arg(View()->CurrentResult().nTotalNum)
                                && Page()->RunOnceButton()->isEnabled(),
                            QStringLiteral("the frame of Run Once after %1 on the view and the panel").arg(counted), 15000);
    }
    bool SwitchInManager(const QString& scheme) { return ManagerSwitch::To(m_window, scheme); }

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    void cleanup() { Close(); }

    // A count tool's card spreads its counts beside the OK range, and the range dragged wider on
    // the card reaches the camera; a change the camera refuses puts the range back and says why,
    // naming the tool.
    void countRangeShownAndDragged_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("The camera is busy.");
    }
    void countRangeShownAndDragged()
    {
        QFETCH(QString, refusal);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const int blob = camera->FindModuleByType("blob");
        ToolExhibitWidget* card = SpreadCountCard();
        QVERIFY(card != nullptr);
        QCOMPARE(card->JudgeType(), int(ToolExhibitWidget::JUDGE_TYPE_NUMBER));
        QHistogramGraphic* plot = card->Histogram();
        QVERIFY(plot->isVisible());
        int low = -1, high = -1, from = 0, to = 0;
        plot->GetValidRange(&low, &high);
        QCOMPARE(low, card->IntLimitLow());
        QCOMPARE(high, card->IntLimitHigh());
        plot->GetDisplayRange(&from, &to);
        QVERIFY2(from <= low && to > high, qPrintable(QStringLiteral("%1..%2 around %3..%4").arg(from).arg(to).arg(low).arg(high)));
        // The bars sit apart, one per count seen.
        const QList<int> keys = card->Bins().keys();
        QVERIFY(plot->KeyToX(keys.last()) - plot->KeyToX(keys.first()) >= 10);

        if (!refusal.isEmpty())
            YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SetIntValue"), 0x80000003u, refusal);
        TVNCustomTest::ClearMessages();
        DragUpperEdge(card);
        if (!refusal.isEmpty()) {
            QCOMPARE(TVNCustomTest::Messages().size(), 1);
            QCOMPARE(TVNCustomTest::Messages().first().text,
                     QStringLiteral("The OK range of %1 could not be changed. %2").arg(card->DisplayName(), refusal));
            QCOMPARE(card->IntLimitHigh(), high);
            plot->GetValidRange(&low, &high);
            QCOMPARE(high, card->IntLimitHigh());
            QCOMPARE(CameraLimitHigh(camera, blob), qint64(high));
            QCOMPARE(card->RangeText(), QStringLiteral("OK Range:%1-%2").arg(low).arg(high));
            return;
        }
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QCOMPARE(card->IntLimitHigh(), high + 1);
        QCOMPARE(CameraLimitHigh(camera, blob), qint64(high + 1));
        QCOMPARE(card->RangeText(), QStringLiteral("OK Range:%1-%2").arg(low).arg(high + 1));
        // The span follows the new range: room for the next drag.
        plot->GetDisplayRange(&from, &to);
        QVERIFY(to > high + 1);
    }

    // The card's OK range changed as a whole: a range moved above the old upper end reaches the
    // camera whole (its upper end first), and one whose lower end lies above its upper end is
    // refused with the reason, the camera's range kept.
    void statisticsCardKeepsItsRangeInOrder_data()
    {
        QTest::addColumn<int>("lowAbove");   // new ends relative to the old upper end
        QTest::addColumn<int>("highAbove");
        QTest::addColumn<bool>("taken");
        QTest::newRow("moved above the old range") << 5 << 8 << true;
        QTest::newRow("lower end above the upper") << 8 << 5 << false;
    }
    void statisticsCardKeepsItsRangeInOrder()
    {
        QFETCH(int, lowAbove);
        QFETCH(int, highAbove);
        QFETCH(bool, taken);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const int blob = camera->FindModuleByType("blob");
        ToolExhibitWidget* card = SpreadCountCard();
        QVERIFY(card != nullptr);
        const int low = card->IntLimitLow(), high = card->IntLimitHigh();
        auto cameraRange = [camera, blob] {
            IntValueInfo l, h;
            return camera->SetCurrentModule(blob) && camera->GetIntValue("BlobNumberLimitLow", &l)
                           && camera->GetIntValue("BlobNumberLimitHigh", &h)
                       ? QStringLiteral("%1-%2").arg(l.nCurValue).arg(h.nCurValue)
                       : QString();
        };
        QCOMPARE(cameraRange(), QStringLiteral("%1-%2").arg(low).arg(high));
        TVNCustomTest::ClearMessages();
        // the plot at the end of a change of its range: the new range marked and handed over
        card->Histogram()->SetValidRange(high + lowAbove, high + highAbove);
        emit card->Histogram()->SigValidRangeChanged(high + lowAbove, high + highAbove);
        const QString expected = taken ? QStringLiteral("%1-%2").arg(high + lowAbove).arg(high + highAbove)
                                       : QStringLiteral("%1-%2").arg(low).arg(high);
        QCOMPARE(cameraRange(), expected);
        QCOMPARE(card->RangeText(), QStringLiteral("OK Range:") + expected);
        int shownLow = -1, shownHigh = -1;
        card->Histogram()->GetValidRange(&shownLow, &shownHigh);
        QCOMPARE(QStringLiteral("%1-%2").arg(shownLow).arg(shownHigh), expected);
        if (taken) {
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            return;
        }
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QStringLiteral("The OK range of %1 could not be changed. The lower limit (%2) may not lie above the upper "
                                "limit (%3).").arg(card->DisplayName()).arg(high + lowAbove).arg(high + highAbove));
    }

    // A Technician whose rights lack "Tools Application" (taken away in Role Management) changes
    // no tool from the run page: the run-view card's settings button is off as the tool card's
    // is, and its OK range does not move.
    void technicianWithoutToolRights()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera->SetStringValue("OtDeviceTechnicianAuthority", "1,3,4,5,6"));
        QVERIFY(camera->ExecuteCommand("CommandSetRoleManagement"));
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        m_window = MainWindowSim::OpenOnWorld(1, QStringLiteral("Technician"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        QCOMPARE(YdUtilInteface::GetLoginRole(-1), USER_ROLE_TECHNICIAN);
        QVERIFY(!YdUtilInteface::IsFunctionAllowed(TECH_AUTHORITY_TOOLS_APPLICATION, -1));
        camera = YdControlManager::Instance()->GetDevice(1);
        const int blob = camera->FindModuleByType("blob");
        const qint64 limit = CameraLimitHigh(camera, blob);

        for (int r = 0; r < Cards()->count(); ++r)
            QCOMPARE(Cards()->CardAt(r)->GetEditBtnState(), 3);
        ToolExhibitWidget* card = SpreadCountCard();
        QVERIFY(card != nullptr);
        for (ToolExhibitWidget* c : Page()->ToolList()->findChildren<ToolExhibitWidget*>())
            QVERIFY2(!c->SettingsButton()->isEnabled(), qPrintable(c->DisplayName()));
        QTest::mouseClick(card->SettingsButton(), Qt::LeftButton);
        QVERIFY(OpenToolEditor() == nullptr);
        const int high = card->IntLimitHigh();
        TVNCustomTest::ClearMessages();
        DragUpperEdge(card);
        int low = -1, shownHigh = -1;
        card->Histogram()->GetValidRange(&low, &shownHigh);
        QCOMPARE(shownHigh, high);
        QCOMPARE(card->IntLimitHigh(), high);
        QCOMPARE(CameraLimitHigh(camera, blob), limit);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // Every way a run-page tool editor goes leaves the image view as the run page shows it: the
    // Camera Mode / Image Mode tabs in its header (not "Base Image"), no tool chosen (the next
    // project's tool of that number is another one), so every tool's shapes and the project's
    // verdict on the badge. The counts start again with the base image (its inspection counted)
    // and the editor's Close, a stop, sets them to 0; the panel shows the camera's counts.
    void everyEndOfTheEditorLeavesTheRunView_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("fromStatistics");
        for (const char* end : {"Close", "project switch", "switch by the camera's inputs", "logout", "monitor",
                                "another camera"})
            QTest::newRow(end) << QString::fromLatin1(end) << false;
        QTest::newRow("Close, statistics card") << QStringLiteral("Close") << true;
        QTest::newRow("project switch, statistics card") << QStringLiteral("project switch") << true;
    }
    void everyEndOfTheEditorLeavesTheRunView()
    {
        QFETCH(QString, end);
        QFETCH(bool, fromStatistics);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        if (end == QLatin1String("another camera")) {
            QVERIFY(SimCameras::Login(2, "Admin"));
            m_window->OnSigLogin(2);
            m_window->CameraCombo()->setCurrentIndex(0);
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
            camera = YdControlManager::Instance()->GetDevice(1);
        }
        if (end == QLatin1String("switch by the camera's inputs"))
            QVERIFY(camera->SetSwitchConfig(
                R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"));
        QTRY_VERIFY(Cards()->count() > 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY(RunOnce());
        const qint64 counted = CameraTotal(camera);
        QVERIFY(counted >= 3);

        // the editor of the project's second tool (its number is another tool's in Count_Parts)
        const int tool = Cards()->CardAt(1)->GetToolID();
        if (fromStatistics) {
            QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
            ToolExhibitWidget* card = nullptr;
            for (ToolExhibitWidget* c : Page()->ToolList()->findChildren<ToolExhibitWidget*>())
                if (c->GetToolID() == tool)
                    card = c;
            QVERIFY(card != nullptr);
            QTest::mousePress(card->SettingsButton(), Qt::LeftButton);
        } else {
            QTest::mouseDClick(Cards()->CardAt(1), Qt::LeftButton);
        }
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        QPrevTitleBar* header = View()->GetTitleBar();
        QTRY_VERIFY(header->ModeLabel()->isVisible());
        QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_TOOL_EDITOR));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), tool);
        QTRY_VERIFY_WITH_TIMEOUT(YdUtilInteface::GetRunMode() == RUN_MODE_BASE_IMAGE && !camera->IsRunning(), 15000);
        // the base image's start reset the counts: its one inspection is all the camera counted
        QTRY_COMPARE_WITH_TIMEOUT(CameraTotal(camera), qint64(1), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(PanelCounts(), CameraCounts(camera), 10000);

        bool cameraStays = true;
        if (end == QLatin1String("Close")) {
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        } else if (end == QLatin1String("project switch")) {
            QVERIFY(SwitchInManager(QStringLiteral("Count_Parts")));
        } else if (end == QLatin1String("switch by the camera's inputs")) {
            YdSimWorld::Instance().SetInputLevels(QStringLiteral("SIM0000001"), 0x2);
            QVERIFY(QXK_WAIT_FOR(m_window->CurrentSchemeName() == QLatin1String("Count_Parts"),
                                 "the camera's switch to Count_Parts shown by the window", 30000));
        } else if (end == QLatin1String("logout")) {
            m_window->OnSigLogOutCamera();
            QVERIFY(QXK_WAIT_FOR(YdControlManager::Instance()->GetDevice(1) == nullptr, "the camera logged out", 20000));
            cameraStays = false;
        } else if (end == QLatin1String("monitor")) {
            YdMultiClient* monitor = m_window->MultiClient();
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            QVERIFY(QXK_WAIT_FOR(monitor->isVisible() && !m_window->isVisible(), "the monitor", 20000));
            // the camera's cell counts what the camera counted (its base image's inspection)
            auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
            QVERIFY(cell != nullptr);
            const auto cellCounts = [cell] {
                return QStringLiteral("Total: %1 NG: %2").arg(cell->GetHeader()->GetTotalCount()).arg(cell->GetHeader()->GetNGCount());
            };
            QVERIFY(QXK_WAIT_FOR(!camera->IsRunning() && cellCounts() == CameraCounts(camera),
                                 "the camera idle and its counts in its cell", 15000));
            QVERIFY(monitor->close());
            QVERIFY(QXK_WAIT_FOR(m_window->isVisible() && !monitor->isVisible() && !TVNCustomLoadingDialog::AnyLoading(),
                                 "the main window back from the monitor", 20000));
        } else {
            m_window->CameraCombo()->setCurrentIndex(1);
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 2);
        }
        QVERIFY(QXK_WAIT_FOR(OpenToolEditor() == nullptr, "the editor gone", 10000));
        QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_RUN));
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), -2);
        // (the view itself is hidden without a camera)
        QVERIFY(header->RenderModeSwitch()->isVisibleTo(View()));
        QVERIFY(!header->ModeLabel()->isVisibleTo(View()));
        if (!cameraStays)
            return;
        camera = YdControlManager::Instance()->GetDevice(-1);
        QVERIFY(camera != nullptr);
        if (end == QLatin1String("Close")) {
            // its stop request reset them again
            QCOMPARE(CameraCounts(camera), QStringLiteral("Total: 0 NG: 0"));
            QTRY_COMPARE_WITH_TIMEOUT(PanelCounts(), QStringLiteral("Total: 0 NG: 0"), 10000);
        }
        if (YdUtilInteface::GetRunMode() != RUN_MODE_STOP)
            QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!camera->IsRunning(), 10000);
        // whatever ran meanwhile, the panel shows what the camera counted
        QTRY_COMPARE_WITH_TIMEOUT(PanelCounts(), CameraCounts(camera), 10000);
        // Frames of the project, each with the project's verdict on the picture.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(RunOnce());
            const SOLUTION_RESULT shown = View()->CurrentResult();
            QCOMPARE(ViewBadge(), shown.nResult == 0 ? QStringLiteral("OK") : QStringLiteral("NG"));
            QCOMPARE(shown.strSchemeName, camera->GetCurrentSchemeName());
        }
        QTRY_COMPARE_WITH_TIMEOUT(PanelCounts(), CameraCounts(camera), 10000);
        if (end == QLatin1String("Close"))
            QCOMPARE(CameraTotal(camera), qint64(4));
        QVERIFY(header->RenderModeSwitch()->isVisible());
    }

    // A tool editor opened from a run-page card, by a double-click or by the statistics card's
    // settings button, opens inside the main window wherever the window stands.
    void toolEditorOpensInsideTheWindow_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("fromStatistics");
        QTest::newRow("whole screen, double-click") << QRect(0, 0, 1366, 768) << false;
        QTest::newRow("moved right, double-click") << QRect(150, 30, 1100, 700) << false;
        QTest::newRow("moved right, statistics card") << QRect(150, 30, 1100, 700) << true;
        QTest::newRow("against the right edge, double-click") << QRect(366, 0, 1000, 740) << false;
    }
    void toolEditorOpensInsideTheWindow()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, fromStatistics);
        const QRect screen(0, 0, 1366, 768);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", geometry);
        QVERIFY(m_window != nullptr);
        QTRY_VERIFY(Cards()->count() > 0);
        if (fromStatistics) {
            QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
            ToolExhibitWidget* card = StatisticsCard(QStringLiteral("blob"));
            QVERIFY(card != nullptr);
            QTest::mousePress(card->SettingsButton(), Qt::LeftButton);
        } else {
            ToolBasicItem* card = nullptr;
            for (int r = 0; r < Cards()->count() && card == nullptr; ++r)
                if (Cards()->CardAt(r) != nullptr && Cards()->CardAt(r)->GetToolType() == QLatin1String("blob"))
                    card = Cards()->CardAt(r);
            QVERIFY(card != nullptr);
            QTest::mouseDClick(card, Qt::LeftButton);
        }
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        const QRect window = m_window->frameGeometry();
        QVERIFY2(window.contains(editor->frameGeometry()),
                 qPrintable(QStringLiteral("editor %1,%2 %3x%4 outside the window %5,%6 %7x%8")
                                .arg(editor->frameGeometry().x()).arg(editor->frameGeometry().y())
                                .arg(editor->frameGeometry().width()).arg(editor->frameGeometry().height())
                                .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(OpenToolEditor() == nullptr, 10000);
    }

    // A double-click on a card, or the settings button of its statistics card, while the project
    // runs asks first; the camera lost while the box is up takes the card with it, and neither
    // answer touches the freed card.
    void cardGoneWhileEditingAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fromStatistics");
        QTest::newRow("continue") << 1 << false;
        QTest::newRow("cancel") << 0 << false;
        QTest::newRow("statistics card, continue") << 1 << true;
        QTest::newRow("statistics card, cancel") << 0 << true;
    }
    void cardGoneWhileEditingAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, fromStatistics);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        QTRY_VERIFY(Cards()->count() > 0);
        const auto reconnect = qScopeGuard([] { YdSimWorld::Instance().Reconnect(QStringLiteral("SIM0000001")); });
        QPointer<QWidget> card;
        if (fromStatistics) {
            QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
            card = StatisticsCard(QStringLiteral("blob"));
        }
        for (int r = 0; r < Cards()->count() && card.isNull(); ++r)
            if (Cards()->CardAt(r) != nullptr && Cards()->CardAt(r)->GetToolType() == QLatin1String("blob"))
                card = Cards()->CardAt(r);
        QVERIFY(!card.isNull());
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QTRY_COMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_CONTINUOUS));
        bool asked = false;
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            asked = true;
            YdSimWorld::Instance().Disconnect(QStringLiteral("SIM0000001"));
            QXK_WAIT_FOR(card.isNull(), "the card gone with its camera", 20000);
            ClosedObjectCalls::Mark(QStringLiteral("SIM0000001"));
            return answer;
        });
        if (fromStatistics)
            QTest::mousePress(static_cast<ToolExhibitWidget*>(card.data())->SettingsButton(), Qt::LeftButton);
        else
            QTest::mouseDClick(card, Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(card.isNull());
        QVERIFY(OpenToolEditor() == nullptr);
        QCOMPARE(ClosedObjectCalls::Of(QStringLiteral("SIM0000001")), QStringList());
    }

    // With the window's lower part below the screen's edge (the test screen is shorter than the
    // window), a tool editor opened from the run page or from the edit page's tools step lies
    // below the title bar: none of the window's own buttons is under it.
    void toolEditorLeavesTheTitleBarFree_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<bool>("editPage");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (bool editPage : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height())
                                             .arg(editPage ? "edit page" : "run page")))
                    << size << editPage;
    }
    void toolEditorLeavesTheTitleBarFree()
    {
        QFETCH(QSize, desktop);
        QFETCH(bool, editPage);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect geometry(QPoint(0, 0), desktop);
        QVERIFY2(geometry.bottom() > screen.bottom(), "the window's lower part off the screen");
        SysPort::Test::SetScreen(geometry, geometry);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", geometry);
        QVERIFY(m_window != nullptr);
        QTRY_VERIFY(Cards()->count() > 0);
        ToolItemListWidget* list = Cards();
        if (editPage) {
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            QTRY_COMPARE(wizard->CurrentStep(), 2);
            list = wizard->ToolsPage()->List();
        }
        ToolBasicItem* card = nullptr;
        for (ToolBasicItem* c : list->findChildren<ToolBasicItem*>())
            if (c->GetToolType() == QLatin1String("blob"))
                card = c;
        QVERIFY(card != nullptr);
        if (editPage) {
            QVERIFY(QTest::qWaitFor([card] { return !card->GetEditBtnRect().isEmpty(); }, 5000));
            QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->GetEditBtnRect().center());
        } else {
            QTest::mouseDClick(card, Qt::LeftButton);
        }
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        const QRect placed = editor->frameGeometry();
        int buttons = 0;
        for (QAbstractButton* button : m_window->cTitleBar()->findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            ++buttons;
            const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(!placed.intersects(at),
                     qPrintable(QStringLiteral("editor %1,%2 %3x%4 over %5 at %6,%7")
                                    .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                    .arg(button->objectName()).arg(at.x()).arg(at.y())));
        }
        QVERIFY(buttons >= 3);
        QVERIFY2(screen.contains(placed), "the editor on the screen");
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(OpenToolEditor() == nullptr, 10000);
    }
};

QXK_CLIENT_TEST_MAIN(tst_RunPageToolEditing)
#include "tst_runpagetoolediting.moc"
