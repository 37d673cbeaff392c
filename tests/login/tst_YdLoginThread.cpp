/*
 * Tests the login worker against the simulated cameras. Each test builds a YdLoginThread and
 * attaches a Recorder, which captures the worker's reports on the worker thread through direct
 * connections. The test then starts logins or logouts with maps keyed by camera index and waits
 * until the worker is neither busy nor running. Last it compares the recorded event strings, the
 * run's result and the device objects the control manager holds. init resets the custom-widget
 * test state and cleanup logs every camera out, so each test starts with no sessions.
 */
#include <QtTest>

#include <QMutex>
#include <QSemaphore>

#include <cstring>
#include <memory>

#include "LoginTestSupport.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomTest.h"
#include "WKTPluginInterface.h"
#include "YdLoginCredentials.h"
#include "YdLoginThread.h"
#include "YdUtilInteface.h"

using namespace LoginTestSupport;

// The login worker against the simulated cameras.
class tst_YdLoginThread : public QObject
{
    Q_OBJECT

private:
    // What the worker reported, in the order it reported it. Recorded on the worker thread under
    // a lock (a signal spy would append there without one).
    struct Recorder
    {
        // One SigOneCameraLogin report as it arrived; code stays 0 unless the signal carried one.
        struct Login
        {
            CAMERA_LOGIN_INFO info;
            QString error;
            uint code = 0;
        };
        QMutex mutex;
        QStringList events; // "in 1", "in 2 90006600", "out 1", "start", "end"
        QList<Login> logins;

        void Attach(YdLoginThread* thread)
        {
            // A direct connection runs the lambda on the emitting worker thread with the thread
            // object as context, so the mutex is what keeps Events, AllEvents and Logins on the
            // GUI thread from reading while a report is appended.
            connect(thread, &YdLoginThread::SigOneCameraLogin, thread,
                    [this](CAMERA_LOGIN_INFO info, QString error, uint code) {
                        QMutexLocker lock(&mutex);
                        logins << Login{info, error, code};
                        // An empty error gives "in 1"; otherwise the code follows in hex, so
                        // 0x90006600 becomes "in 2 90006600", and a failure whose code is 0 still
                        // shows as "in 77 0".
                        events << (error.isEmpty() ? QStringLiteral("in %1").arg(info.nCameraID)
                                                   : QStringLiteral("in %1 %2").arg(info.nCameraID).arg(code, 0, 16));
                    },
                    Qt::DirectConnection);
            connect(thread, &YdLoginThread::SigOneCameraLogout, thread,
                    [this](int id) { Add(QStringLiteral("out %1").arg(id)); }, Qt::DirectConnection);
            connect(thread, &YdLoginThread::SigThreadStart, thread, [this] { Add(QStringLiteral("start")); },
                    Qt::DirectConnection);
            connect(thread, &YdLoginThread::SigThreadEnd, thread, [this] { Add(QStringLiteral("end")); },
                    Qt::DirectConnection);
        }
        void Add(const QString& event)
        {
            QMutexLocker lock(&mutex);
            events << event;
        }
        // The events without the run's start and end.
        QStringList Events()
        {
            // The list is copied under the lock before filtering, so the caller gets a snapshot
            // that later reports do not change.
            QMutexLocker lock(&mutex);
            QStringList cameras = events;
            cameras.removeAll(QStringLiteral("start"));
            cameras.removeAll(QStringLiteral("end"));
            return cameras;
        }
        QStringList AllEvents()
        {
            QMutexLocker lock(&mutex);
            return events;
        }
        QList<Login> Logins()
        {
            QMutexLocker lock(&mutex);
            return logins;
        }
    };

    // Both conditions are needed: a run can be queued while the QThread has not yet started or has
    // just finished. qWaitFor keeps processing GUI events while it polls, so queued signals are
    // delivered during the wait of up to 20 seconds.
    static bool WaitIdle(YdLoginThread& thread)
    {
        return QTest::qWaitFor([&] { return !thread.IsBusy() && !thread.isRunning(); }, 20000);
    }

    // Builds a one-entry map keyed by the camera index, with that camera's device record from
    // Record(index).
    static QMap<int, CAMERA_LOGIN_PARAMS> Request(int index, int role, const QString& password, bool remember = false)
    {
        QMap<int, CAMERA_LOGIN_PARAMS> requests;
        CAMERA_LOGIN_PARAMS& request = requests[index];
        request.bRemember = remember;
        request.nLoginRole = role;
        request.stDeviceInfo = Record(index);
        request.strPassword = password;
        return requests;
    }

    static void Add(QMap<int, CAMERA_LOGIN_PARAMS>* requests, int index, int role, const QString& password)
    {
        // Reuses Request and takes its single entry; insert replaces any request already under
        // that index.
        requests->insert(index, Request(index, role, password).value(index));
    }

    // The start of the run, so zz_noPasswordInTheLog reads only log lines written by these tests.
    QDateTime m_started;

private slots:
    void initTestCase()
    {
        m_started = QDateTime::currentDateTime();
        TVNCustomTest::Enable();
        // Without the plug-in no camera can be reached, so the whole case is skipped instead of
        // failing.
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { TVNCustomTest::Reset(); }
    // Logging everything out here keeps a device object from one test from satisfying the
    // GetDevice checks of the next.
    void cleanup() { LogoutAll(); }

    // What goes to the camera: the role name, the Admin password plain, the others enciphered.
    void credentials_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("Admin, plain") << 1 << "admin123" << QByteArray("Admin") << false;
        // The 18-character password is longer than the 16-byte field, so only its first 16 bytes
        // are expected and no terminator is guaranteed.
        QTest::newRow("Admin, 16 bytes fill the buffer") << 1 << "abcdefghijklmnopqr" << QByteArray("Admin") << false;
        QTest::newRow("Technician") << 2 << "tech1234" << QByteArray("Technician") << true;
        QTest::newRow("Maintain") << 3 << "main1234" << QByteArray("Maintain") << true;
        QTest::newRow("Operator, 15 characters") << 4 << "ABCdef123$@!%*#" << QByteArray("Operator") << true;
        // Role 0 has no name, so the user is empty and the password takes the enciphered path.
        QTest::newRow("no role: empty user, enciphered") << 0 << "x" << QByteArray() << true;
    }
    void credentials()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(QByteArray, user);
        QFETCH(bool, encrypted);
        const YdLoginCredentials c(role, password);
        // qstrnlen caps the read at 16 bytes because a full field, as in the second row, has no
        // terminating zero.
        QCOMPARE(QByteArray(c.UserName(), int(qstrnlen(c.UserName(), 16))), user);
        QCOMPARE(c.IsEncrypted(), encrypted);
        if (encrypted) {
            // An enciphered password is exactly the first 32 characters of
            // YdUtilInteface::EncryptString.
            QCOMPARE(int(qstrlen(c.Password())), 32);
            QCOMPARE(QString::fromLatin1(c.Password()), YdUtilInteface::EncryptString(password).left(32));
        } else {
            QCOMPARE(QByteArray(c.Password(), int(qstrnlen(c.Password(), 16))), password.toUtf8().left(16));
        }
    }

    void loginUnderEachRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<uint>("code");
        QTest::newRow("Admin") << 1 << "admin123" << 0u;
        // 0x90006600 is the refusal a wrong password gets; the disabled-role row expects
        // 0x90006601 instead.
        QTest::newRow("Admin, wrong") << 1 << "admin124" << 0x90006600u;
        QTest::newRow("Technician") << 2 << "tech1234" << 0u;
        QTest::newRow("Technician, wrong") << 2 << "admin123" << 0x90006600u;
        QTest::newRow("Maintain, role disabled") << 3 << "main1234" << 0x90006601u;
        QTest::newRow("Operator") << 4 << "oper1234" << 0u;
        QTest::newRow("Operator, wrong") << 4 << "" << 0x90006600u;
    }
    void loginUnderEachRole()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(uint, code);
        YdLoginThread thread;
        Recorder recorder;
        recorder.Attach(&thread);
        // bRemember is true so the check below proves the flag passes through to the report
        // unchanged.
        thread.StartLogin(Request(1, role, password, true), QString());
        QVERIFY(WaitIdle(thread));
        QCOMPARE(recorder.Logins().size(), 1);
        const Recorder::Login login = recorder.Logins().at(0);
        QCOMPARE(login.info.nCameraID, 1);
        QCOMPARE(login.info.nLoginRole, role);
        QCOMPARE(login.info.strSerialNumber, QStringLiteral("SIM0000001"));
        QCOMPARE(login.info.bRemember, true);
        QCOMPARE(login.code, code);
        QCOMPARE(login.error.isEmpty(), code == 0);
        // With a single request, the run's result is just whether this one login succeeded.
        QCOMPARE(thread.GetResult(), code == 0);
        IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(1);
        // A refused login leaves no object behind.
        QCOMPARE(device != nullptr, code == 0);
        if (device)
            QCOMPARE(device->GetLoginRoleName(), YdUtilInteface::GetRoleName(role));
        // Only the wrong-password code is checked against its message text.
        if (code == 0x90006600u)
            QCOMPARE(login.error, QStringLiteral("Incorrect user name or password."));
    }

    void requestsOfOneStartAreWorkedInCameraOrder()
    {
        YdLoginThread thread;
        Recorder recorder;
        recorder.Attach(&thread);
        // The map is filled with cameras 3, 1 and 2, but QMap iterates by key, so the logins run
        // as 1, 2, 3, while the logout list keeps its given order 3, 1, 2.
        QMap<int, CAMERA_LOGIN_PARAMS> requests = Request(3, 1, "admin123");
        Add(&requests, 1, 1, "admin123");
        Add(&requests, 2, 4, "oper1234");
        thread.StartLogin(requests, QString());
        QVERIFY(WaitIdle(thread));
        thread.StartLogout({3, 1, 2}, QString());
        QVERIFY(WaitIdle(thread));
        QCOMPARE(recorder.Events(), QStringList({"in 1", "in 2", "in 3", "out 3", "out 1", "out 2"}));
        QVERIFY(thread.GetResult());
    }

    // Requests started while a run is busy are worked by that run, in the order they came.
    void startsWhileBusyAreWorkedInOrder()
    {
        YdLoginThread thread;
        Recorder recorder;
        recorder.Attach(&thread);
        QSemaphore reached, gate;
        bool first = true;
        // Hold the worker after its first report, while the GUI thread queues more.
        auto hold = [&] {
            if (first) {
                first = false;
                reached.release();
                gate.acquire();
            }
        };
        const QMetaObject::Connection holdLogin =
            connect(&thread, &YdLoginThread::SigOneCameraLogin, &thread, hold, Qt::DirectConnection);

        QMap<int, CAMERA_LOGIN_PARAMS> requests = Request(1, 1, "admin123");
        Add(&requests, 2, 1, "wrong");
        thread.StartLogin(requests, QString());
        // Waits until the worker is parked, so the next two starts are certain to arrive while the
        // run is busy.
        QVERIFY(reached.tryAcquire(1, 20000));
        thread.StartLogout({1}, QString());  // a logout while a login runs
        thread.StartLogin(Request(3, 2, "tech1234"), QString());
        QVERIFY(thread.IsBusy());
        gate.release();
        QVERIFY(WaitIdle(thread));
        // Camera 2's wrong password belongs to the first start and is reported before the queued
        // logout of 1 and the queued login of 3.
        QCOMPARE(recorder.Events(), QStringList({"in 1", "in 2 90006600", "out 1", "in 3"}));
        // The refusal of camera 2 stays in the result of the run it belongs to.
        QVERIFY(!thread.GetResult());
        // A single "end" shows the queued starts joined the running run instead of starting their
        // own.
        QCOMPARE(recorder.AllEvents().count(QStringLiteral("end")), 1);

        // A login queued during a logout.
        first = true;
        disconnect(holdLogin);
        connect(&thread, &YdLoginThread::SigOneCameraLogout, &thread, hold, Qt::DirectConnection);
        thread.StartLogout({3}, QString());
        QVERIFY(reached.tryAcquire(1, 20000));
        thread.StartLogin(Request(3, 1, "admin123"), QString());
        gate.release();
        QVERIFY(WaitIdle(thread));
        // mid(4) skips the four events of the first part.
        QCOMPARE(recorder.Events().mid(4), QStringList({"out 3", "in 3"}));
        QVERIFY(thread.GetResult());
        // Camera 3 was logged in as Technician before, so the Admin role proves the queued login
        // ran after the logout.
        QCOMPARE(YdControlManager::Instance()->GetDevice(3)->GetLoginRoleName(), QStringLiteral("Admin"));
    }

    void emptyStartAndLoadingDialog()
    {
        YdLoginThread thread;
        Recorder recorder;
        recorder.Attach(&thread);
        // An empty map still runs: start and end are emitted and the result is true, and with an
        // empty text no loading window is shown.
        thread.StartLogin({}, QString());
        QVERIFY(WaitIdle(thread));
        QCOMPARE(recorder.AllEvents(), QStringList({"start", "end"}));
        QVERIFY(thread.GetResult());
        QCoreApplication::processEvents();
        QVERIFY(TVNCustomTest::LoadingEvents().isEmpty());

        // With a text the loading window is shown and then hidden even though no camera is logged
        // out; the events reach the GUI thread later, hence the polling compare.
        thread.StartLogout({}, QStringLiteral("Logging Out..."));
        QVERIFY(WaitIdle(thread));
        QTRY_COMPARE(TVNCustomTest::LoadingEvents().size(), 2);
        QVERIFY(TVNCustomTest::LoadingEvents().at(0).shown);
        QCOMPARE(TVNCustomTest::LoadingEvents().at(0).text, QStringLiteral("Logging Out..."));
        QVERIFY(!TVNCustomTest::LoadingEvents().at(1).shown);
    }

    // The loading window is the run's: a worker gone before its run's end reached the GUI thread
    // (the dialog that owns it closed on the run's last report) takes it along.
    void loadingWindowGoesWithTheWorker()
    {
        auto thread = std::make_unique<YdLoginThread>();
        thread->StartLogin(Request(1, 1, "admin123"), QStringLiteral("Logging In..."));
        // A text given to StartLogin puts the loading window up at once, before the run ends.
        QVERIFY(TVNCustomLoadingDialog::AnyLoading());
        // Ended, with its end still queued: no event is handled meanwhile.
        QVERIFY2(thread->wait(20000), "the login run's end");
        // The worker is destroyed while its end is still queued for the GUI thread, and only then
        // are events processed.
        thread.reset();
        QCoreApplication::processEvents();
        QVERIFY2(!TVNCustomLoadingDialog::AnyLoading(), "the loading window is left up after its worker");
    }

    // Every login ends with a signal, also when no object can be made or the camera goes away.
    void lostCamerasEndWithAFailure()
    {
        YdLoginThread thread;
        Recorder recorder;
        recorder.Attach(&thread);
        const QString serial = QStringLiteral("SIM0000002");
        // The disconnect happens on the worker thread at the start of the run, after the request
        // for camera 2 was already taken.
        connect(&thread, &YdLoginThread::SigThreadStart, &thread,
                [serial] { YdSimWorld::Instance().Disconnect(serial); }, Qt::DirectConnection);
        QMap<int, CAMERA_LOGIN_PARAMS> requests = Request(2, 1, "admin123");
        Add(&requests, 77, 1, "admin123"); // no such camera
        Add(&requests, 1, 1, "admin123");
        thread.StartLogin(requests, QString());
        QVERIFY(WaitIdle(thread));
        // Reconnected before the checks so a failed compare cannot leave camera 2 lost for later
        // tests.
        YdSimWorld::Instance().Reconnect(serial);
        // Camera 2 is refused with 0x90006003 once gone, and camera 77 has no record, so no object
        // is made and it reports CreateFailedText with code 0.
        QCOMPARE(recorder.Events(), QStringList({"in 1", "in 2 90006003", "in 77 0"}));
        QCOMPARE(recorder.Logins().at(2).error, YdLoginThread::CreateFailedText());
        QVERIFY(!thread.GetResult());
        QVERIFY(YdControlManager::Instance()->GetDevice(2) == nullptr);
        QVERIFY(YdControlManager::Instance()->GetDevice(77) == nullptr);
        QVERIFY(YdControlManager::Instance()->GetDevice(1) != nullptr);
    }

    // A camera that was running when its last session ended runs on after the login.
    void runningCameraRunsOnAfterLogin()
    {
        YdLoginThread thread;
        thread.StartLogin(Request(1, 1, "admin123"), QString());
        QVERIFY(WaitIdle(thread));
        IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(1);
        // Puts camera 1 into run mode before its session ends.
        QVERIFY(device && device->StartRun(true));
        LogoutAll();
        // Clearing the stored run state means a running camera after the next login is not read
        // from what was saved before the logout.
        YdUtilInteface::SetCameraRunState(1, CAMERA_RUN_STATE());

        thread.StartLogin(Request(1, 1, "admin123"), QString());
        QVERIFY(WaitIdle(thread));
        QVERIFY(YdUtilInteface::GetCameraRunState(1).bRunning);
        // Stops run mode so later tests find camera 1 stopped.
        YdControlManager::Instance()->GetDevice(1)->StopRunMode();
    }

    void virtualCameraStopsAtLogout()
    {
        PointToVirtualCameraPlugin();
        WKTPluginInterface* wkt = YdUtilInteface::GetWKTPluginInterface();
        if (wkt == nullptr)
            QSKIP("The virtual-camera plug-in is not part of this build.");
        // Starting the virtual device adds a simulated camera whose record is found under index
        // 9999.
        QCOMPARE(wkt->StartVirtualDevice(QStringLiteral("SIM-V100")), int(WKTPluginInterface::START_OK));
        QEB_STRUCT_DEVICE_INFO record;
        QVERIFY(YdSimWorld::Instance().GetDeviceRecord(9999, &record));

        YdLoginThread thread;
        Recorder recorder;
        recorder.Attach(&thread);
        thread.StartLogin(Request(9999, 1, "907381"), QString());
        QVERIFY(WaitIdle(thread));
        QVERIFY(YdControlManager::Instance()->GetDevice(9999)->IsVirtualDevice());
        thread.StartLogout({9999}, QString());
        QVERIFY(WaitIdle(thread));
        QCOMPARE(recorder.Events(), QStringList({"in 9999", "out 9999"}));
        // The record gone after the logout shows the logout stopped the virtual device.
        QVERIFY(!YdSimWorld::Instance().GetDeviceRecord(9999, &record));
    }

    // Runs last: nothing above wrote a password into the log.
    void zz_noPasswordInTheLog()
    {
        const QStringList lines = LogLines(m_started);
        QVERIFY(!lines.isEmpty()); // the refused logins were logged
        // "abcdefghijklmnop" is the 16 bytes the long Admin password in credentials is cut to.
        for (const QString& secret : {"admin123", "admin124", "tech1234", "main1234", "oper1234", "907381",
                                      "abcdefghijklmnop"}) {
            for (const QString& line : lines)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
};

QTEST_MAIN(tst_YdLoginThread)
#include "tst_YdLoginThread.moc"
