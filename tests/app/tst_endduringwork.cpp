#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include "ClientStartup.h"
#include "IYdDeviceControl.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "StopSignals.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdProgressWidget.h"
#include "YdSimWorld.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

// The client ends (TERM, Ctrl+C, the window's Exit, the display gone) while a camera operation
// is under way and its worker polls the camera: the worker ends before the cameras go, and
// nothing crashes. The camera's operation never ends by itself here (stalled), so the end
// always meets a running worker.
namespace {

enum class Way { Term, Int, Exit };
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
// runs, `end` ends the client, as the modal loop would see it.
void EndDuringProgress(const std::function<void()>& end, bool* reached)
{
    TVNCustomTest::PushExecAnswer([end, reached](TVNCustomMainWindow* shown) {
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
        const QList<QPair<const char*, Way>> ways = {{"TERM", Way::Term}, {"Ctrl+C", Way::Int}, {"Exit", Way::Exit}};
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
        StartWork(Work(work), [way, window, &reached] {
            EndDuringProgress(
            [way, window] {
                switch (Way(way)) {
                case Way::Term:
                    ::raise(SIGTERM);
                    break;
                case Way::Int:
                    ::raise(SIGINT);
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
            &reached);
        });
        QVERIFY2(reached, "the operation's progress dialog");
        // The cameras went after the workers, none of which polls a camera any more.
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QCOMPARE(RunningThreads(m_window), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 30000);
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
