// Maintenance of the simulated cameras: user ID, passwords, reboot, factory reset and the
// firmware upgrade with its progress and error codes.

#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <atomic>

#include "RunProbe.h"
#include "SimFixture.h"
#include "YdSimCamera.h"
#include "YdSimClock.h"
#include "ops/YdSimFirmware.h"
#include "YdSimWorld.h"

namespace {

// Counts exception callbacks of type 0x8001, the events the reboot, reset and upgrade tests wait
// for; init sets it back to 0 for every case.
std::atomic<int> g_lost{0};
// Other types and the two remaining arguments are ignored.
void OnException(int type, int, void*)
{
    if (type == 0x8001)
        ++g_lost;
}

// Visible in discovery with the state "reachable and free".
bool Listed(int index)
{
    // Yields false when the root offers no discovery, the index has no record, or the state is any
    // other than available.
    auto* d = qobject_cast<IYdDeviceDiscovery*>(SimFixture::Root());
    QEB_STRUCT_DEVICE_INFO r;
    return d != nullptr && d->GetDeviceRecord(index, &r) && r.state() == QEB_DEV_STATE_AVAILABLE;
}

// Returns an empty path when the file cannot be opened; the QFile closes on return, so the content
// is on disk before the path is used.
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
    // Resetting g_lost here makes each QTRY_COMPARE on it count only the events of its own case.
    void init()
    {
        SimFixture::ResetWorld();
        g_lost = 0;
    }

    void userId()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // A 14-byte ID is accepted and becomes both the record's user name and the display name.
        QVERIFY(g.c->SetUserId("Line_7_Station"));
        QEB_STRUCT_DEVICE_INFO r;
        QVERIFY(g.c->GetDeviceInfo(&r));
        QCOMPARE(r.userName(), QStringLiteral("Line_7_Station"));
        QCOMPARE(g.c->GetDisplayName(), QStringLiteral("Line_7_Station"));
        // The 16-byte ID is refused with 0x90006006 and the earlier ID stays in the record.
        QVERIFY(!g.c->SetUserId("sixteen_bytes_id"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(g.c->GetDeviceInfo(&r));
        QCOMPARE(r.userName(), QStringLiteral("Line_7_Station"));
        // An empty ID clears it, and the display name falls back to the form with the serial in
        // parentheses.
        QVERIFY(g.c->SetUserId(""));
        QCOMPARE(g.c->GetDisplayName(), QStringLiteral("SIM-C100 (SIM0000001)"));
    }

    void passwords()
    {
        ControlGuard g(SimFixture::Open(1, QStringLiteral("Technician")));
        QVERIFY(g.c);
        // CheckPassword compares against the logged-in role, so Admin's password fails for a
        // Technician control with the wrong-password code.
        QVERIFY(g.c->CheckPassword("tech1234"));
        QVERIFY(!g.c->CheckPassword("admin123"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006600u);
        QVERIFY(!g.c->ModifyPassword("wrong", "new-pass1"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006600u);
        // An empty and a 17-byte new password are both refused with 0x90006006 before anything
        // changes.
        QVERIFY(!g.c->ModifyPassword("tech1234", ""));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(!g.c->ModifyPassword("tech1234", "seventeen_bytes_x"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006006u);
        QVERIFY(g.c->ModifyPassword("tech1234", "new-pass1"));
        // A second control proves the change took effect: the old password no longer logs in and
        // the new one does.
        ControlGuard again(SimFixture::Open(1, QString()));
        QVERIFY(!SimFixture::LoginAs(again.c, QStringLiteral("Technician"), QStringLiteral("tech1234")));
        QVERIFY(SimFixture::LoginAs(again.c, QStringLiteral("Technician"), QStringLiteral("new-pass1")));
        // passwords never reach the call log
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog("SIM0000001"))
            QVERIFY(!r.arguments.contains(QStringLiteral("new-pass1")));
    }

    // A new password is refused, or kept exactly as given across a restart of the camera (its
    // settings written and read back).
    void passwordSurvivesARestart_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("fresh");
        QTest::addColumn<bool>("accepted");
        for (const char* role : {"Admin", "Technician"}) {
            // For both roles only the trailing blank is refused, with 0x90006004 and the old
            // password still valid; leading and inner blanks and exactly 16 bytes are kept.
            QTest::addRow("%s trailing blank", role) << role << QByteArray("abc ") << false;
            QTest::addRow("%s leading blank", role) << role << QByteArray(" abc") << true;
            QTest::addRow("%s inner blank", role) << role << QByteArray("a bc") << true;
            QTest::addRow("%s 16 bytes", role) << role << QByteArray("0123456789abcdef") << true;
        }
    }

    void passwordSurvivesARestart()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, fresh);
        QFETCH(bool, accepted);
        const QByteArray old = role == QLatin1String("Admin") ? "admin123" : "tech1234";
        ControlGuard g(SimFixture::Open(1, role));
        QVERIFY(g.c);
        QCOMPARE(g.c->ModifyPassword(old.constData(), fresh.constData()), accepted);
        if (!accepted) {
            QCOMPARE(SimFixture::Code(g.c), 0x90006004u);
            QVERIFY(g.c->CheckPassword(old.constData()));
            return;
        }
        auto cam = YdSimWorld::Instance().CameraBySerial("SIM0000001");
        {
            std::lock_guard<std::mutex> lock(cam->mutex);
            // Saving, clearing the Admin and Technician slots and loading back mimics a restart,
            // so the new password can only come back through the saved JSON.
            const QJsonObject saved = cam->SaveJson();
            cam->rolePassword[1] = cam->rolePassword[2] = QString();
            cam->LoadJson(saved);
        }
        // Both the old control and a fresh login use the exact bytes given, so a leading or inner
        // blank must survive unchanged.
        QVERIFY(g.c->CheckPassword(fresh.constData()));
        ControlGuard again(SimFixture::Open(1, QString()));
        QVERIFY(SimFixture::LoginAs(again.c, role, QString::fromUtf8(fresh)));
    }

    // Stored settings with numbers that are no IPv4 address leave the address as it was.
    void storedAddressNumbersChecked_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<bool>("taken");
        const double ip = double(0x7F010165u);   // 127.1.1.101
        QTest::newRow("valid") << QJsonObject{{"ip", ip + 1}, {"mask", double(0xFFFF0000u)}, {"gateway", 0.0}} << true;
        // 4294967296.0 is 2^32, so the mask value does not fit in 32 bits.
        QTest::newRow("mask past 32 bits") << QJsonObject{{"ip", ip + 1}, {"mask", 4294967296.0 + 0xFFFFFF00u}} << false;
        QTest::newRow("negative gateway") << QJsonObject{{"ip", ip + 1}, {"gateway", -1.0}} << false;
        QTest::newRow("huge ip") << QJsonObject{{"ip", 1e20}} << false;
        // ip + 0.5 is 127.1.1.101.5, which is no whole number.
        QTest::newRow("fraction") << QJsonObject{{"ip", ip + 0.5}} << false;
        QTest::newRow("text") << QJsonObject{{"ip", "127.1.1.102"}} << false;
    }

    void storedAddressNumbersChecked()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(bool, taken);
        auto cam = YdSimWorld::Instance().CameraBySerial("SIM0000001");
        std::lock_guard<std::mutex> lock(cam->mutex);
        // The old values are kept to show that a refused set changes no field at all.
        const quint32 ip = cam->ip, mask = cam->mask, gateway = cam->gateway;
        cam->LoadJson(stored);
        if (taken) {
            QCOMPARE(cam->ip, ip + 1);
            QCOMPARE(cam->mask, 0xFFFF0000u);
        } else {
            QCOMPARE(cam->ip, ip);
            QCOMPARE(cam->mask, mask);
            QCOMPARE(cam->gateway, gateway);
        }
    }

    void rebootTakesTheCameraAwayForAWhile()
    {
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // The callback is registered before the reboot so the lost-connection event is counted.
        g.c->RegisterExceptionCallback(&OnException, nullptr);
        QVERIFY(g.c->Reboot());
        // Exactly one event arrives; meanwhile the control stops running, answers with the offline
        // code 0x90006003, and the camera leaves discovery until it is back.
        QTRY_COMPARE(g_lost.load(), 1);
        QVERIFY(!g.c->IsRunning());
        QCOMPARE(SimFixture::Code(g.c), 0x90006003u);
        QVERIFY(!Listed(1));
        QTRY_VERIFY(Listed(1));
        ControlGuard fresh(SimFixture::Open(1));
        QVERIFY(fresh.c);
        // The scheme survives a reboot, and opening a fresh control raises no further event.
        QCOMPARE(fresh.c->GetCurrentSchemeName(), QStringLiteral("Bottle_Cap"));
        QCOMPARE(g_lost.load(), 1);
    }

    void factoryResetRestoresTheDefaults()
    {
        {
            // This control lives in its own block so it is out of scope before the factory reset.
            ControlGuard tech(SimFixture::Open(1, QStringLiteral("Technician")));
            QVERIFY(tech.c);
            QVERIFY(tech.c->ModifyPassword("tech1234", "changed1"));
        }
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // Each of these changes is checked after the reset: LineBackTime, the cleared test images,
        // and the user ID.
        QVERIFY(g.c->SetIntValue("LineBackTime", 250));
        QVERIFY(g.c->ClearTestImages());
        QVERIFY(g.c->SetUserId("Kept"));
        g.c->RegisterExceptionCallback(&OnException, nullptr);

        // The reset needs the Admin password; a wrong one gets 0x90006600 and resets nothing.
        QVERIFY(!g.c->FactoryReset("wrong"));
        QCOMPARE(SimFixture::Code(g.c), 0x90006600u);
        QVERIFY(g.c->FactoryReset("admin123"));
        int failed = -1;
        QList<qint64> seen;
        // WaitAsync fills in the failure count and the progress values seen; the reset must end
        // with no failure at 100 before the camera drops out and is listed again.
        QVERIFY(SimFixture::WaitAsync(g.c, &failed, &seen));
        QCOMPARE(failed, 0);
        QCOMPARE(seen.last(), qint64(100));
        QTRY_COMPARE(g_lost.load(), 1);
        QTRY_VERIFY(Listed(1));

        ControlGuard fresh(SimFixture::Open(1, QString()));
        QVERIFY(fresh.c);
        // After the reset Technician's password is back to tech1234, the scheme is Untitled with
        // Bottle_Cap gone, LineBackTime is 0 and the maintain role is disabled.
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
        // The test image list is restored to five entries, with "TotleNum" spelled as the JSON has
        // it.
        QVERIFY(QByteArray(text, int(len)).contains("\"TotleNum\":\"5\""));
        QCOMPARE(fresh.c->GetDisplayName(), QStringLiteral("Kept"));   // the user ID is not a setting
    }

    void firmwareUpgrade_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("version");
        // The first package names model SIM-C100 and a version, which is taken as is; the second
        // names none, so the camera's version gains a ".1" counter.
        QTest::newRow("for this model") << QByteArray("YDSIMFW:SIM-C100:V1.3.0 build241001\nbody") << "V1.3.0 build241001";
        QTest::newRow("naming no version") << QByteArray("YDSIMFW:\n\x01\x02 binary") << "V1.2.0 build240501.1";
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
        // A second start while one upgrade runs returns 0x90006502 and leaves the first running.
        QVERIFY(g.c->StartUpgrade(path.toUtf8().constData()) == 0);
        QCOMPARE(quint32(g.c->StartUpgrade(path.toUtf8().constData())), 0x90006502u);
        QList<int> seen;
        QElapsedTimer t;
        t.start();
        int percent = 0;
        // Polls every 5 ms for up to 5 s, keeping each new percentage once; progress must reach
        // 100, show more than three distinct values and never go down.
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
            // The firmware text is read under the camera mutex.
            QCOMPARE(cam->firmware, version);
        }
        QTRY_COMPARE(g_lost.load(), 1);   // the camera reboots after the upgrade
    }

    // Upgrades with packages that name no version: the text stays within the record's 31 bytes
    // however often the camera is upgraded.
    void firmwareVersionAfterUpgrades_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("packaged");
        QTest::addColumn<QString>("next");
        // An unversioned upgrade adds ".1" or raises the existing counter, carrying from 9 to 10
        // as a number.
        QTest::newRow("first") << "V1.2.0 build240501" << "" << "V1.2.0 build240501.1";
        QTest::newRow("second") << "V1.2.0 build240501.1" << "" << "V1.2.0 build240501.2";
        QTest::newRow("carry") << "V1.2.0 build240501.9" << "" << "V1.2.0 build240501.10";
        QTest::newRow("full length") << "V1.2.0 build240501 release.99" << "" << "V1.2.0 build240501 release.100";
        // In this row the expected text is shorter in its base as well as longer in its counter.
        QTest::newRow("past 31 bytes") << "V1.2.0 build240501 releases.999" << "" << "V1.2.0 build240501 release.1000";
        QTest::newRow("packaged") << "V1.2.0 build240501.4" << "V3" << "V3";
        // A packaged version of 40 bytes is cut to its first 31.
        QTest::newRow("packaged too long") << "V1" << QString(40, 'x') << QString(31, 'x');
    }
    void firmwareVersionAfterUpgrades()
    {
        QFETCH(QString, current);
        QFETCH(QString, packaged);
        QFETCH(QString, next);
        QCOMPARE(YdSimFirmware::NextVersion(current, packaged), next);
        QString v = current;
        // After 200 more unversioned upgrades from each row, the version must still fit in 31
        // bytes of UTF-8.
        for (int i = 0; i < 200; ++i)
            v = YdSimFirmware::NextVersion(v, QString());
        QVERIFY(v.toUtf8().size() <= 31);
    }

    void firmwareErrors()
    {
        QTemporaryDir dir;
        ControlGuard g(SimFixture::Open(1));
        QVERIFY(g.c);
        // A missing file, an empty file and a directory are all refused at once with 0x90006501.
        QCOMPARE(quint32(g.c->StartUpgrade(dir.filePath("missing.bin").toUtf8().constData())), 0x90006501u);
        QCOMPARE(quint32(g.c->StartUpgrade(WriteFile(dir, "empty.bin", QByteArray()).toUtf8().constData())), 0x90006501u);
        QCOMPARE(quint32(g.c->StartUpgrade(dir.path().toUtf8().constData())), 0x90006501u);
        // files without the package header are no firmware, whatever they hold
        QByteArray noise(100 * 1024, Qt::Uninitialized);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        // The header must match exactly: lower case or a leading blank is refused like plain text,
        // and each refusal carries the same fixed text.
        for (const QByteArray& content : {QByteArray("just some text\n"), noise, QByteArray("ydsimfw:SIM-C100:V2\n"),
                                          QByteArray(" YDSIMFW:SIM-C100:V2\n")}) {
            QCOMPARE(quint32(g.c->StartUpgrade(WriteFile(dir, "other.bin", content).toUtf8().constData())), 0x90006501u);
            QCOMPARE(g.c->GetLastErrorText(), QStringLiteral("The firmware package cannot be read."));
        }

        // a package for another model fails at about 30 %
        const QString other = WriteFile(dir, "other.bin", "YDSIMFW:SIM-R50:V9\n");
        // A package for another model starts with 0; the failure only shows later, as 0x90006500
        // from GetUpgradeProgress at 25 to 35 percent, and the shown version stays unchanged.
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
        // After 150 ms the stalled upgrade still reports 0 percent and no error; once released it
        // finishes and the firmware becomes V2 from the header.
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
        // The injected failure leaves StartUpgrade returning 0 and appears only through
        // GetUpgradeProgress, with exactly the injected code.
        YdSimWorld::Instance().FailNext("SIM0000001", "StartUpgrade", 0x90006503u, QString(), YdSimFailure::InOperation);
        QCOMPARE(g.c->StartUpgrade(WriteFile(dir, "fw.bin", "YDSIMFW:SIM-C100:V2\n").toUtf8().constData()), 0);
        int percent = 0, code = 0;
        QTRY_VERIFY((code = g.c->GetUpgradeProgress(&percent)) != 0);
        QCOMPARE(quint32(code), 0x90006503u);
    }
};

QTEST_GUILESS_MAIN(TstMaintenance)
#include "tst_maintenance.moc"
