#include <QtTest>

#include <QtConcurrent/QtConcurrent>

#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowLogin.h"
#include "IYdListen.h"
#include "RunInfoWidget.h"
#include "YdMultiClient.h"
#include "YfRenderWidget.h"

using namespace MainWindowLogin;

namespace {

// What the run page shows from the moment the current camera changes: each result and picture
// it hands to the cards, the panel and the image view.
class ShownAfterChange : public QObject, public IYdListen
{
public:
    explicit ShownAfterChange(SchemeRunWidget* page)
    {
        YdListenManager::Instance()->AddListener(this, 1);
        connect(page, &SchemeRunWidget::SigNotifySchemeResult, this, [this](const QVariant& result) {
            if (m_armed && result.canConvert<SOLUTION_RESULT>()) {
                const SOLUTION_RESULT r = result.value<SOLUTION_RESULT>();
                if (!r.strSchemeName.isEmpty())
                    results.append(QStringLiteral("%1 Total %2").arg(r.strSchemeName).arg(r.nTotalNum));
            }
        });
        connect(page, &SchemeRunWidget::SigImageUpdated, this, [this](const QImage& image, const QImage&, const QVariant&) {
            if (m_armed && !image.isNull())
                ++pictures;
        });
    }
    ~ShownAfterChange() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void*) override
    {
        if (messageId == YD_MSG_CURRENT_CAMERA_CHANGING)
            m_armed = true;
    }
    void Disarm()
    {
        m_armed = false;
        results.clear();
        pictures = 0;
    }

    QStringList results;
    int pictures = 0;

private:
    bool m_armed = false;
};

} // namespace

// The run panel shows the record of the camera that became current, whichever way it became so:
// its counts, and its verdict once it counted a frame.
class tst_RunPanelRecord : public Fixture
{
    Q_OBJECT

    static DEVICE_RUNTIME_INFO recordOf(int index)
    {
        DEVICE_RUNTIME_INFO info;
        std::memset(&info, 0, sizeof info);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(index);
        if (camera != nullptr)
            camera->GetRuntimeInfo(&info);
        return info;
    }

    // Run Once on the run page until the current camera counted `frames` more, each shown.
    static bool runFrames(VextraClient& w, int frames)
    {
        SchemeRunWidget* page = w.CentralWindow()->RunPage();
        for (int i = 0; i < frames; ++i) {
            const qint64 next = qint64(recordOf(-1).nTotalNum) + 1;
            QTest::mouseClick(page->RunOnceButton(), Qt::LeftButton);
            if (!QXK_WAIT_FOR(page->RunInfo()->TotalText() == QStringLiteral("Total: %1").arg(next),
                              QStringLiteral("Total: %1 on the panel").arg(next), 20000))
                return false;
        }
        // A person's next step comes after the page's polls of the record have ended.
        return QXK_WAIT_FOR(!page->IsInfoTimerActive(), "the end of the run page's polls", 20000);
    }

    // The panel as the camera's record reads: counts, and the verdict with a total above 0.
    static bool panelShows(VextraClient& w, int index, const char* what)
    {
        RunInfoWidget* panel = w.CentralWindow()->RunPage()->RunInfo();
        DEVICE_RUNTIME_INFO info;
        const auto agrees = [&] {
            info = recordOf(index);
            const QString badge = info.nCurResult == 1 ? QStringLiteral(":/Client/VextraClient/bg_ng.png")
                                                       : QStringLiteral(":/Client/VextraClient/bg_ok.png");
            return info.nTotalNum > 0 && panel->TotalText() == QStringLiteral("Total: %1").arg(info.nTotalNum)
                   && panel->NgText() == QStringLiteral("NG: %1").arg(info.nNGNum) && panel->BadgeImage() == badge;
        };
        if (QTest::qWaitFor(agrees, 10000))
            return true;
        qWarning("%s: waited for the camera's record (Total %lld, NG %lld, result %d), the panel shows \"%s\", \"%s\", %s",
                 what, static_cast<long long>(info.nTotalNum), static_cast<long long>(info.nNGNum), info.nCurResult,
                 qPrintable(panel->TotalText()), qPrintable(panel->NgText()), qPrintable(panel->BadgeImage()));
        return false;
    }

    static bool switchRoleTo(VextraClient& w, const QString& role, const QString& password, int expected)
    {
        answerSwitchRole(role, password);
        w.FindMenuAction(VextraClient::ActSwitchRole)->trigger();
        return QXK_WAIT_FOR(int(YdUtilInteface::GetLoginRole(-1)) == expected, "the switch of role", 20000);
    }

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        forgetRememberedLogins();
    }
    void cleanup() { Close(); }

    void cameraBecomingCurrentShowsItsRecord_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("login window") << "login";
        QTest::newRow("login window, the same camera again") << "relogin";
        QTest::newRow("Switch Role") << "switch role";
        QTest::newRow("camera box") << "camera box";
        // Back from Camera Monitoring, where the camera counted on.
        QTest::newRow("back from the monitor") << "monitor";
    }
    void cameraBecomingCurrentShowsItsRecord()
    {
        QFETCH(QString, way);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(!logInAs(w, 1, QStringLiteral("admin123"), false).isEmpty());
        const int first = YdUtilInteface::GetCurrentCameraIndex();
        QVERIFY(runFrames(w, 3));
        QVERIFY(panelShows(w, first, "after the runs"));
        if (way == "login" || way == "camera box") {
            // Another camera through the login window: current, with its record of nothing yet.
            int second = -1;
            for (int index : {2, 3, 6}) {
                if (index == first)
                    continue;
                second = withLoginPanel(w, [](YdLoginOptWidget* panel) {
                    panel->RoleCombo()->setCurrentIndex(0);
                    QTest::keyClicks(panel->PasswordEdit(), QStringLiteral("admin123"));
                    QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
                    QXK_WAIT_FOR(!panel->IsLoginThreadRunning(), "the second login", 20000);
                    QCoreApplication::processEvents();
                }, index);
                if (second >= 0)
                    break;
            }
            QVERIFY2(second >= 0, "another camera in the list");
            QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == second, "the second camera current", 20000));
            QVERIFY(runFrames(w, 2));
            QVERIFY(panelShows(w, second, "the second camera after its runs"));
            if (way == "login") {
                // The first camera again, logged out and in through the login window.
                withLoginPanel(w, [&](YdLoginOptWidget* panel) {
                    QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
                    QXK_WAIT_FOR(YdControlManager::Instance()->GetDevice(first) == nullptr, "the first camera's logout",
                                 20000);
                }, first);
                QVERIFY(YdControlManager::Instance()->GetDevice(first) == nullptr);
                QVERIFY(withLoginPanel(w, [](YdLoginOptWidget* panel) { logIn(panel, QStringLiteral("admin123")); },
                                       first) == first);
            } else {
                const int item = w.CameraCombo()->findData(first);
                QVERIFY(item >= 0);
                w.CameraCombo()->setCurrentIndex(item);
            }
            QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == first, "the first camera current", 20000));
        } else if (way == "relogin") {
            // Logged out and in again at once: the camera's own session ends, its record stays.
            withLoginPanel(w, [&](YdLoginOptWidget* panel) {
                QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
                QXK_WAIT_FOR(YdControlManager::Instance()->GetDevice(first) == nullptr, "the logout", 20000);
            }, first);
            QVERIFY(YdControlManager::Instance()->GetDevice(first) == nullptr);
            QVERIFY(withLoginPanel(w, [](YdLoginOptWidget* panel) { logIn(panel, QStringLiteral("admin123")); }, first)
                    == first);
            QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == first, "the camera current again", 20000));
        } else if (way == "monitor") {
            QTest::mouseClick(w.ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            YdMultiClient* monitor = w.MultiClient();
            QVERIFY(QXK_WAIT_FOR(monitor->isVisible() && !w.isVisible(), "the monitor", 20000));
            // The camera counts on meanwhile, as a cell's Run Once makes it.
            const qint64 counted = qint64(recordOf(first).nTotalNum);
            IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(first);
            QVERIFY(camera != nullptr && camera->RunOnce());
            QVERIFY(QXK_WAIT_FOR(qint64(recordOf(first).nTotalNum) > counted, "the frame counted in the monitor", 20000));
            QVERIFY(monitor->close());
            QVERIFY(QXK_WAIT_FOR(w.isVisible() && !monitor->isVisible(), "the main window back", 20000));
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), first);
        } else {
            QVERIFY(switchRoleTo(w, QStringLiteral("Technician"), QStringLiteral("tech1234"), USER_ROLE_TECHNICIAN));
        }
        QVERIFY(panelShows(w, first, qPrintable(way)));
        // The next frame counts on from the record.
        const qint64 before = qint64(recordOf(first).nTotalNum);
        QVERIFY(runFrames(w, 1));
        QCOMPARE(qint64(recordOf(first).nTotalNum), before + 1);
        w.LoginWindow()->hide();
    }

    // The first camera runs; the camera box changes to the second, stopped on another project,
    // while frames of the first are still on their way (being decoded, waiting for the view). From
    // the change on, the page shows nothing of the first camera: no result, no picture, and the
    // panel keeps the second camera's record. A frame in flight at the change is a matter of
    // timing: the change is made many times.
    void framesOfThePreviousCameraAfterAChange()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(!logInAs(w, 1, QStringLiteral("admin123"), false).isEmpty());
        const int first = YdUtilInteface::GetCurrentCameraIndex();
        int second = -1;
        for (int index : {2, 3, 6}) {
            if (index == first)
                continue;
            second = withLoginPanel(w, [](YdLoginOptWidget* panel) { logIn(panel, QStringLiteral("admin123")); }, index);
            if (second >= 0)
                break;
        }
        QVERIFY2(second >= 0, "another camera in the list");
        QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == second, "the second camera current", 20000));
        w.LoginWindow()->hide();
        IYdDeviceControl* other = YdControlManager::Instance()->GetDevice(second);
        QVERIFY(other != nullptr && other->GetCurrentSchemeName() != QLatin1String("Label_Check"));
        // the second camera on a project of its own, so that what the panel shows names its camera
        QVERIFY(other->SwitchScheme("Label_Check"));
        QVERIFY(QXK_WAIT_FOR(other->GetCurrentSchemeName() == QLatin1String("Label_Check") && !other->IsRunning(),
                             "the second camera on Label_Check", 20000));
        IYdDeviceControl* running = YdControlManager::Instance()->GetDevice(first);
        const QString firstScheme = running->GetCurrentSchemeName();
        QVERIFY(firstScheme != QLatin1String("Label_Check"));

        SchemeRunWidget* page = w.CentralWindow()->RunPage();
        RunInfoWidget* panel = page->RunInfo();
        ShownAfterChange shown(page);
        const int toFirst = w.CameraCombo()->findData(first);
        const int toSecond = w.CameraCombo()->findData(second);
        QVERIFY(toFirst >= 0 && toSecond >= 0);
        for (int change = 0; change < 24; ++change) {
            const QString round = QStringLiteral("change %1: ").arg(change + 1);
            w.CameraCombo()->setCurrentIndex(toFirst);
            QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == first, round + "the first camera current", 20000));
            if (YdUtilInteface::GetRunMode() != RUN_MODE_CONTINUOUS)
                QTest::mouseClick(page->RunButton(), Qt::LeftButton);
            // frames coming, one after another
            const qint64 from = qint64(recordOf(first).nTotalNum);
            QVERIFY(QXK_WAIT_FOR(panel->TotalText().mid(7).toLongLong() >= from + 3 && panel->SchemeNameText() == firstScheme,
                                 round + "frames of the first camera on the panel", 20000));
            shown.Disarm();
            w.CameraCombo()->setCurrentIndex(toSecond);
            QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() == second, round + "the second camera current", 20000));
            // every frame handed to the page before the change has come through or gone (the
            // decoders may wait for the view, which paints on this thread)
            const QFuture<void> decoded = QtConcurrent::run([page] { page->WaitForDecodedFrames(); });
            QVERIFY(QXK_WAIT_FOR(decoded.isFinished(), round + "the frames in the decoders", 20000));
            QVERIFY(QXK_WAIT_FOR(!page->IsFrameWaiting() && !page->IsInfoTimerActive(),
                                 round + "the page's last frame and polls", 20000));
            QCoreApplication::processEvents();
            const DEVICE_RUNTIME_INFO record = recordOf(second);
            QVERIFY2(shown.results.isEmpty(), qPrintable(round + shown.results.join(QStringLiteral(", "))));
            QCOMPARE(shown.pictures, 0);
            QCOMPARE(panel->SchemeNameText(), QStringLiteral("Label_Check"));
            QCOMPARE(panel->TotalText(), QStringLiteral("Total: %1").arg(record.nTotalNum));
        }
    }
};

QXK_CLIENT_TEST_MAIN(tst_RunPanelRecord)
#include "tst_runpanelrecord.moc"
