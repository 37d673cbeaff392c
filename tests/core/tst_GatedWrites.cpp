// Every write entry point of the client's side of a camera's control object, called with a ticket
// taken before the camera loaded another scheme or was logged in again (nothing reaches the
// camera) and with a ticket of the camera as it is (the call reaches it). The rows are checked
// against the gate's own table, so a write entry point added there without a row here fails.

#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

#include "IYdDeviceControl.h"
#include "TestWait.h"
#include "YdAnswerTarget.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");
using Write = std::function<void(IYdDeviceControl*)>;

struct Row
{
    const char* entry;               // the entry point, as the gate's table names it
    YdGatedDeviceControl::Kind kind; // as the gate's table classes it
    const char* feature;             // which feature a ByFeature row writes
    YdWriteTicket::Scope scope;      // what the write changes
    Write write;
};

const QList<Row>& Rows()
{
    using G = YdGatedDeviceControl;
    using T = YdWriteTicket;
    static const QByteArray image(64, '\x7f');
    static const QList<Row> rows{
        {"CreateModule", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->CreateModule(QStringLiteral("tcpserver"), 0); }},
        {"DeleteModule", G::SchemeContent, nullptr, T::SchemeContent, [](IYdDeviceControl* c) { c->DeleteModule(10); }},
        {"SetSubParam", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetSubParam(1, 10, "Input", 0, "Result.Count"); }},
        {"SetModuleCustomName", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) {
             char name[64] = "Renamed";
             c->SetModuleCustomName(10, name);
         }},
        {"RenameScheme", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->RenameScheme("Bottle_Cap", "Bottle_Cap_2"); }},
        {"SaveScheme", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SaveScheme(c->GetCurrentSchemeName().toUtf8().constData(), nullptr); }},
        {"SaveSchemeAs", G::SchemeContent, nullptr, T::SchemeContent, [](IYdDeviceControl* c) { c->SaveSchemeAs("Copied"); }},
        {"SetSchemeModified", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetSchemeModified(true); }},
        {"SetPCBaseImage", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) {
             c->SetPCBaseImage("base.bmp", reinterpret_cast<const unsigned char*>(image.constData()), quint32(image.size()));
         }},
        {"SetBaseImageFromCurrent", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetBaseImageFromCurrent(); }},
        {"SetBaseImageFromAcquired", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetBaseImageFromAcquired("none.jpg"); }},
        {"SetLogicParam", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), 1); }},
        {"SetModuleBoolParam", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) {
             bool on = true;
             c->SetModuleBoolParam(QStringLiteral("format"), QStringLiteral("FormatEnable"), &on);
         }},
        {"SetNGOutputConfig", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetNGOutputConfig(true, QStringLiteral("NG")); }},
        {"SetOutputEditConfig", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) {
             const FormatOutputData data;
             c->SetOutputEditConfig(&data);
         }},
        {"SetCustomLogicConfig", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) {
             int type = 3;
             QVector<QStringList> items;
             c->SetCustomLogicConfig(3, &type, &items);
         }},
        {"SetCommProtocolEnable", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetCommProtocolEnable(200, "FormatEnable", true); }},
        {"CreateModuleIn", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->CreateModuleIn(QStringLiteral("blob"), 0, 0); }},
        {"CopyModule", G::SchemeContent, nullptr, T::SchemeContent, [](IYdDeviceControl* c) { c->CopyModule(10); }},

        // a value's feature decides what it changes
        {"SetIntValue", G::ByFeature, "OtScheduledTransTime", T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetIntValue("OtScheduledTransTime", 1000); }},
        {"SetIntValue", G::ByFeature, "LineBackTime", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetIntValue("LineBackTime", 0); }},
        {"SetFloatValue", G::ByFeature, "ExposureTime", T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetFloatValue("ExposureTime", 1000.0f); }},
        {"SetFloatValue", G::ByFeature, "Line0DebouncerTime", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetFloatValue("Line0DebouncerTime", 0.0f); }},
        {"SetEnumValue", G::ByFeature, "LogicType", T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetEnumValue("LogicType", 1); }},
        {"SetEnumValue", G::ByFeature, "LogType", T::WholeCamera, [](IYdDeviceControl* c) { c->SetEnumValue("LogType", 3); }},
        {"SetEnumValue", G::ByFeature, "SolutionSwitchMode", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetEnumValue("SolutionSwitchMode", 0); }},
        {"SetBoolValue", G::ByFeature, "OtScheduledTransEnable", T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetBoolValue("OtScheduledTransEnable", false); }},
        {"SetBoolValue", G::ByFeature, "OtDeviceOperatorEnable", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetBoolValue("OtDeviceOperatorEnable", true); }},
        {"SetStringValue", G::ByFeature, "ExternAlgoRunImgName", T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetStringValue("ExternAlgoRunImgName", QString()); }},
        {"SetStringValue", G::ByFeature, "SolutionSwitchString", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetStringValue("SolutionSwitchString", QString()); }},
        {"SetStringValueRaw", G::ByFeature, "ExternAlgoRunImgName", T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetStringValueRaw("ExternAlgoRunImgName", ""); }},
        {"SetStringValueRaw", G::ByFeature, "DstOperateSolutionName", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetStringValueRaw("DstOperateSolutionName", "Bottle_Cap"); }},
        {"SetStringValueRaw", G::ByFeature, "SolutionDISwitchSrcCfg", T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetStringValueRaw("SolutionDISwitchSrcCfg", "*01"); }},
        {"ExecuteCommand", G::ByFeature, "CommandAdjustModule", T::SchemeContent,
         [](IYdDeviceControl* c) { c->ExecuteCommand("CommandAdjustModule"); }},
        {"ExecuteCommand", G::ByFeature, "CommandTriConfirm", T::WholeCamera,
         [](IYdDeviceControl* c) { c->ExecuteCommand("CommandTriConfirm"); }},
        {"ExecuteCommand", G::ByFeature, "OtDeviceSettingTimeCommand", T::WholeCamera,
         [](IYdDeviceControl* c) { c->ExecuteCommand("OtDeviceSettingTimeCommand"); }},

        // the camera as a whole; arguments it refuses where a write would end the session
        {"SetIpConfigType", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->SetIpConfigType(99); }},
        {"SetStaticIp", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->SetStaticIp(0, 0, 0); }},
        {"ResetPasswordByKeyFile", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->ResetPasswordByKeyFile("/nonexistent/key.dat"); }},
        {"CopyScheme", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->CopyScheme("Bottle_Cap", "Bottle_Cap_Copy"); }},
        {"DeleteScheme", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->DeleteScheme("No_Such"); }},
        {"SetSolutionSwitchConfig", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetSolutionSwitchConfig("No_Such"); }},
        {"SetSwitchConfig", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->SetSwitchConfig(QStringLiteral(R"({"data":[]})")); }},
        {"ImportSchemeFile", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->ImportSchemeFile(QStringLiteral("/nonexistent/project.sol")); }},
        {"ImportSettingsFile", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->ImportSettingsFile(QStringLiteral("/nonexistent/settings.dat")); }},
        {"UploadTestImage", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->UploadTestImage("test.bmp", image.constData(), quint32(image.size())); }},
        {"DeleteTestImage", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->DeleteTestImage("none.bmp"); }},
        {"ClearTestImages", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->ClearTestImages(); }},
        // the test image the loaded scheme runs next
        {"SetTestImgCurrentRunPos", G::SchemeContent, nullptr, T::SchemeContent,
         [](IYdDeviceControl* c) { c->SetTestImgCurrentRunPos(1); }},
        {"MoveTestImage", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->MoveTestImage(0, 0); }},
        {"DeleteDeviceImg", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->DeleteDeviceImg("none.jpg"); }},
        {"SetUserId", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->SetUserId("Line 3"); }},
        {"ModifyPassword", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->ModifyPassword("wrong", "newpass1"); }},
        {"FactoryReset", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->FactoryReset("wrong"); }},
        {"StartUpgrade", G::WholeCamera, nullptr, T::WholeCamera,
         [](IYdDeviceControl* c) { c->StartUpgrade("/nonexistent/firmware.pkg"); }},
        {"ResetRunCounters", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->ResetRunCounters(); }},
        {"Reboot", G::WholeCamera, nullptr, T::WholeCamera, [](IYdDeviceControl* c) { c->Reboot(); }},
    };
    return rows;
}

QString RowName(const Row& row)
{
    return row.feature != nullptr ? QStringLiteral("%1 %2").arg(QLatin1String(row.entry), QLatin1String(row.feature))
                                  : QString::fromLatin1(row.entry);
}

const Row* FindRow(const QString& name)
{
    for (const Row& row : Rows())
        if (RowName(row) == name)
            return &row;
    return nullptr;
}

bool Reached(const QString& operation)
{
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
        if (r.operation == operation)
            return true;
    return false;
}

} // namespace

class tst_GatedWrites : public QObject
{
    Q_OBJECT
    IYdDeviceControl* m_camera = nullptr;

    static YdControlManager* Manager() { return YdControlManager::Instance(); }

    // Logs camera 1 in as an Administrator, the way the login worker does.
    bool LogIn()
    {
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        m_camera = Manager()->CreateDevice(&record, false);
        if (m_camera == nullptr)
            return false;
        char user[16] = "Admin";
        if (!m_camera->Login(user, "admin123", false))
            return false;
        Manager()->ConfirmSession(1);
        return true;
    }

private slots:
    void initTestCase()
    {
        if (Manager()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        YdUtilInteface::SetCurrentCameraIndex(1);
        YdUtilInteface::SetMultiCameraMode(0);
        // as the client's application object does: writes made in an event are asked for a ticket
        YdWriteTicket::AskForTickets();
    }
    void init()
    {
        YdSimWorld::Instance().Reset();
        YdSimWorld::Instance().SetTimeScale(0.05);
        // a reboot of an earlier row may still keep the camera away
        QVERIFY(QXK_WAIT_FOR(LogIn(), "camera 1 logged in", 30000));
        QVERIFY(m_camera->SwitchScheme("Bottle_Cap"));
        QVERIFY(QXK_WAIT_FOR(m_camera->GetCurrentSchemeName() == QLatin1String("Bottle_Cap"), "Bottle_Cap loaded", 30000));
    }
    void cleanup()
    {
        for (int index : Manager()->GetDeviceIndexList()) {
            if (IYdDeviceControl* device = Manager()->GetDevice(index))
                device->Logout();
            Manager()->RemoveDevice(index);
        }
        m_camera = nullptr;
    }

    // Each write entry point of the gate's table has a row here, classed as the table classes it.
    void everyWriteHasARow()
    {
        QSet<QString> writes;
        for (const auto& entry : YdGatedDeviceControl::Entries()) {
            const YdGatedDeviceControl::Kind kind = entry.second;
            if (kind == YdGatedDeviceControl::SchemeContent || kind == YdGatedDeviceControl::WholeCamera
                || kind == YdGatedDeviceControl::ByFeature)
                writes.insert(entry.first);
        }
        QSet<QString> rows;
        for (const Row& row : Rows()) {
            rows.insert(QString::fromLatin1(row.entry));
            bool found = false;
            for (const auto& entry : YdGatedDeviceControl::Entries())
                if (entry.first == QLatin1String(row.entry)) {
                    found = true;
                    QVERIFY2(entry.second == row.kind, row.entry);
                }
            QVERIFY2(found, row.entry);
            if (row.feature != nullptr)
                QVERIFY2(YdGatedDeviceControl::ScopeOfFeature(row.feature) == row.scope, row.feature);
        }
        QCOMPARE(rows, writes);
    }

    // stale: the camera loaded a scheme (scheme content) or was logged in again (any write)
    // since the ticket was taken; nothing reaches the camera. A load leaves a whole-camera write
    // free. A fresh ticket writes. Without any ticket while the client's thread handles an event
    // nothing reaches the camera either (a fault of the client, logged); the client's own
    // handling of a load or login writes.
    void staleAndFresh_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("change"); // "load", "login", "none", "no ticket" or "client's own"
        QTest::addColumn<bool>("refused");
        for (const Row& row : Rows()) {
            const QString name = RowName(row);
            const QByteArray tag = name.toUtf8();
            QTest::newRow(tag + ", fresh") << name << "none" << false;
            QTest::newRow(tag + ", after a login") << name << "login" << true;
            QTest::newRow(tag + ", after a load") << name << "load" << (row.scope == YdWriteTicket::SchemeContent);
            QTest::newRow(tag + ", no ticket") << name << "no ticket" << true;
            QTest::newRow(tag + ", the client's own handling") << name << "client's own" << false;
        }
    }
    void staleAndFresh()
    {
        QFETCH(QString, row);
        QFETCH(QString, change);
        QFETCH(bool, refused);
        const Row* write = FindRow(row);
        QVERIFY(write != nullptr);
        const QString key = m_camera->GetDeviceKey();
        auto ticket = change == QLatin1String("no ticket")      ? nullptr
                      : change == QLatin1String("client's own") ? YdWriteTicket::MakeClientOwn()
                                                                : std::make_shared<YdWriteTicket>(nullptr, key);
        if (change == QLatin1String("load"))
            YdAnswerTarget::NoteSchemeLoad(key);
        else if (change == QLatin1String("login"))
            YdAnswerTarget::NoteLoginChange(key);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        const int faults = YdWriteTicket::FaultCount();
        {
            // as the client's application object hands out a click
            const YdWriteTicket::Handling handling(this, QEvent::MouseButtonRelease);
            const YdWriteTicket::Carry carried(ticket);
            write->write(m_camera);
            if (refused) {
                QCOMPARE(m_camera->GetLastErrorCode(), YdGatedDeviceControl::kRefusedCode);
                QVERIFY(!m_camera->GetLastErrorText().isEmpty());
            }
        }
        QCOMPARE(YdWriteTicket::FaultCount() - faults, change == QLatin1String("no ticket") ? 1 : 0);
        const QString operation = QString::fromLatin1(write->entry);
        if (refused)
            QVERIFY2(!Reached(operation), qPrintable(operation + QStringLiteral(" reached the camera")));
        else
            QVERIFY2(Reached(operation), qPrintable(operation + QStringLiteral(" did not reach the camera")));
    }

    // An action that loads a scheme through its work (a switch or a reload on a worker, which
    // carries a copy of the action's ticket) goes on with the scheme it loaded: its own write
    // after the load reaches the camera, as does work it starts after it. Other work the action
    // started before the load keeps the ticket it started with, and a load the action did not
    // make (the camera's inputs) after its own stops its writes.
    void actionGoesOnWithItsOwnLoad_data()
    {
        QTest::addColumn<QString>("writer"); // "the action", "work started before" or "work started after"
        QTest::addColumn<bool>("inputsAfter");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the action") << "the action" << false << false;
        QTest::newRow("work started after") << "work started after" << false << false;
        QTest::newRow("work started before") << "work started before" << false << true;
        QTest::newRow("the action, inputs switched after") << "the action" << true << true;
        QTest::newRow("work started after, inputs switched after") << "work started after" << true << true;
    }
    void actionGoesOnWithItsOwnLoad()
    {
        QFETCH(QString, writer);
        QFETCH(bool, inputsAfter);
        QFETCH(bool, refused);
        const QString key = m_camera->GetDeviceKey();
        const auto over = [this] {
            qint64 progress = 0;
            return m_camera->GetAsyncProgress(nullptr, nullptr, &progress) && progress >= 100;
        };
        QVERIFY(QXK_WAIT_FOR(over(), "the load of Bottle_Cap over", 30000));
        const YdWriteTicket::Handling handling(this, QEvent::MouseButtonRelease);
        const YdWriteTicket::Carry action(std::make_shared<YdWriteTicket>(nullptr, key));
        const std::shared_ptr<YdWriteTicket> before = YdWriteTicket::Held();
        const std::shared_ptr<YdWriteTicket> loading = YdWriteTicket::Held();
        // the load on a worker, which carries its copy of the action's ticket
        bool loaded = false;
        QString why;
        std::thread worker([&] {
            const YdWriteTicket::Carry carried(loading);
            loaded = m_camera->SwitchScheme("Count_Parts");
            why = m_camera->GetLastErrorText();
        });
        worker.join();
        QVERIFY2(loaded, qPrintable(why));
        QVERIFY(QXK_WAIT_FOR(over(), "the load of Count_Parts over", 30000));
        const std::shared_ptr<YdWriteTicket> after = YdWriteTicket::Held();
        if (inputsAfter)   // told on the camera's message thread
            std::thread([&key] { YdAnswerTarget::NoteSchemeLoad(key); }).join();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        std::shared_ptr<YdWriteTicket> ticket = YdWriteTicket::Current();
        if (writer == QLatin1String("work started before"))
            ticket = before;
        else if (writer == QLatin1String("work started after"))
            ticket = after;
        {
            const YdWriteTicket::Carry carried(ticket);
            m_camera->SetSchemeModified(false);
        }
        QCOMPARE(Reached(QStringLiteral("SetSchemeModified")), !refused);
    }
};

QTEST_GUILESS_MAIN(tst_GatedWrites)
#include "tst_GatedWrites.moc"
