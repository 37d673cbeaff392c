/*
 * Tests a worker thread that follows a camera's asynchronous scheme operation on the simulated
 * cameras and reports it through progress signals and one end signal. Each test starts the camera
 * side of an operation with startOperation, gives the worker the same type, starts the thread and
 * collects its queued signals in a Run object on the test thread. YdSimWorld injects failures,
 * stalls progress, holds a progress read or drops the camera, and the tests then check the end
 * text, the success flag, GetResult, OutcomeUnknown and the camera's scheme list.
 */
#include <QtTest>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "SchemeSimFixture.h"
#include "YdAsyncOperateThread.h"
#include "YdSimWorld.h"

using SchemeSimFixture::Name59;

// The operation worker following real operations of the simulated cameras (camera 1, current
// camera, logged in as Admin; operations run 20 times faster, the worker's own waits do not).
class tst_YdAsyncOperateThread : public QObject
{
    Q_OBJECT

private:
    // Camera handed out by the fixture in init before each test; used to start operations and to
    // read the schemes and error texts the worker's results are compared with.
    IYdDeviceControl* m_camera = nullptr;
    // Serial of camera 1, the key YdSimWorld uses to aim failures, stalls and disconnects at this
    // camera.
    QString m_serial;


    // Starts the camera side of an operation the way its window does.
    bool startOperation(int type)
    {
        // Each type maps to one camera call with fixed scheme names; operationReachesItsEnd_data
        // expects exactly these names, so a change here needs the same change in its rows.
        switch (type) {
        case ASYNC_OP_SWITCH_SCHEME:
            return m_camera->SwitchScheme(Name59("Label_Check").constData());
        case ASYNC_OP_SAVE_SCHEME:
            return m_camera->SaveScheme(Name59("Bottle_Cap").constData(), nullptr);
        case ASYNC_OP_SAVE_SCHEME_AS:
            return m_camera->SaveSchemeAs(Name59("Bottle_Cap_2").constData());
        case ASYNC_OP_CREATE_SCHEME:
            return m_camera->CreateScheme();
        case ASYNC_OP_COPY_SCHEME:
            return m_camera->CopyScheme(Name59("Count_Parts").constData(), Name59("Count_Parts_Copy").constData());
        case ASYNC_OP_RENAME_SCHEME:
            return m_camera->RenameScheme(Name59("Label_Check").constData(), Name59("Label_Renamed").constData());
        }
        // A type with no case starts nothing, so QVERIFY(startOperation(...)) fails the test
        // instead of following an operation that never began.
        return false;
    }

    // Signals as the owner's GUI thread receives them (queued).
    struct Run : QObject
    {
        // Each reported percentage in arrival order; operationReachesItsEnd checks that it only
        // rises and ends at 100.
        QList<qint64> progress;
        // One {type, text, ok} entry per end signal, read back by index 0, 1 and 2.
        QList<QVariantList> ends;
        explicit Run(YdAsyncOperateThread* worker)
        {
            // Run lives on the test thread while the worker emits from its own thread, so these
            // default connections are queued and the lambdas run only while the test thread
            // processes events.
            connect(worker, &YdAsyncOperateThread::SigAsyncProgress, this, [this](qint64 p) { progress.append(p); });
            connect(worker, &YdAsyncOperateThread::SigEndAsyncOperate, this,
                    [this](int type, const QString& text, bool ok) { ends.append({type, text, ok}); });
        }
    };

    // Runs the worker to its end (the thread has finished, so no further signal can come).
    static void follow(YdAsyncOperateThread& worker, Run* run, int type, int timeoutMs = 15000)
    {
        // The type is set before start so the run follows the operation just started on the
        // camera.
        worker.SetThreadType(type);
        worker.start(QThread::InheritPriority);
        // qWaitFor keeps processing events while it polls, which is what lets the queued end
        // signal reach run->ends before the timeout.
        if (!QTest::qWaitFor([&] { return !run->ends.isEmpty(); }, timeoutMs))
            QTest::qFail("the operation did not end", __FILE__, __LINE__);
        // Joining the thread makes sure nothing more can be emitted, and processEvents then
        // delivers anything queued before it finished.
        worker.wait(timeoutMs);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Without the plug-in every test in the class is skipped instead of failing.
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("the device-control plug-in is not part of this build");
    }
    void init()
    {
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
        m_serial = SchemeSimFixture::Serial(1);
    }
    // Logs every camera out once all tests have run.
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    void operationReachesItsEnd_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        QTest::addColumn<QString>("loaded");
        // present must be in the camera's list afterwards, absent must not be (empty skips that
        // check) and loaded is the current scheme; copy and rename leave Bottle_Cap loaded, while
        // the other rows load the scheme they name.
        QTest::newRow("switch") << int(ASYNC_OP_SWITCH_SCHEME) << "Label_Check" << "" << "Label_Check";
        QTest::newRow("save") << int(ASYNC_OP_SAVE_SCHEME) << "Bottle_Cap" << "" << "Bottle_Cap";
        QTest::newRow("save as") << int(ASYNC_OP_SAVE_SCHEME_AS) << "Bottle_Cap_2" << "" << "Bottle_Cap_2";
        QTest::newRow("create") << int(ASYNC_OP_CREATE_SCHEME) << "Untitled" << "" << "Untitled";
        QTest::newRow("copy") << int(ASYNC_OP_COPY_SCHEME) << "Count_Parts_Copy" << "" << "Bottle_Cap";
        QTest::newRow("rename") << int(ASYNC_OP_RENAME_SCHEME) << "Label_Renamed" << "Label_Check" << "Bottle_Cap";
    }
    void operationReachesItsEnd()
    {
        QFETCH(int, type);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        QFETCH(QString, loaded);
        // Index -1 makes the worker follow the current camera.
        YdAsyncOperateThread worker(-1);
        Run run(&worker);
        // The camera call starts the operation; the worker only follows it.
        QVERIFY(startOperation(type));
        follow(worker, &run, type);

        QCOMPARE(run.ends.size(), 1);
        QCOMPARE(run.ends.at(0).at(0).toInt(), type);
        QCOMPARE(run.ends.at(0).at(1).toString(), QStringLiteral("Executed."));
        QCOMPARE(run.ends.at(0).at(2).toBool(), true);
        QVERIFY(worker.GetResult());
        QVERIFY(!run.progress.isEmpty());
        QCOMPARE(run.progress.last(), qint64(100));
        // Each value must be strictly greater than the one before, e.g. 20, 40, 100, so a repeated
        // percentage fails.
        for (int i = 1; i < run.progress.size(); ++i)
            QVERIFY2(run.progress.at(i) > run.progress.at(i - 1), "only changes are reported");

        const QStringList schemes = SchemeSimFixture::CameraSchemes(1);
        QVERIFY2(schemes.contains(present), qPrintable(schemes.join(',')));
        if (!absent.isEmpty())
            QVERIFY(!schemes.contains(absent));
        QCOMPARE(m_camera->GetCurrentSchemeName(), loaded);
    }

    // The same object follows one operation after another.
    void workerIsReusable()
    {
        // Index 1 names camera 1 directly instead of the current camera.
        YdAsyncOperateThread worker(1);
        Run run(&worker);
        QVERIFY(startOperation(ASYNC_OP_COPY_SCHEME));
        follow(worker, &run, ASYNC_OP_COPY_SCHEME);
        QCOMPARE(run.ends.size(), 1);
        // The second run follows a switch on the same worker object after its first thread has
        // finished.
        QVERIFY(startOperation(ASYNC_OP_SWITCH_SCHEME));
        follow(worker, &run, ASYNC_OP_SWITCH_SCHEME);
        QTRY_COMPARE(run.ends.size(), 2);
        QCOMPARE(run.ends.at(1).at(0).toInt(), int(ASYNC_OP_SWITCH_SCHEME));
        QVERIFY(worker.GetResult());
    }

    // A module list that cannot be refreshed after a switch is only logged.
    void failedModuleRefreshStillSucceeds()
    {
        // One failure is armed for this camera's next RefreshModules call, which the worker makes
        // after the switch.
        YdSimWorld::Instance().FailNext(m_serial, "RefreshModules", 0x90006004u, "refresh refused");
        YdAsyncOperateThread worker(-1);
        Run run(&worker);
        QVERIFY(startOperation(ASYNC_OP_SWITCH_SCHEME));
        follow(worker, &run, ASYNC_OP_SWITCH_SCHEME);
        QCOMPARE(run.ends.size(), 1);
        QCOMPARE(run.ends.at(0).at(1).toString(), QStringLiteral("Executed."));
        QVERIFY(worker.GetResult());
        // The injected failure was used up by the worker's call.
        QVERIFY(m_camera->RefreshModules());
    }

    void failureEndsOnce_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("where");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("text"); // empty: the camera's text of the code
        // where selects the YdSimFailure injection point; an empty text means the expected end
        // text is the camera's own text for the code.
        QTest::newRow("at 100 %") << int(ASYNC_OP_COPY_SCHEME) << int(YdSimFailure::AtEnd) << 0xA000A003u << "";
        QTest::newRow("on the way") << int(ASYNC_OP_COPY_SCHEME) << int(YdSimFailure::InOperation) << 0xA000A003u
                                    << "";
        // This row gives the expected text literally rather than taking it from the camera.
        QTest::newRow("switch and back failed")
            << int(ASYNC_OP_SWITCH_SCHEME) << int(YdSimFailure::InOperation) << 0xA000A00Fu
            << "Switch Project Failed And Back Failed";
    }
    void failureEndsOnce()
    {
        QFETCH(int, type);
        QFETCH(int, where);
        QFETCH(uint, code);
        QFETCH(QString, text);
        // FailNext is aimed at the call the row's operation makes; only switch and copy rows
        // exist.
        const QString operation = type == ASYNC_OP_SWITCH_SCHEME ? "SwitchScheme" : "CopyScheme";
        YdSimWorld::Instance().FailNext(m_serial, operation, code, QString(), YdSimFailure::Where(where));
        YdAsyncOperateThread worker(-1);
        Run run(&worker);
        QVERIFY(startOperation(type));
        follow(worker, &run, type);

        QCOMPARE(run.ends.size(), 1);
        const QString expected = text.isEmpty() ? m_camera->GetErrorCodeText(code) : text;
        // Guards against an empty expected text matching an empty end text.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(run.ends.at(0).at(1).toString(), expected);
        QCOMPARE(run.ends.at(0).at(2).toBool(), false);
        QVERIFY(!worker.GetResult());
    }

    void stalledCameraEndsByTheStallRule()
    {
        // With progress stalled, the worker must end by its own stall limit, set just below,
        // rather than by the camera.
        YdSimWorld::Instance().StallAsync(m_serial, true);
        YdAsyncOperateThread worker(-1);
        worker.SetStallLimit(300);
        Run run(&worker);
        QVERIFY(startOperation(ASYNC_OP_COPY_SCHEME));
        follow(worker, &run, ASYNC_OP_COPY_SCHEME);
        // Progress is resumed only after the worker has finished.
        YdSimWorld::Instance().StallAsync(m_serial, false);

        QCOMPARE(run.ends.size(), 1);
        QCOMPARE(run.ends.at(0).at(1).toString(), QStringLiteral("Getting progress failed."));
        QCOMPARE(run.ends.at(0).at(2).toBool(), false);
        QVERIFY(!run.progress.isEmpty());
        QVERIFY(run.progress.last() < 100);
    }

    void missingCameraStillEnds_data()
    {
        QTest::addColumn<int>("index");
        // Camera 2 was never logged in; after LogoutAll, index -1 finds no current camera.
        QTest::newRow("camera never logged in") << 2;
        QTest::newRow("no current camera") << -1;
    }
    void missingCameraStillEnds()
    {
        QFETCH(int, index);
        SchemeSimFixture::LogoutAll();
        YdAsyncOperateThread worker(index);
        Run run(&worker);
        // No operation is started: the worker must end with the not-connected text and never
        // report progress.
        follow(worker, &run, ASYNC_OP_SAVE_SCHEME_AS);
        QCOMPARE(run.ends.size(), 1);
        QCOMPARE(run.ends.at(0).at(1).toString(), QStringLiteral("The camera is not connected."));
        QCOMPARE(run.ends.at(0).at(2).toBool(), false);
        QVERIFY(run.progress.isEmpty());
    }

    // A camera that goes away mid-operation (its session over, or off the network past the
    // operation's own time) tells no end: the run says so, and how to check, never that the
    // operation failed (it once showed the camera's own English "The camera is offline.").
    void cameraGoneMidOperation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("logged out") << "logout";
        QTest::newRow("off the network") << "offline";
    }
    void cameraGoneMidOperation()
    {
        QFETCH(QString, how);
        // The stall keeps the operation running so the camera can be removed while the worker is
        // still polling.
        YdSimWorld::Instance().StallAsync(m_serial, true);
        YdAsyncOperateThread worker(-1);
        worker.SetStallLimit(1000);
        Run run(&worker);
        QVERIFY(startOperation(ASYNC_OP_COPY_SCHEME));
        worker.SetThreadType(ASYNC_OP_COPY_SCHEME);
        worker.start();
        // The first progress value shows the worker is already polling before the camera goes
        // away.
        QTRY_VERIFY_WITH_TIMEOUT(!run.progress.isEmpty(), 5000);
        if (how == QLatin1String("logout"))
            m_camera->Logout();
        else
            YdSimWorld::Instance().Disconnect(m_serial);
        QTRY_VERIFY_WITH_TIMEOUT(!run.ends.isEmpty(), 5000);
        QVERIFY(worker.wait(5000));
        YdSimWorld::Instance().StallAsync(m_serial, false);
        QCoreApplication::processEvents();
        QCOMPARE(run.ends.size(), 1);
        QCOMPARE(run.ends.at(0).at(2).toBool(), false);
        // The outcome is reported as unknown, with the type-specific text from UnknownText rather
        // than a failure text.
        QVERIFY(worker.OutcomeUnknown());
        QCOMPARE(run.ends.at(0).at(1).toString(), YdAsyncOperateThread::UnknownText(ASYNC_OP_COPY_SCHEME));
    }

    // A progress read the camera holds, then lets go while the operation runs on: the reads go
    // on to the end the camera tells (a late answer is no failure).
    void heldProgressReadGoesOn()
    {
        YdAsyncOperateThread worker(-1);
        Run run(&worker);
        QVERIFY(startOperation(ASYNC_OP_COPY_SCHEME));
        worker.SetThreadType(ASYNC_OP_COPY_SCHEME);
        {
            // HeldCall holds GetAsyncProgress calls until Back; Waiting() reaching 1 means the
            // worker is blocked inside one read.
            HeldCall held(QStringLiteral("GetAsyncProgress"));
            worker.start();
            QTRY_COMPARE_WITH_TIMEOUT(held.Waiting(), 1, 10000);
            held.Back();
        }
        // The longer timeout covers the time the read was held plus the rest of the operation.
        QTRY_VERIFY_WITH_TIMEOUT(!run.ends.isEmpty(), 20000);
        QVERIFY(worker.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(run.ends.size(), 1);
        QCOMPARE(run.ends.at(0).at(1).toString(), QStringLiteral("Executed."));
        QCOMPARE(run.ends.at(0).at(2).toBool(), true);
        QVERIFY(!worker.OutcomeUnknown());
    }

    void typeIsKeptWhileRunning()
    {
        YdSimWorld::Instance().StallAsync(m_serial, true);
        // Allocated on the heap so the test can delete it while its thread is still running.
        auto* worker = new YdAsyncOperateThread(-1);
        Run run(worker);
        QVERIFY(startOperation(ASYNC_OP_COPY_SCHEME));
        // Before start the call returns false; while running it returns true and the type stays
        // the copy type, as the next two lines check.
        QCOMPARE(worker->SetThreadType(ASYNC_OP_COPY_SCHEME), false);
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(!run.progress.isEmpty(), 5000);
        QCOMPARE(worker->SetThreadType(ASYNC_OP_SAVE_SCHEME), true);
        QCOMPARE(worker->GetThreadType(), int(ASYNC_OP_COPY_SCHEME));
        // Destroying the owner stops the run at its next step, silently.
        delete worker;
        // No end signal arrives even after the queued events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(run.ends.size(), 0);
        YdSimWorld::Instance().StallAsync(m_serial, false);
    }

    void stopBeforeTheFirstPoll()
    {
        auto* worker = new YdAsyncOperateThread(-1);
        Run run(worker);
        QVERIFY(startOperation(ASYNC_OP_COPY_SCHEME));
        worker->SetThreadType(ASYNC_OP_COPY_SCHEME);
        worker->start();
        // Deleting right after start stops the run before any progress read, so neither list
        // receives anything.
        delete worker;
        QCoreApplication::processEvents();
        QCOMPARE(run.progress.size(), 0);
        QCOMPARE(run.ends.size(), 0);
    }

    void errorInfo()
    {
        YdAsyncOperateThread worker(-1);
        // GetErrorInfo gives the same text as the current camera for the same code.
        QCOMPARE(worker.GetErrorInfo(0xA000A003u), m_camera->GetErrorCodeText(0xA000A003u));
        QVERIFY(!worker.GetErrorInfo(0xA000A003u).isEmpty());
        // Index 5 gets an empty string for the same code.
        YdAsyncOperateThread nowhere(5);
        QCOMPARE(nowhere.GetErrorInfo(0xA000A003u), QString());
    }
};

// QTEST_MAIN creates the application object, whose event loop the queued signals need; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_YdAsyncOperateThread)
#include "tst_YdAsyncOperateThread.moc"
