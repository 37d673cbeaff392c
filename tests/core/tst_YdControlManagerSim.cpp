#include <QtTest>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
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

    // A removed object goes back to the plug-in, which leaves a closed shell for threads that
    // still hold the pointer.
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
        QCOMPARE(quint32(device->GetLastErrorCode()), 0x90006002u);
        // A new object for the camera can be made at once.
        IYdDeviceControl* again = create(2);
        QVERIFY(again != nullptr);
        QVERIFY(login(again, USER_ROLE_ADMIN, QStringLiteral("admin123")));
    }
};

QTEST_GUILESS_MAIN(tst_YdControlManagerSim)
#include "tst_YdControlManagerSim.moc"
