#include <QtTest>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdControlPluginInterface.h"
#include "WKTPluginInterface.h"
#include "YdUtilInteface.h"

// The manager and the role rules against the simulated cameras of the real device-control
// plug-in (camera 1: Admin "admin123", Technician "tech1234" with rights 1,3,4,5,6,7, Maintain
// disabled, Operator "oper1234").
class tst_YdControlManagerSim : public QObject
{
    Q_OBJECT

private:
    YdControlManager* manager() { return YdControlManager::Instance(); }

    IYdDeviceControl* create(int index)
    {
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(index);
        return manager()->CreateDevice(&record);
    }

    // Logs in the way the login worker does: Admin in plain text, other roles enciphered.
    static bool login(IYdDeviceControl* device, int role, const QString& password)
    {
        char user[16] = {};
        const QByteArray name = YdUtilInteface::GetRoleName(role).toUtf8();
        memcpy(user, name.constData(), size_t(qMin(name.size(), 15)));
        if (role == USER_ROLE_ADMIN) {
            char plain[17] = {};
            const QByteArray bytes = password.toUtf8();
            memcpy(plain, bytes.constData(), size_t(qMin(bytes.size(), 16)));
            return device->Login(user, plain, false);
        }
        char cipher[33] = {};
        const QByteArray hex = YdUtilInteface::EncryptString(password).toLatin1();
        memcpy(cipher, hex.constData(), size_t(qMin(hex.size(), 32)));
        return device->Login(user, cipher, true);
    }

private slots:
    void initTestCase()
    {
        if (manager()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
    }
    void init()
    {
        YdUtilInteface::SetCurrentCameraIndex(1);
        YdUtilInteface::SetMultiCameraMode(0);
    }
    void cleanup()
    {
        for (int index : manager()->GetDeviceIndexList()) {
            if (IYdDeviceControl* device = manager()->GetDevice(index))
                device->Logout();
            manager()->RemoveDevice(index);
        }
    }

    void rolesOfALoggedInCamera_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<bool>>("edit"); // parameters, base image, tools, output
        QTest::addColumn<QList<int>>("switchable");
        QTest::addColumn<QList<bool>>("rights"); // 1..8
        QTest::newRow("Admin") << 1 << "admin123" << QList<bool>{true, true, true, true} << QList<int>{2, 4}
                               << QList<bool>{false, false, false, false, false, false, false, false};
        QTest::newRow("Technician") << 2 << "tech1234" << QList<bool>{true, true, true, false} << QList<int>{1, 4}
                                    << QList<bool>{true, false, true, true, true, true, true, false};
        QTest::newRow("Operator") << 4 << "oper1234" << QList<bool>{false, false, false, false} << QList<int>{1, 2}
                                  << QList<bool>{false, false, false, false, false, false, false, false};
    }
    void rolesOfALoggedInCamera()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(QList<bool>, edit);
        QFETCH(QList<int>, switchable);
        QFETCH(QList<bool>, rights);
        IYdDeviceControl* device = create(1);
        QVERIFY(device != nullptr);
        QCOMPARE(device->GetDeviceIndex(), 1);
        QCOMPARE(manager()->GetDevice(-1), device);
        QVERIFY2(login(device, role, password), qPrintable(device->GetLastErrorText()));

        QCOMPARE(int(YdUtilInteface::GetLoginRole(-1)), role);
        bool flags[4] = {};
        YdUtilInteface::GetEditPermissions(&flags[0], &flags[1], &flags[2], &flags[3], -1);
        QCOMPARE((QList<bool>{flags[0], flags[1], flags[2], flags[3]}), edit);
        QList<int> roles;
        for (USER_ROLE r : YdUtilInteface::GetSwitchableRoles(1))
            roles.append(r);
        QCOMPARE(roles, switchable);
        for (int right = 1; right <= 8; ++right)
            QCOMPARE(YdUtilInteface::IsFunctionAllowed(right, 1), rights.at(right - 1));
        // In the multi-camera window the current camera is not looked up.
        YdUtilInteface::SetMultiCameraMode(1);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(-1)), 1);
        QCOMPARE(int(YdUtilInteface::GetLoginRole(1)), role);
    }

    void wrongPasswordRefused()
    {
        IYdDeviceControl* device = create(1);
        QVERIFY(device != nullptr);
        QVERIFY(!login(device, USER_ROLE_TECHNICIAN, QStringLiteral("tech12345")));
        QCOMPARE(quint32(device->GetLastErrorCode()), 0x90006600u);
        QCOMPARE(device->GetLoginRoleName(), QString());
    }

    // A removed object goes back to the plug-in; the client's side of it stays for threads that
    // still hold the pointer, refusing their calls, and still knows which camera it was.
    void removedObjectFailsCleanly()
    {
        IYdDeviceControl* device = create(2);
        QVERIFY(device != nullptr);
        QCOMPARE(create(2), device);
        QVERIFY(login(device, USER_ROLE_ADMIN, QStringLiteral("admin123")));
        manager()->RemoveDevice(2);
        QVERIFY(manager()->GetDevice(2) == nullptr);
        QCOMPARE(device->GetDeviceIndex(), 2);
        QVERIFY(!device->Logout());
        QCOMPARE(device->GetLastErrorCode(), YdGatedDeviceControl::kGoneCode);
        QCOMPARE(device->GetLastErrorText(), YdControlManager::CameraGoneText());
        // A new object for the camera can be made at once.
        IYdDeviceControl* again = create(2);
        QVERIFY(again != nullptr);
        QVERIFY(login(again, USER_ROLE_ADMIN, QStringLiteral("admin123")));
    }

    // Frames keep arriving while the camera is removed; the result callback looks the camera up
    // through the manager, as the mask overlay does. The plug-in's destroy waits for that
    // callback, so it must not run under the manager's lock.
    void removalDuringCallbacks()
    {
        struct Probe
        {
            std::atomic<int> frames{0};
            std::atomic<bool> armed{false};
            QSemaphore entered;
        } probe;
        IYdDeviceControl* device = create(1);
        QVERIFY(device != nullptr);
        QVERIFY(login(device, USER_ROLE_ADMIN, QStringLiteral("admin123")));
        device->RegisterResultCallback(
            [](const FrameInfo*, const SOLUTION_RESULT*, const void*, void* user) {
                auto* p = static_cast<Probe*>(user);
                if (p->armed.exchange(false)) {
                    // Let the removal start first, then look the camera up.
                    p->entered.release();
                    QThread::msleep(100);
                }
                YdControlManager::Instance()->GetDevice(1);
                ++p->frames;
            },
            &probe);
        QVERIFY2(device->StartRun(true), qPrintable(device->GetLastErrorText()));
        QTRY_VERIFY_WITH_TIMEOUT(probe.frames.load() >= 2, 10000);

        probe.armed = true;
        QVERIFY(probe.entered.tryAcquire(1, 10000));
        QThread* remover = QThread::create([this] { manager()->RemoveDevice(1); });
        remover->start();
        QVERIFY2(remover->wait(10000), "removing a camera blocked against its own callback");
        delete remover;
        QVERIFY(manager()->GetDevice(1) == nullptr);
        const int frames = probe.frames.load();
        QTest::qWait(300);
        QCOMPARE(probe.frames.load(), frames); // no callback after the removal

        // The camera itself keeps running; stop it through a new session.
        IYdDeviceControl* again = create(1);
        QVERIFY(again != nullptr);
        QVERIFY(login(again, USER_ROLE_ADMIN, QStringLiteral("admin123")));
        again->StopRunMode();
    }

    // The virtual-camera plug-in comes from the folder named by WKTAppPlugin and shares the
    // simulated world with the device-control plug-in.
    void virtualCamera()
    {
        qputenv("WKTAppPlugin", (QCoreApplication::applicationDirPath() + QStringLiteral("/wkt")).toUtf8());
        WKTPluginInterface* wkt = YdUtilInteface::GetWKTPluginInterface();
        if (wkt == nullptr)
            QSKIP("the virtual-camera plug-in is not part of this build");
        QVERIFY(wkt->GetList()->contains(QStringLiteral("SIM-V Series")));
        QCOMPARE(wkt->StartVirtualDevice(QStringLiteral("SIM-V100")), int(WKTPluginInterface::START_OK));
        IYdDeviceControl* device = create(9999);
        QVERIFY(device != nullptr);
        QVERIFY(device->IsVirtualDevice());
        QVERIFY2(login(device, USER_ROLE_ADMIN, QStringLiteral("907381")), qPrintable(device->GetLastErrorText()));
        QCOMPARE(int(YdUtilInteface::GetLoginRole(9999)), 1);
        // Only Admin exists on the virtual camera.
        QVERIFY(YdUtilInteface::GetSwitchableRoles(9999).isEmpty());
        device->Logout();
        manager()->RemoveDevice(9999);
        wkt->StopVirtualDevice();
    }
};

QTEST_GUILESS_MAIN(tst_YdControlManagerSim)
#include "tst_YdControlManagerSim.moc"
