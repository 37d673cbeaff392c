// Discovery of interfaces and cameras, remote cameras by IP, states, and the ping answers of
// the simulated addresses.

#include <QtTest/QtTest>

#include "SimFixture.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "ops/YdSimCameraStore.h"

#ifdef YDTEST_HAS_SYSPORT
#include "Ping.h"
#endif

namespace {
// The plug-in root also implements the discovery interface; qobject_cast gives null if it does
// not.
IYdDeviceDiscovery* Discovery() { return qobject_cast<IYdDeviceDiscovery*>(SimFixture::Root()); }

// Packs four octets, most significant first: Ip(127, 1, 1, 10) is 0x7F01010A.
quint32 Ip(int a, int b, int c, int d) { return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d); }

// Maps the index of each camera listed for device type 128 to its state.
QMap<int, int> States()
{
    QList<QEB_STRUCT_DEVICE_INFO> list;
    // The return value is ignored, so a failed enumeration gives an empty map.
    Discovery()->EnumDevices(128, &list);
    QMap<int, int> out;
    for (const QEB_STRUCT_DEVICE_INFO& r : list)
        out.insert(r.index(), r.state());
    return out;
}
}

class TstDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void init() { SimFixture::ResetWorld(); }
    void networksAndCameras();
    void statesFollowHooks();
    void remoteCameraByIp();
    void pingAnswersOnlySimulatedAddresses();
    void configuredWorld();
    void changeCounterOnlyGrows();
};

void TstDiscovery::networksAndCameras()
{
    QList<QEB_NETWORK> nics;
    QVERIFY(Discovery()->EnumNetworks(&nics));
    // The built-in world has three interfaces.
    QCOMPARE(nics.size(), 3);
    QCOMPARE(QByteArray(nics.at(0).szName), QByteArray("eth0"));
    QCOMPARE(nics.at(0).nIp, Ip(127, 1, 1, 10));
    QCOMPARE(nics.at(2).nIndex, 3u);
    QList<QEB_STRUCT_DEVICE_INFO> list;
    QVERIFY(Discovery()->EnumDevices(128, &list));
    QCOMPARE(list.size(), 4);   // camera 5 only answers to its IP
    for (int i = 0; i < list.size(); ++i) {
        const QEB_STRUCT_DEVICE_INFO& r = list.at(i);
        QCOMPARE(r.index(), i + 1);
        QCOMPARE(r.deviceType(), 128u);
        QCOMPARE(r.ip() >> 24, 127u);
        // The built-in MACs share the high word 0x0200 and carry the camera index in the low word.
        QCOMPARE(r.macHigh(), 0x0200u);
        QCOMPARE(r.macLow(), quint32(i + 1));
    }
    QCOMPARE(list.at(2).nicName(), QStringLiteral("eth1"));
    QCOMPARE(list.at(2).modelClass(), 2);
    QCOMPARE(list.at(1).userName(), QStringLiteral("Station_B"));
    // Cameras 1 to 3 report 28 and camera 4 reports 30, the same value remoteCameraByIp expects of
    // a disconnected remote camera.
    QCOMPARE(States(), (QMap<int, int>{{1, 28}, {2, 28}, {3, 28}, {4, 30}}));
    // A type that no camera has still succeeds and empties the list passed in.
    QVERIFY(Discovery()->EnumDevices(7, &list));
    QVERIFY(list.isEmpty());
    QEB_STRUCT_DEVICE_INFO r;
    // Camera 5 is not listed until it is added by IP, and 42 is no index at all.
    QVERIFY(!Discovery()->GetDeviceRecord(5, &r));
    QVERIFY(!Discovery()->GetDeviceRecord(42, &r));
}

void TstDiscovery::statesFollowHooks()
{
    const quint64 before = Discovery()->GetChangeCounter();
    YdSimWorld::Instance().SetBlocked("SIM0000001", true);
    YdSimWorld::Instance().SetForeignSession("SIM0000002", true);
    // The two hooks change the world, so the counter must have risen.
    QVERIFY(Discovery()->GetChangeCounter() > before);
    // Blocking moves camera 1 from 28 to 29, and a foreign session moves camera 2 to 32.
    QCOMPARE(States().value(1), 29);
    QCOMPARE(States().value(2), 32);
    YdSimWorld::Instance().SetBlocked("SIM0000001", false);
    YdSimWorld::Instance().Disconnect("SIM0000003");
    // Unblocking restores 28, camera 2 keeps 32, and the disconnected camera 3 drops out of the
    // list.
    QCOMPARE(States(), (QMap<int, int>{{1, 28}, {2, 32}, {4, 30}}));
    // a visible network camera cannot be forgotten, an offline one can
    QVERIFY(!Discovery()->RemoveDevice(1));
    QVERIFY(Discovery()->RemoveDevice(3));
    YdSimWorld::Instance().Reconnect("SIM0000003");
    QCOMPARE(States().value(3), 28);   // same index after coming back
}

void TstDiscovery::remoteCameraByIp()
{
    QEB_STRUCT_DEVICE_INFO request;
    request.setDeviceType(128);
    request.setIp(Ip(127, 3, 0, 20));
    // An unlisted simulated address gets the next free index: 5, after the four built-in cameras.
    const int index = Discovery()->AddRemoteDevice(request);
    QCOMPARE(index, 5);
    QCOMPARE(States().value(5), 28);
    QEB_STRUCT_DEVICE_INFO r;
    QVERIFY(Discovery()->GetDeviceRecord(5, &r));
    QCOMPARE(r.serial(), QStringLiteral("SIM0000005"));
    // log in to it like any other
    IYdDeviceControl* c = SimFixture::Open(5);
    QVERIFY(c);
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));
    // already listed: its index; unknown address: -1
    request.setIp(Ip(127, 1, 1, 102));
    QCOMPARE(Discovery()->AddRemoteDevice(request), 2);
    request.setIp(Ip(127, 8, 8, 8));
    QCOMPARE(Discovery()->AddRemoteDevice(request), -1);
    // a remote camera that goes offline stays listed, unreachable
    YdSimWorld::Instance().Disconnect("SIM0000005");
    QCOMPARE(States().value(5), 30);
    // An offline remote camera can be forgotten, like camera 3 in statesFollowHooks.
    QVERIFY(Discovery()->RemoveDevice(5));
    QVERIFY(!States().contains(5));
    SimFixture::Close(c);
}

void TstDiscovery::pingAnswersOnlySimulatedAddresses()
{
    YdSimWorld& w = YdSimWorld::Instance();
    QVERIFY(w.AddressAnswers("127.1.1.101"));
    QVERIFY(w.AddressAnswers("127.2.0.10"));    // an interface
    QVERIFY(!w.AddressAnswers("127.1.1.200"));
    // A three-octet address and an octet over 255 are both rejected.
    QVERIFY(!w.AddressAnswers("127.1.1"));
    QVERIFY(!w.AddressAnswers("127.1.1.300"));
    w.Disconnect("SIM0000001");
    // A disconnected camera's address stops answering.
    QVERIFY(!w.AddressAnswers("127.1.1.101"));
#ifdef YDTEST_HAS_SYSPORT
    // the plug-in answers the system's ping for the world: no process, no packet
    QCOMPARE(SysPort::Ping::Run("127.1.1.102", 500), SysPort::Ping::Reachable);
    QCOMPARE(SysPort::Ping::Run("127.1.1.250", 500), SysPort::Ping::NoReply);
#endif
}

void TstDiscovery::configuredWorld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("world.json");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only lab0 qualifies among the three interfaces. Of the cameras, 8 (a non-loopback address)
    // and 9 (a prefix of 33) must not be listed.
    f.write(R"({"nics":[{"name":"lab0","ip":"127.50.0.1","prefix":16},{"name":"wan","ip":"10.0.0.1","prefix":8},
                        {"name":"wide","ip":"127.60.0.1","prefix":40}],
               "cameras":[{"index":7,"serial":"LAB07","model":"SIM-C200","ip":"127.50.0.7","prefix":16,
                           "passwords":{"Admin":"lab-admin"},"loaded":"Label_Check","acquiredImageCap":50000},
                          {"index":8,"serial":"OUTSIDE","ip":"192.168.1.8"},
                          {"index":9,"serial":"WIDE","ip":"127.50.0.9","prefix":33}]})");
    f.close();
    // The variable is set only around this reset, so the resets of later tests see no
    // configuration.
    qputenv("YDSIM_CONFIG", path.toUtf8());
    SimFixture::ResetWorld();
    qunsetenv("YDSIM_CONFIG");
    QList<QEB_NETWORK> nics;
    QVERIFY(Discovery()->EnumNetworks(&nics));
    QCOMPARE(nics.size(), 1);   // interfaces outside the loopback range or with a prefix over 32 are left out
    QCOMPARE(QByteArray(nics.at(0).szName), QByteArray("lab0"));
    QCOMPARE(States(), (QMap<int, int>{{7, 28}}));
    IYdDeviceControl* c = SimFixture::Open(7, QString());
    QVERIFY(c);
    // LoginAs's built-in Admin default fails, because the file gives Admin its own password.
    QVERIFY(!SimFixture::LoginAs(c, "Admin"));
    QVERIFY(SimFixture::LoginAs(c, "Admin", "lab-admin"));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Label_Check"));
    QCOMPARE(YdSimWorld::Instance().CameraBySerial("LAB07")->Ext<YdSimCameraStore>()->ImageCap(), 50000);
    SimFixture::Close(c);

    // a damaged file leaves the built-in world
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    f.close();
    qputenv("YDSIM_CONFIG", path.toUtf8());
    SimFixture::ResetWorld();
    qunsetenv("YDSIM_CONFIG");
    // The four built-in cameras are listed again.
    QCOMPARE(States().size(), 4);
}

// The device tree skips a poll when the counter is unchanged: it must never go back, also when a
// camera that came back goes away again.
void TstDiscovery::changeCounterOnlyGrows()
{
    YdSimWorld& w = YdSimWorld::Instance();
    auto cam = w.CameraBySerial("SIM0000001");
    quint64 last = Discovery()->GetChangeCounter();
    for (int round = 0; round < 3; ++round) {
        // Each of three rounds hides camera 1 with HideFor(200). The counter must rise when the
        // camera goes and again when it comes back.
        w.HideFor(cam, 200);
        QEB_STRUCT_DEVICE_INFO r;
        QVERIFY(!Discovery()->GetDeviceRecord(1, &r));
        const quint64 hidden = Discovery()->GetChangeCounter();
        QVERIFY2(hidden > last, qPrintable(QStringLiteral("%1 after %2").arg(hidden).arg(last)));
        // Waits up to QTRY_VERIFY's default five seconds for the camera to reappear.
        QTRY_VERIFY(Discovery()->GetDeviceRecord(1, &r));
        const quint64 back = Discovery()->GetChangeCounter();
        QVERIFY(back > hidden);
        QCOMPARE(Discovery()->GetChangeCounter(), back);   // nothing new: unchanged
        // Carrying the value into the next round makes each later hide exceed every earlier value.
        last = back;
    }
}

// The test runs on a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstDiscovery)
#include "tst_discovery.moc"
