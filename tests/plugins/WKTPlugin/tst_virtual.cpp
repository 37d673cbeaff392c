// The virtual camera: started through the virtual-camera plug-in, seen and used through the
// device-control plug-in, gone again after the stop.

#include <QtTest/QtTest>

#include "IYdDeviceDiscovery.h"
#include "WKTPluginInterface.h"
#include "YdControlPluginInterface.h"
#include "YdPluginPath.h"
#include "YdSimCipher.h"
#include "YdSimWorld.h"

namespace {
// Filled in by the exception callback on whatever thread delivers it, and polled by the test
// thread through QTRY_COMPARE. Atomics let both sides touch the fields without a lock.
struct Seen
{
    std::atomic<int> calls{0};
    std::atomic<int> type{0};
};
// Stores the type before counting the call, so once the test sees calls reach 1 the type is
// already visible.
void OnException(int type, int, void* user)
{
    static_cast<Seen*>(user)->type = type;
    ++static_cast<Seen*>(user)->calls;
}
}

class TstVirtual : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void catalogue();
    void startUseStop();
    void startRefusals();

private:
    WKTPluginInterface* m_wkt = nullptr;
    YdControlPluginInterface* m_control = nullptr;
    IYdDeviceDiscovery* m_discovery = nullptr;
};

void TstVirtual::initTestCase()
{
    // The plug-in file path is the application directory, "/wkt/", a platform subdirectory from a
    // build macro, then "WKTPlugin".
    const QString path = QCoreApplication::applicationDirPath() + "/wkt/" YD_WKT_PLATFORM_SUBDIR "/WKTPlugin";
    m_wkt = qobject_cast<WKTPluginInterface*>(Yd::LoadPluginFile(path, WKTPluginInterface_iid));
    QVERIFY(m_wkt);
    QObject* root = Yd::LoadPlugin("YdControl", YdControlPluginInterface_iid);
    m_control = qobject_cast<YdControlPluginInterface*>(root);
    // One root object must answer both the control and the discovery interfaces.
    m_discovery = qobject_cast<IYdDeviceDiscovery*>(root);
    QVERIFY(m_control && m_discovery);
    // Asking the WKT plug-in file for the control interface must give null.
    QVERIFY(Yd::LoadPluginFile(path, YdControlPluginInterface_iid) == nullptr);
}

void TstVirtual::catalogue()
{
    // GetList must hand back the same pointer on every call, and the default model must appear in
    // at least one of its model lists.
    const QMap<QString, QStringList>* list = m_wkt->GetList();
    QVERIFY(list && !list->isEmpty());
    QCOMPARE(list, m_wkt->GetList());   // stable
    QString def;
    m_wkt->GetDefault(&def);
    bool present = false;
    for (const QStringList& models : *list)
        present = present || models.contains(def);
    QVERIFY(present);
}

void TstVirtual::startUseStop()
{
    QEB_STRUCT_DEVICE_INFO r;
    // Index 9999 has no record until the virtual device starts.
    QVERIFY(!m_discovery->GetDeviceRecord(9999, &r));
    QCOMPARE(m_wkt->StartVirtualDevice("SIM-V200"), 0);
    QVERIFY(m_discovery->GetDeviceRecord(9999, &r));
    QCOMPARE(r.state(), 28);
    QCOMPARE(r.modelName(), QStringLiteral("SIM-V200"));
    QCOMPARE(r.nicName(), QStringLiteral("lo"));
    // 127 << 24 is 0x7F000000, and OR 1 gives 0x7F000001.
    QCOMPARE(r.ip(), quint32(127u << 24 | 1u));

    IYdDeviceControl* c = nullptr;
    QVERIFY(m_control->CreateDeviceControl(&c, 9999));
    QVERIFY(c->IsVirtualDevice());
    QCOMPARE(c->GetDeviceIndex(), 9999);
    // The first two logins fail with different error codes. The second passes a
    // YdSimCipher-encrypted password with the flag set to true. Only the third login succeeds.
    QVERIFY(!c->Login("Admin", "admin123", false));
    QCOMPARE(quint32(c->GetLastErrorCode()), 0x90006600u);
    const QByteArray hex = YdSimCipher::Encrypt("oper1234").toLatin1();
    QVERIFY(!c->Login("Operator", hex.constData(), true));
    QCOMPARE(quint32(c->GetLastErrorCode()), 0x90006601u);
    QVERIFY(c->Login("Admin", "907381", false));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));
    IntValueInfo lines;
    QVERIFY(c->GetIntValue("LineTotalNum", &lines));
    QCOMPARE(lines.nCurValue, 0);

    Seen seen;
    // Registered before the stop, so the stop's exception reaches it. QTRY polls up to 5000 ms
    // because delivery is asynchronous.
    c->RegisterExceptionCallback(&OnException, &seen);
    m_wkt->StopVirtualDevice();
    QTRY_COMPARE_WITH_TIMEOUT(seen.calls.load(), 1, 5000);
    QCOMPARE(seen.type.load(), 0x8001);
    QVERIFY(!m_discovery->GetDeviceRecord(9999, &r));
    // After the stop, the same control object returns empty results and sets an error code instead
    // of failing outright.
    QVERIFY(c->GetCurrentSchemeName().isEmpty());
    QCOMPARE(quint32(c->GetLastErrorCode()), 0x90006003u);
    m_wkt->StopVirtualDevice();   // idempotent
    m_control->DestroyDeviceControl(c);
    IYdDeviceControl* none = nullptr;
    // Once the record is gone, a new control object for 9999 can't be created.
    QVERIFY(!m_control->CreateDeviceControl(&none, 9999));
}

void TstVirtual::startRefusals()
{
    // An unknown model is refused with 4097. A second start with another model, while SIM-V100
    // runs, is refused with 4099.
    QCOMPARE(m_wkt->StartVirtualDevice("NoSuchModel"), 4097);
    QCOMPARE(m_wkt->StartVirtualDevice("SIM-V100"), 0);
    QCOMPARE(m_wkt->StartVirtualDevice("SIM-VX10"), 4099);
    m_wkt->StopVirtualDevice();
    // FailNext injects one failure. The next start returns 4101 and the following one succeeds, so
    // the injected failure is used up after one call.
    YdSimWorld::Instance().FailNext("VIRTUAL9999", "StartVirtualDevice", 0, QString());
    QCOMPARE(m_wkt->StartVirtualDevice("SIM-V100"), 4101);
    QCOMPARE(m_wkt->StartVirtualDevice("SIM-V100"), 0);
    m_wkt->StopVirtualDevice();
}

QTEST_GUILESS_MAIN(TstVirtual)
#include "tst_virtual.moc"
