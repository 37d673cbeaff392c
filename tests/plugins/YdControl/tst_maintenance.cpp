// Maintenance of the simulated cameras: user ID, passwords, reboot, factory reset and the
// firmware upgrade with its progress and error codes.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <atomic>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimCamera.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"

namespace {

std::atomic<int> g_lost{0};
void OnException(int type, int, void*)
{
    if (type == 0x8001)
        ++g_lost;
}

// Visible in discovery with the state "reachable and free".
bool Listed(int index)
{
    auto* d = qobject_cast<IYdDeviceDiscovery*>(SimFixture::Root());
    QEB_STRUCT_DEVICE_INFO r;
    return d != nullptr && d->GetDeviceRecord(index, &r) && r.state() == QEB_DEV_STATE_AVAILABLE;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

}

class TstMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SimFixture::ResetWorld();
        g_lost = 0;
    }

    void userId()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QVERIFY(g.c->SetUserId("Line_7_Station"));
        QEB_STRUCT_DEVICE_INFO r;
        QVERIFY(g.c->GetDeviceInfo(&r));
        QCOMPARE(r.userName(), QStringLiteral("Line_7_Station"));
        QCOMPARE(g.c->GetDisplayName(), QStringLiteral("Line_7_Station"));
        QVERIFY(!g.c->SetUserId("sixteen_bytes_id"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(g.c->GetDeviceInfo(&r));
        QCOMPARE(r.userName(), QStringLiteral("Line_7_Station"));
        QVERIFY(g.c->SetUserId(""));
        QCOMPARE(g.c->GetDisplayName(), QStringLiteral("SIM-C100 (SIM0000001)"));
    }

    void passwords()
    {
        ControlGuard g(SimFixture::Open(1, QStringLiteral("Technician")));
        QVERIFY(g.c);
        QVERIFY(g.c->CheckPassword("tech1234"));
        QVERIFY(!g.c->CheckPassword("admin123"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006600u);
        QVERIFY(!g.c->ModifyPassword("wrong", "new-pass1"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006600u);
        QVERIFY(!g.c->ModifyPassword("tech1234", ""));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(!g.c->ModifyPassword("tech1234", "seventeen_bytes_x"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(g.c->ModifyPassword("tech1234", "new-pass1"));
        ControlGuard again(SimFixture::Open(1, QString()));
        QVERIFY(!SimFixture::LoginAs(again.c, QStringLiteral("Technician"), QStringLiteral("tech1234")));
        QVERIFY(SimFixture::LoginAs(again.c, QStringLiteral("Technician"), QStringLiteral("new-pass1")));
        // passwords never reach the call log
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog("SIM0000001"))
            QVERIFY(!r.arguments.contains(QStringLiteral("new-pass1")));
    }

    void rebootTakesTheCameraAwayForAWhile()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        g.c->RegisterExceptionCallback(&OnException, nullptr);
        QVERIFY(g.c->Reboot());
        QTRY_COMPARE(g_lost.load(), 1);
        QVERIFY(!g.c->IsRunning());
        QCOMPARE(SimFixture::Code(g.c), 0x90006003u);
        QVERIFY(!Listed(1));
        QTRY_VERIFY(Listed(1));
        ControlGuard fresh(SimFixture::Open(1));
        QVERIFY(fresh.c);
        QCOMPARE(fresh.c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
        QCOMPARE(g_lost.load(), 1);
    }

    void factoryResetRestoresTheDefaults()
    {
        {
            ControlGuard tech(SimFixture::Open(1, QStringLiteral("Technician")));
            QVERIFY(tech.c);
            QVERIFY(tech.c->ModifyPassword("tech1234", "changed1"));
        }
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QVERIFY(g.c->SetIntValue("LineBackTime", 250));
        QVERIFY(g.c->ClearTestImages());
        QVERIFY(g.c->SetUserId("Kept"));
        g.c->RegisterExceptionCallback(&OnException, nullptr);

        QVERIFY(!g.c->FactoryReset("wrong"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006600u);
        QVERIFY(g.c->FactoryReset("admin123"));
        int failed = -1;
        QList<qint64> seen;
        QVERIFY(SimFixture::WaitAsync(g.c, &failed, &seen));
        QCOMPARE(failed, 0);
        QCOMPARE(seen.last(), qint64(100));
        QTRY_COMPARE(g_lost.load(), 1);
        QTRY_VERIFY(Listed(1));

        ControlGuard fresh(SimFixture::Open(1, QString()));
        QVERIFY(fresh.c);
        QVERIFY(!SimFixture::LoginAs(fresh.c, QStringLiteral("Technician"), QStringLiteral("changed1")));
        QVERIFY(SimFixture::LoginAs(fresh.c, QStringLiteral("Technician"), QStringLiteral("tech1234")));
        QCOMPARE(fresh.c->GetCurrentSchemeName(), QStringLiteral("Untitled"));
        char* text = nullptr;
        quint32 len = 0;
        QVERIFY(fresh.c->GetSchemeList(&text, &len));
        const QByteArray list(text, int(len));
        QVERIFY(!list.contains("Bottle_Cap"));
        IntValueInfo v;
        QVERIFY(fresh.c->GetIntValue("LineBackTime", &v, true));
        QCOMPARE(v.nCurValue, 0);
        bool maintainEnabled = true;
        QVERIFY(fresh.c->GetBoolValue("OtDeviceMaintainEnable", &maintainEnabled, true));
        QVERIFY(!maintainEnabled);
        QVERIFY(fresh.c->GetTestImageListJson(&text, &len));
        QVERIFY(QByteArray(text, int(len)).contains("\"TotleNum\":\"5\""));
        QCOMPARE(fresh.c->GetDisplayName(), QStringLiteral("Kept"));   // the user ID is not a setting
    }

    void firmwareUpgrade_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("version");
        QTest::newRow("for this model") << QByteArray("YDSIMFW:SIM-C100:V1.3.0 build241001\nbody") << "V1.3.0 build241001";
        QTest::newRow("any other file") << QByteArray("\x01\x02 binary") << "V1.2.0 build240501.1";
    }
    void firmwareUpgrade()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, version);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "fw.bin", package);
        // slower than the other tests, so that a loaded machine still sees 100 % before the reboot
        YdSimClock::SetTimeScale(0.2);
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        g.c->RegisterExceptionCallback(&OnException, nullptr);
        QVERIFY(g.c->StartUpgrade(path.toUtf8().constData()) == 0);
        QCOMPARE(quint32(g.c->StartUpgrade(path.toUtf8().constData())), 0x90006502u);
        QList<int> seen;
        QElapsedTimer t;
        t.start();
        int percent = 0;
        while (percent < 100 && t.elapsed() < 5000) {
            QCOMPARE(g.c->GetUpgradeProgress(&percent), 0);
            if (seen.isEmpty() || seen.last() != percent)
                seen.append(percent);
            QThread::msleep(5);
        }
        QCOMPARE(seen.last(), 100);
        QVERIFY(seen.size() > 3);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        {
            auto cam = YdSimWorld::Instance().CameraBySerial("SIM0000001");
            std::lock_guard<std::mutex> lock(cam->mutex);
            QCOMPARE(cam->firmware, version);
        }
        QTRY_COMPARE(g_lost.load(), 1);   // the camera reboots after the upgrade
    }

    void firmwareErrors()
    {
        QTemporaryDir dir;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        QCOMPARE(quint32(g.c->StartUpgrade(dir.filePath("missing.bin").toUtf8().constData())), 0x90006501u);
        QCOMPARE(quint32(g.c->StartUpgrade(WriteFile(dir, "empty.bin", QByteArray()).toUtf8().constData())), 0x90006501u);
        QCOMPARE(quint32(g.c->StartUpgrade(dir.path().toUtf8().constData())), 0x90006501u);

        // a package for another model fails at about 30 %
        const QString other = WriteFile(dir, "other.bin", "YDSIMFW:SIM-R50:V9\n");
        QCOMPARE(g.c->StartUpgrade(other.toUtf8().constData()), 0);
        int percent = 0, code = 0;
        QTRY_VERIFY((code = g.c->GetUpgradeProgress(&percent)) != 0);
        QCOMPARE(quint32(code), 0x90006500u);
        QVERIFY(percent >= 25 && percent <= 35);
        QString shown;
        QVERIFY(g.c->GetStringValue("DeviceFirmwareVersion", &shown, nullptr, true));
        QCOMPARE(shown, QStringLiteral("V1.2.0 build240501"));

        // a stalled upgrade stops growing; an injected failure is reported with its code
        YdSimWorld::Instance().StallUpgrade("SIM0000001", true);
        const QString good = WriteFile(dir, "good.bin", "YDSIMFW:SIM-C100:V2\n");
        QCOMPARE(g.c->StartUpgrade(good.toUtf8().constData()), 0);
        QThread::msleep(150);
        QCOMPARE(g.c->GetUpgradeProgress(&percent), 0);
        QCOMPARE(percent, 0);
        YdSimWorld::Instance().StallUpgrade("SIM0000001", false);
        QTRY_VERIFY(g.c->GetUpgradeProgress(&percent) == 0 && percent >= 100);
        auto cam = YdSimWorld::Instance().CameraBySerial("SIM0000001");
        std::lock_guard<std::mutex> lock(cam->mutex);
        QCOMPARE(cam->firmware, QStringLiteral("V2"));
    }

    void firmwareInjectedFailure()
    {
        QTemporaryDir dir;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        YdSimWorld::Instance().FailNext("SIM0000001", "StartUpgrade", 0x90006503u, QString(), YdSimFailure::InOperation);
        QCOMPARE(g.c->StartUpgrade(WriteFile(dir, "fw.bin", "x").toUtf8().constData()), 0);
        int percent = 0, code = 0;
        QTRY_VERIFY((code = g.c->GetUpgradeProgress(&percent)) != 0);
        QCOMPARE(quint32(code), 0x90006503u);
    }
};

QTEST_GUILESS_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
