// Identity, login, roles, IP settings and password reset of the simulated cameras.

#include <future>
#include <QtTest/QtTest>

#include "SimFixture.h"
#include "YdSimCipher.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"

class TstLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadsByInterfaceId();
    void identityWithoutLogin();
    void loginOutcomes_data();
    void loginOutcomes();
    void operationsNeedLogin();
    void lastErrorIsPerThread();
    void rolesAndEditSession();
    void roleManagementCommit();
    void ipChangesAndRediscovery();
    void ipChangeRefusedWhileHeld();
    void keyFileResetsAdminPassword();
};

// Aborts the whole run if the plugin cannot be obtained, since every test below reaches the
// cameras through SimFixture::Plugin or SimFixture::Root.
void TstLogin::initTestCase() { QVERIFY(SimFixture::Plugin() != nullptr); }

// Qt runs init before every test function and before every data row of loginOutcomes, so
// passwords, blocks and sessions changed by one case never reach the next.
void TstLogin::init() { SimFixture::ResetWorld(); }

void TstLogin::loadsByInterfaceId()
{
    QObject* root = SimFixture::Root();
    // qt_metacast with an interface id returns non-null only when the root object declares that
    // interface, so this proves the plugin interface is exported by the same object as discovery.
    QVERIFY(root->qt_metacast(YdControlPluginInterface_iid) != nullptr);
    QVERIFY(qobject_cast<IYdDeviceDiscovery*>(root) != nullptr);
    // the discovery interface reaches the same root through the loader
    QCOMPARE(Yd::LoadPlugin(QStringLiteral("YdControl"), IYdDeviceDiscovery_iid), root);
    // Asking the loader for an interface the plugin does not implement must yield null rather than
    // the root object.
    QVERIFY(Yd::LoadPlugin(QStringLiteral("YdControl"), "org.torvane.otzrn.IYdToolBoxInterface") == nullptr);

    // The out-parameter is preset to a non-null dummy so that the check after the call proves a
    // refused CreateDeviceControl writes null into it instead of leaving it untouched; index 77 is
    // expected to be refused.
    IYdDeviceControl* none = reinterpret_cast<IYdDeviceControl*>(0x1);
    QVERIFY(!SimFixture::Plugin()->CreateDeviceControl(&none, 77));
    QVERIFY(none == nullptr);
    // Destroying a null control must simply return; the test only needs it not to crash.
    SimFixture::Plugin()->DestroyDeviceControl(nullptr);
}

void TstLogin::identityWithoutLogin()
{
    // An empty user opens a control without logging in; the identity getters below must still
    // answer from the discovery record.
    IYdDeviceControl* c = SimFixture::Open(2, QString());
    QVERIFY(c);
    QCOMPARE(c->GetDeviceIndex(), 2);
    QCOMPARE(c->GetDeviceKey(), QStringLiteral("SIM0000002"));
    QCOMPARE(c->GetDisplayName(), QStringLiteral("Station_B"));
    QCOMPARE(c->GetDeviceModelType(), 1);
    QVERIFY(!c->IsVirtualDevice());
    QCOMPARE(c->GetLoginRoleName(), QString());
    QEB_STRUCT_DEVICE_INFO r;
    QVERIFY(c->GetDeviceInfo(&r));
    QCOMPARE(r.index(), 2);
    QCOMPARE(r.serial(), QStringLiteral("SIM0000002"));
    // The expected address is built octet by octet: 127.1.1.102.
    QCOMPARE(r.ip(), (127u << 24) | (1u << 16) | (1u << 8) | 102u);
    QCOMPARE(r.ipConfigBits(), 2);
    QCOMPARE(r.manufacturer(), QStringLiteral("Simulated Camera"));
    QCOMPARE(r.nicName(), QStringLiteral("eth0"));

    // Init rebinds by serial when the index is unknown
    QEB_STRUCT_DEVICE_INFO other;
    // The index matches no device while the serial names device 3, so Init has to fall back to the
    // serial; it rebinds to index 3, and the display name takes the form with the serial in
    // parentheses.
    other.setIndex(4711);
    other.setSerial(QStringLiteral("SIM0000003"));
    QVERIFY(c->Init(&other));
    QCOMPARE(c->GetDeviceIndex(), 3);
    QCOMPARE(c->GetDisplayName(), QStringLiteral("SIM-L10 (SIM0000003)"));
    SimFixture::Close(c);
}

void TstLogin::loginOutcomes_data()
{
    // Each row gives the device index, the user, the plain password, whether it is sent
    // enciphered, a hook naming a fault set up before the login, and the expected error code,
    // where 0 means success.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("hook");
    QTest::addColumn<quint32>("code");
    QTest::newRow("admin") << 1 << "Admin" << "admin123" << false << "" << 0u;
    QTest::newRow("admin wrong") << 1 << "Admin" << "admin124" << false << "" << 0x90006600u;
    // Admin succeeds only with the plain password and Technician only with the enciphered one;
    // sending either in the other form gives the same code as a wrong password.
    QTest::newRow("admin sent enciphered") << 1 << "Admin" << "admin123" << true << "" << 0x90006600u;
    QTest::newRow("technician") << 1 << "Technician" << "tech1234" << true << "" << 0u;
    QTest::newRow("technician plain") << 1 << "Technician" << "tech1234" << false << "" << 0x90006600u;
    QTest::newRow("operator wrong") << 1 << "Operator" << "oper9999" << true << "" << 0x90006600u;
    // Maintain is refused with its own code even with its password, unlike the wrong-password
    // rows; roleManagementCommit enables this role before logging in with it.
    QTest::newRow("maintain disabled") << 1 << "Maintain" << "main1234" << true << "" << 0x90006601u;
    QTest::newRow("unknown user") << 1 << "Guest" << "x" << false << "" << 0x90006600u;
    QTest::newRow("empty user") << 1 << "" << "admin123" << false << "" << 0x90006600u;
    // Device 4 lies on another subnet, so its login fails with the same code as the offline row.
    QTest::newRow("unreachable subnet") << 4 << "Admin" << "admin123" << false << "" << 0x90006003u;
    // A blocked camera and one held by a foreign client share one error code.
    QTest::newRow("blocked") << 1 << "Admin" << "admin123" << false << "blocked" << 0x9000600Du;
    QTest::newRow("foreign client") << 1 << "Admin" << "admin123" << false << "foreign" << 0x9000600Du;
    QTest::newRow("offline") << 1 << "Admin" << "admin123" << false << "offline" << 0x90006003u;
}

void TstLogin::loginOutcomes()
{
    QFETCH(int, index);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, encrypted);
    QFETCH(QString, hook);
    QFETCH(quint32, code);
    IYdDeviceControl* c = SimFixture::Open(index, QString());
    QVERIFY(c);
    const QString serial = c->GetDeviceKey();
    // The hooks act after Open, so the control exists first and only the login meets the blocked,
    // foreign or disconnected camera.
    if (hook == "blocked")
        YdSimWorld::Instance().SetBlocked(serial, true);
    else if (hook == "foreign")
        YdSimWorld::Instance().SetForeignSession(serial, true);
    else if (hook == "offline")
        YdSimWorld::Instance().Disconnect(serial);
    // Login takes the user as a 16-byte buffer; qstrncpy copies at most 15 bytes plus a NUL, which
    // fits every user in the rows.
    char user16[16] = {};
    qstrncpy(user16, user.toUtf8().constData(), sizeof user16);
    // Enciphered passwords are sent as the upper-cased Encrypt text in Latin-1; plain ones as
    // UTF-8.
    const QByteArray secret = encrypted ? YdSimCipher::Encrypt(password).toUpper().toLatin1() : password.toUtf8();
    const bool ok = c->Login(user16, secret.constData(), encrypted);
    QCOMPARE(ok, code == 0);
    QCOMPARE(SimFixture::Code(c), code);
    // The error text must be empty exactly when the code is 0, so every failure carries a message
    // and a success clears the previous one.
    QCOMPARE(c->GetLastErrorText().isEmpty(), code == 0);
    if (ok) {
        QCOMPARE(c->GetLoginRoleName(), user);
        // The stored login password is the plain one even when it was sent enciphered.
        QCOMPARE(c->GetLoginPassword(), password);
        QVERIFY(c->Logout());
        QCOMPARE(c->GetLoginRoleName(), QString());
    }
    SimFixture::Close(c);
}

void TstLogin::operationsNeedLogin()
{
    IYdDeviceControl* c = SimFixture::Open(1, QString());
    IntValueInfo v;
    // Before any login, reads and StartRun fail with 0x90006001, while GetCurrentSchemeName
    // returns an empty string instead of an error.
    QVERIFY(!c->GetIntValue("LineBackTime", &v));
    QCOMPARE(SimFixture::Code(c), 0x90006001u);
    QCOMPARE(c->GetLastErrorText(), QStringLiteral("The camera is not logged in."));
    QCOMPARE(c->GetCurrentSchemeName(), QString());
    QVERIFY(!c->StartRun(true));
    QCOMPARE(SimFixture::Code(c), 0x90006001u);
    // an Admin password filling all 16 bytes without a NUL is read within its 16 bytes
    const char full[16] = {'a', 'd', 'm', 'i', 'n', '1', '2', '3', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    // Its first eight bytes match admin123, so the wrong-password code shows the eight trailing
    // bytes took part in the comparison.
    QVERIFY(!c->Login("Admin", full, false));
    QCOMPARE(SimFixture::Code(c), 0x90006600u);
    QVERIFY(SimFixture::LoginAs(c, "Admin"));
    // Once logged in, the same control reports the camera's scheme name.
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
    SimFixture::Close(c);
}

void TstLogin::lastErrorIsPerThread()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    IntValueInfo v;
    // An unknown feature sets 0x90006005 on this thread, and its text names the feature, as
    // checked further down.
    QVERIFY(!c->GetIntValue("NoSuchFeature", &v));
    QCOMPARE(SimFixture::Code(c), 0x90006005u);
    // launch::async runs the lambda on a new thread and get() blocks until it ends, so the two
    // threads take turns rather than race; only the separation of their last errors is under test.
    const auto other = std::async(std::launch::async, [c] {
        IntValueInfo w;
        const bool ok = c->GetIntValue("LineBackTime", &w);
        // The worker reads its own last error code, which its successful read leaves at 0.
        return qMakePair(ok, quint32(c->GetLastErrorCode()));
    }).get();
    QVERIFY(other.first);
    QCOMPARE(other.second, 0u);
    // this thread's failure is untouched by the other thread's success
    QCOMPARE(SimFixture::Code(c), 0x90006005u);
    QVERIFY(c->GetLastErrorText().contains("NoSuchFeature"));
    // a later success on this thread clears it
    QVERIFY(c->GetIntValue("LineBackTime", &v));
    QCOMPARE(SimFixture::Code(c), 0u);
    SimFixture::Close(c);
}

void TstLogin::rolesAndEditSession()
{
    // Three controls log in on one camera under different roles; only the first opened becomes the
    // edit session, whatever role the others have.
    IYdDeviceControl* admin = SimFixture::Open(1, "Admin");
    IYdDeviceControl* tech = SimFixture::Open(1, "Technician");
    IYdDeviceControl* oper = SimFixture::Open(1, "Operator");
    QVERIFY(admin && tech && oper);
    QVERIFY(admin->IsAdminSession());
    QVERIFY(!tech->IsAdminSession());   // the edit session is the first one's
    QVERIFY(!oper->IsAdminSession());
    // Technician gets a comma-separated permission list, while Admin gets an empty one.
    QCOMPARE(tech->GetPermissionList(), QStringLiteral("1,3,4,5,6,7"));
    QCOMPARE(admin->GetPermissionList(), QString());
    // While a foreign client holds the camera even the first local session loses the edit right,
    // and clearing the flag gives it back.
    YdSimWorld::Instance().SetForeignSession("SIM0000001", true);
    QVERIFY(!admin->IsAdminSession());
    YdSimWorld::Instance().SetForeignSession("SIM0000001", false);
    // Closing the holder hands the edit right to no open session: tech stays without it, while
    // tech2, opened afterwards as Technician, gets it.
    SimFixture::Close(admin);
    QVERIFY(!tech->IsAdminSession());
    IYdDeviceControl* tech2 = SimFixture::Open(1, "Technician");
    QVERIFY(tech2->IsAdminSession());
    SimFixture::Close(tech);
    SimFixture::Close(tech2);
    SimFixture::Close(oper);
}

void TstLogin::roleManagementCommit()
{
    IYdDeviceControl* admin = SimFixture::Open(1, "Admin");
    // The maintain password is written in enciphered form through the raw setter, and hex is kept
    // to search the call log for it later.
    const QByteArray hex = YdSimCipher::Encrypt("newmain1").toLatin1();
    QVERIFY(admin->SetBoolValue("OtDeviceMaintainEnable", true));
    QVERIFY(admin->SetStringValueRaw("OtDeviceMaintainPassword", hex.constData()));
    // The list "3,1" is refused with 0x90006006 while "1,2" is accepted.
    QVERIFY(!admin->SetStringValue("OtDeviceTechnicianAuthority", "3,1"));
    QCOMPARE(SimFixture::Code(admin), 0x90006006u);
    QVERIFY(admin->SetStringValue("OtDeviceTechnicianAuthority", "1,2"));
    // staged: another object sees the old values until the commit
    IYdDeviceControl* other = SimFixture::Open(1, "Operator");
    bool enabled = true;
    QVERIFY(other->GetBoolValue("OtDeviceMaintainEnable", &enabled));
    QVERIFY(!enabled);
    // The Operator control cannot commit and gets 0x90006007; the Admin commit then makes the
    // staged values visible to it.
    QVERIFY(!other->ExecuteCommand("CommandSetRoleManagement"));
    QCOMPARE(SimFixture::Code(other), 0x90006007u);
    QVERIFY(admin->ExecuteCommand("CommandSetRoleManagement"));
    QVERIFY(other->GetBoolValue("OtDeviceMaintainEnable", &enabled));
    QVERIFY(enabled);
    QString pwd;
    QVERIFY(other->GetStringValue("OtDeviceMaintainPassword", &pwd));
    // The password reads back enciphered; decrypting it gives the staged plain text, and a new
    // control can log in as Maintain with it.
    QCOMPARE(YdSimCipher::Decrypt(pwd), QStringLiteral("newmain1"));
    IYdDeviceControl* maint = SimFixture::Open(1, QString());
    QVERIFY(SimFixture::LoginAs(maint, "Maintain", "newmain1"));
    // an enabled role with an empty password is refused
    QVERIFY(admin->SetStringValue("OtDeviceOperatorPassword", QString()));
    QVERIFY(!admin->ExecuteCommand("CommandSetRoleManagement"));
    QCOMPARE(SimFixture::Code(admin), 0x90006004u);
    // the call log keeps the calls, never the secrets
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog("SIM0000001")) {
        QVERIFY2(!r.arguments.contains(QString::fromLatin1(hex)), qPrintable(r.operation));
        QVERIFY(!r.arguments.contains("admin123"));
        QVERIFY(!r.arguments.contains("main1234"));
    }
    for (IYdDeviceControl* c : {admin, other, maint})
        SimFixture::Close(c);
}

void TstLogin::ipChangesAndRediscovery()
{
    auto* disc = qobject_cast<IYdDeviceDiscovery*>(SimFixture::Root());
    IYdDeviceControl* c = SimFixture::Open(4, QString());
    YdSimClock::SetTimeScale(0.5);   // absent for 250 ms after each change
    QEB_STRUCT_DEVICE_INFO r;
    QVERIFY(disc->GetDeviceRecord(4, &r));
    // The record is present while the device sits on the other subnet.
    QCOMPARE(r.state(), 30);   // other subnet
    // 0x01000000 is refused with 0x90006004.
    QVERIFY(!c->SetIpConfigType(0x01000000));
    QCOMPARE(SimFixture::Code(c), 0x90006004u);
    const quint32 ip = (127u << 24) | (1u << 16) | (1u << 8) | 44u;
    QVERIFY(c->SetStaticIp(ip, 0xFFFFFF00u, (127u << 24) | (1u << 16) | (1u << 8) | 1u));
    // absent for a moment, then back with the same index and the new address
    QVERIFY(!disc->GetDeviceRecord(4, &r));
    // QTRY polls for up to 3000 ms, well beyond the 250 ms absence, so a loaded machine still sees
    // the device return under index 4.
    QTRY_VERIFY_WITH_TIMEOUT(disc->GetDeviceRecord(4, &r), 3000);
    QCOMPARE(r.ip(), ip);
    QCOMPARE(r.state(), 28);
    QCOMPARE(r.ipConfigBits(), 1);
    // After 0x06000000 the config bits read 2 and the address stays in 127.1.1.x.
    QVERIFY(c->SetIpConfigType(0x06000000));
    QTRY_VERIFY_WITH_TIMEOUT(disc->GetDeviceRecord(4, &r), 3000);
    QCOMPARE(r.ipConfigBits(), 2);
    QCOMPARE(r.ip() & 0xFFFFFF00u, (127u << 24) | (1u << 16) | (1u << 8));
    QVERIFY(c->SetIpConfigType(0x04000000));
    QTRY_VERIFY_WITH_TIMEOUT(disc->GetDeviceRecord(4, &r), 3000);
    // ip >> 16 equal to (127 << 8) | 254 means the new address begins 127.254, and the device is
    // back in state 30.
    QCOMPARE(r.ip() >> 16, (127u << 8) | 254u);
    QCOMPARE(r.state(), 30);
    // nothing outside the loopback range
    QVERIFY(!c->SetStaticIp((192u << 24) | (168u << 16) | 1u, 0xFFFFFF00u, 0));
    SimFixture::Close(c);
}

void TstLogin::ipChangeRefusedWhileHeld()
{
    // The logged-in Admin control holds the edit session, so the control that is not logged in
    // gets 0x9000600D, the blocked code.
    IYdDeviceControl* held = SimFixture::Open(1, "Admin");
    IYdDeviceControl* edit = SimFixture::Open(1, QString());
    QVERIFY(!edit->SetIpConfigType(0x06000000));
    QCOMPARE(SimFixture::Code(edit), 0x9000600Du);
    SimFixture::Close(held);
    // With the local holder closed, a foreign session alone still refuses the change; once
    // cleared, the change goes through without any login on edit.
    YdSimWorld::Instance().SetForeignSession("SIM0000001", true);
    QVERIFY(!edit->SetIpConfigType(0x06000000));
    QCOMPARE(SimFixture::Code(edit), 0x9000600Du);
    YdSimWorld::Instance().SetForeignSession("SIM0000001", false);
    QVERIFY(edit->SetIpConfigType(0x06000000));
    SimFixture::Close(edit);
}

void TstLogin::keyFileResetsAdminPassword()
{
    {
        // Slot 1 is overwritten directly under the camera mutex; the Admin login with admin123 at
        // the end shows this is the slot the key file restores, and the block releases the lock
        // before Open.
        auto cam = YdSimWorld::Instance().CameraBySerial("SIM0000001");
        std::lock_guard<std::mutex> lock(cam->mutex);
        cam->rolePassword[1] = QStringLiteral("forgotten");
    }
    QTemporaryDir dir;
    const QString good = dir.filePath("good.key"), bad = dir.filePath("bad.key");
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The good file names device 1's serial after a comment line; the bad one names device 2's
    // serial.
    f.write("# key\nYDSIMKEY:SIM0000001\n");
    f.close();
    QFile g(bad);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write("YDSIMKEY:SIM0000002\n");
    g.close();
    IYdDeviceControl* c = SimFixture::Open(1, QString());
    // A key for another camera gives 0x90006700, a missing file 0x9000600C, and only the matching
    // key restores admin123.
    QVERIFY(!c->ResetPasswordByKeyFile(bad.toUtf8().constData()));
    QCOMPARE(SimFixture::Code(c), 0x90006700u);
    QVERIFY(!c->ResetPasswordByKeyFile(dir.filePath("missing.key").toUtf8().constData()));
    QCOMPARE(SimFixture::Code(c), 0x9000600Cu);
    QVERIFY(c->ResetPasswordByKeyFile(good.toUtf8().constData()));
    QVERIFY(SimFixture::LoginAs(c, "Admin", "admin123"));
    SimFixture::Close(c);
}

QTEST_GUILESS_MAIN(TstLogin)
#include "tst_login.moc"
