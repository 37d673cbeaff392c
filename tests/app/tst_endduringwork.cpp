#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>

#include <csignal>
#include <thread>

#include "ClientStartup.h"
#include "IYdDeviceControl.h"
#include "ImgListView.h"
#include "RaiseStop.h"
#include "SchemeListRefreshThread.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "SchemeSwitchCfgWidget.h"
#include "StopSignals.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdDeviceTestImgWidget.h"
#include "YdImgOperateThread.h"
#include "YdProgressWidget.h"
#include "YdRunningMgrWindow.h"
#include "YdSimWorld.h"
#include "YdWorkerStop.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"
#include "TestWait.h"

// The client ends (TERM, Ctrl+C, HUP, the window's Exit, the display gone) while a camera
// operation is under way and its worker polls the camera: the worker ends before the cameras go,
// and nothing crashes. The camera's operation never ends by itself here (stalled), so the end
// always meets a running worker.
namespace {

enum class Way { Term, Int, Hup, Exit };
enum class Work { SaveAs, Switch };

QStringList CameraSchemes(IYdDeviceControl* camera)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    if (camera == nullptr || !camera->GetSchemeList(&text, &length) || text == nullptr)
        return names;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray())
        names.append(v.toObject().value("Name").toString());
    return names;
}

QStringList RunningThreads(QObject* root)
{
    QStringList running;
    for (QThread* thread : root->findChildren<QThread*>()) {
        if (thread->isRunning())
            running << QString::fromLatin1(thread->metaObject()->className());
    }
    return running;
}

// Answers the progress dialog of the operation (after the answers pushed before): once its worker
// runs, `end` ends the client, as the modal loop would see it. ends counts the worker's reports of
// its end (on the GUI thread) when given.
void EndDuringProgress(const std::function<void()>& end, bool* reached, int* ends = nullptr)
{
    TVNCustomTest::PushExecAnswer([end, reached, ends](TVNCustomMainWindow* shown) {
        auto* progress = qobject_cast<YdProgressWidget*>(shown);
        if (progress == nullptr)
            return 0;
        QObject* owner = progress->parent();
        YdAsyncOperateThread* worker =
            owner != nullptr ? owner->findChild<YdAsyncOperateThread*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (worker == nullptr || !QTest::qWaitFor([worker] { return worker->isRunning(); }, 20000)) {
            QTest::qFail("the operation's worker did not start", __FILE__, __LINE__);
            return 0;
        }
        *reached = true;
        if (ends != nullptr)
            QObject::connect(worker, &YdAsyncOperateThread::SigEndAsyncOperate, progress, [ends] { ++*ends; });
        end();
        return 0;
    });
}
} // namespace

class tst_EndDuringWork : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;

    // The operation started as a user does; pushProgress answers its progress dialog.
    void StartWork(Work work, const std::function<void()>& pushProgress)
    {
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera != nullptr);
        switch (work) {
        case Work::SaveAs:
            m_window->TurnToSchemeEditWidget(false);
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* shown) {
                auto* dialog = qobject_cast<SchemeNameDialog*>(shown);
                if (dialog == nullptr)
                    return 0;
                dialog->GetNameEdit()->clear();
                QTest::keyClicks(dialog->GetNameEdit(), QStringLiteral("Bottle_Cap_2"));
                dialog->cOnOKClicked();
                return 1;
            });
            pushProgress();
            QTest::mouseClick(m_window->findChild<TVNCustomPushButton*>("SaveSchemeAs"), Qt::LeftButton);
            break;
        case Work::Switch: {
            QString other;
            for (const QString& name : CameraSchemes(camera)) {
                if (name != camera->GetCurrentSchemeName())
                    other = name;
            }
            QVERIFY2(!other.isEmpty(), "a second project on the camera");
            // Project Management's switch, answered inside its own dialog.
            TVNCustomTest::PushExecAnswer([other](TVNCustomMainWindow* shown) {
                if (auto* manager = qobject_cast<SchemeManagerWidget*>(shown))
                    manager->StartSwitchScheme(other);
                return 0;
            });
            pushProgress();
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(SysPort::StopSignals::Install() != nullptr);
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        ClientStartup::ConnectStopSignals(*m_window);
        YdSimWorld::Instance().StallAsync(QStringLiteral("SIM0000001"), true);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        if (YdControlManager::Instance() != nullptr)
            SimCameras::LogoutAll();
    }

    void endsAfterItsWorkers_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("work");
        const QList<QPair<const char*, Way>> ways = {
            {"TERM", Way::Term}, {"Ctrl+C", Way::Int}, {"HUP", Way::Hup}, {"Exit", Way::Exit}};
        const QList<QPair<const char*, Work>> works = {{"Save As", Work::SaveAs}, {"project switch", Work::Switch}};
        for (const auto& way : ways)
            for (const auto& work : works)
                QTest::addRow("%s during a %s", way.first, work.first) << int(way.second) << int(work.second);
    }
    void endsAfterItsWorkers()
    {
        QFETCH(int, way);
        QFETCH(int, work);
        VextraClient* window = m_window;
        bool reached = false;
        int ends = 0;
        StartWork(Work(work), [way, window, &reached, &ends] {
            EndDuringProgress(
            [way, window] {
                switch (Way(way)) {
                case Way::Term:
                    TestStop::Raise(SIGTERM);
                    break;
                case Way::Int:
                    TestStop::Raise(SIGINT);
                    break;
                case Way::Hup:
                    TestStop::Raise(SIGHUP);
                    break;
                case Way::Exit:
                    // "Exit now?" answered Yes.
                    TVNCustomTest::PushMessageAnswer(1);
                    window->close();
                    break;
                }
                if (!QTest::qWaitFor([] { return YdControlManager::Instance()->GetDeviceIndexList().isEmpty(); },
                                     30000))
                    QTest::qFail("the cameras logged out", __FILE__, __LINE__);
            },
            &reached, &ends);
        });
        QVERIFY2(reached, "the operation's progress dialog");
        // The stopped worker told its progress dialog that it ended, once.
        QCOMPARE(ends, 1);
        // The cameras went after the workers, none of which polls a camera any more.
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QCOMPARE(RunningThreads(m_window), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 30000);
    }

    // TERM while Project Management's list refresh waits for the camera's answer, with another
    // refresh asked for meanwhile (as a list changed while it was read asks): the stopped refresh
    // reads no more of the list, the one asked for does not start during the end, and the cameras
    // are logged out. Such a refresh ran on through the end (each base image fetched, then the
    // next refresh) and could take the end's whole time for workers, which then kept the cameras.
    void endsDuringAProjectListRefresh()
    {
        const QString serial = QStringLiteral("SIM0000001");
        const QString list = QStringLiteral("GetSchemeList");
        std::thread release;
        bool reached = false;
        int logAtHold = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
            auto* manager = qobject_cast<SchemeManagerWidget*>(shown);
            auto* refresh = manager != nullptr ? manager->findChild<SchemeListRefreshThread*>() : nullptr;
            if (refresh == nullptr)
                return 0;
            // The refresh of its opening first.
            if (!QTest::qWaitFor([refresh] { return !refresh->IsBusy(); }, 20000)) {
                QTest::qFail("the opening's list refresh ended", __FILE__, __LINE__);
                return 0;
            }
            logAtHold = YdSimWorld::Instance().CallLog(serial).size();
            YdSimWorld::Instance().HoldCalls(list, true);
            manager->RefreshSchemeList();
            manager->RefreshSchemeList();
            if (!refresh->isRunning() || !refresh->IsBusy()) {
                YdSimWorld::Instance().HoldCalls(list, false);
                QTest::qFail("a refresh running and another asked for", __FILE__, __LINE__);
                return 0;
            }
            reached = true;
            // The camera answers while the end waits for the refresh.
            release = std::thread([list] {
                QThread::msleep(300);
                YdSimWorld::Instance().HoldCalls(list, false);
            });
            TestStop::Raise(SIGTERM);
            if (!QTest::qWaitFor([] { return YdControlManager::Instance()->GetDeviceIndexList().isEmpty(); }, 30000))
                QTest::qFail("the cameras logged out", __FILE__, __LINE__);
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
        if (release.joinable())
            release.join();
        YdSimWorld::Instance().HoldCalls(list, false);
        QVERIFY2(reached, "the refresh under way");
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 30000);
        // What reached the camera from the hold on: the held list only, then the logout.
        QStringList after;
        const QVector<YdSimWorld::CallRecord> log = YdSimWorld::Instance().CallLog(serial);
        for (int i = logAtHold; i < log.size(); ++i) {
            if (log.at(i).operation == list || log.at(i).operation.startsWith(QLatin1String("GetBaseImage")))
                after << log.at(i).operation;
        }
        QCOMPARE(after, QStringList{list});
    }

    // The auto-switch settings' write, running on a thread of its own after OK: an ending client
    // waits for it, as for every worker, before the cameras go.
    void autoSwitchWriteKnownToTheStop()
    {
        const QString write = QStringLiteral("SetEnumValue");
        SchemeSwitchCfgWidget settings(-1, QStringLiteral("Bottle_Cap"), SCHEME_SWITCH_PARAMS());
        // Its own refresh of the lines first.
        QTRY_COMPARE_WITH_TIMEOUT(YdWorkerStop::Running(), 0, 20000);
        YdSimWorld::Instance().HoldCalls(write, true);
        settings.cOnOKClicked();
        const bool inside = QTest::qWaitFor([&] { return YdSimWorld::Instance().HeldCallsWaiting(write) == 1; }, 20000);
        const int duringWrite = YdWorkerStop::Running();
        // The camera answers while the end waits for the write.
        std::thread release([write] {
            QThread::msleep(300);
            YdSimWorld::Instance().HoldCalls(write, false);
        });
        const bool waited = YdWorkerStop::Stop(YdWorkerStop::kWaitLimitMs);
        release.join();
        YdSimWorld::Instance().HoldCalls(write, false);
        QVERIFY2(inside, "the write inside the camera's call");
        QCOMPARE(duringWrite, 1);
        QVERIFY(waited);
        QCOMPARE(YdWorkerStop::Running(), 0);
    }

    // The picture export of Operation Management (a dialog of its own, gone with the stop) stopped
    // while its worker waits for a camera that answers a moment later: the exit goes on, and the
    // worker's loading dialog goes with it, though its end reached no one.
    void endsDuringPictureExport_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("TERM") << int(SIGTERM);
        QTest::newRow("Ctrl+C") << int(SIGINT);
    }
    void endsDuringPictureExport()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The picture fetch of the export (the list's thumbnails come first).
        const QString fetch = QStringLiteral("GetDeviceTestImg");
        std::thread release;
        bool reached = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(shown);
            auto* page = manager != nullptr ? manager->findChild<YdDeviceTestImgWidget*>() : nullptr;
            if (page == nullptr)
                return 0;
            QListWidget* list = manager->List();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(manager->Stack()->indexOf(page))).center());
            page->SearchButton()->click();
            if (!QTest::qWaitFor([page] { return !page->ListView()->GetAllImgNames().isEmpty(); }, 20000)) {
                QTest::qFail("the imported pictures listed", __FILE__, __LINE__);
                return 0;
            }
            page->SelectAllCheck()->click();
            // Nothing else fetches a picture now.
            if (!QTest::qWaitFor([] { return YdWorkerStop::Running() == 0; }, 20000)) {
                QTest::qFail("the list's workers ended", __FILE__, __LINE__);
                return 0;
            }
            YdSimWorld::Instance().HoldCalls(fetch, true);
            // Again while a click met the page still settling its selection.
            for (int tries = 0; tries < 5 && !TVNCustomLoadingDialog::AnyLoading(); ++tries) {
                TVNCustomTest::PushFileAnswer(dir.path());
                page->ExportButton()->click();
                static_cast<void>(QTest::qWaitFor([] { return TVNCustomLoadingDialog::AnyLoading(); }, 3000));
            }
            if (!TVNCustomLoadingDialog::AnyLoading()) {
                YdSimWorld::Instance().HoldCalls(fetch, false);
                QTest::qFail("the export's loading dialog", __FILE__, __LINE__);
                return 0;
            }
            reached = true;
            // The camera answers again while the dialog goes (the stop waits without events).
            release = std::thread([fetch] {
                QThread::msleep(300);
                YdSimWorld::Instance().HoldCalls(fetch, false);
            });
            TestStop::Raise(signalNumber);
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnOperation), Qt::LeftButton);
        // Operation Management has gone (here before the stop reached it, its work handed to the
        // application): the worker's loading dialog goes with the worker, which the camera lets
        // end a moment later; the exit would otherwise wait for it.
        QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading(), "the export's loading dialog gone with its worker",
                             20000));
        if (release.joinable())
            release.join();
        YdSimWorld::Instance().HoldCalls(fetch, false);
        QVERIFY2(reached, "the export under way");
        QTRY_VERIFY_WITH_TIMEOUT(m_window->HasStopped(), 30000);
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
        QVERIFY(TVNCustomLoadingDialog::Latest() == nullptr);
    }

    // Runs last: the services' tear-down cannot be undone in this process.
    void displayLossEndsAfterItsWorkers()
    {
        bool reached = false;
        QStringList runningAtTearDown{"not reached"};
        VextraClient* window = m_window;
        StartWork(Work::SaveAs, [window, &runningAtTearDown, &reached] {
            EndDuringProgress(
                [window, &runningAtTearDown] {
                    ClientStartup::EndAfterDisplayLoss(1);
                    runningAtTearDown = RunningThreads(window);
                },
                &reached);
        });
        QVERIFY2(reached, "the operation's progress dialog");
        QCOMPARE(runningAtTearDown, QStringList());
        QVERIFY(YdControlManager::Instance() == nullptr);
    }
};

QTEST_MAIN(tst_EndDuringWork)
#include "tst_endduringwork.moc"
