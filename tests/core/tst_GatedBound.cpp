// Calls the client's thread makes to a camera are waited for within a bound: a camera that holds
// one fails it (and the calls after it, without making them) with the bound's reply, says so once,
// and answers again once it has come back. Calls of other threads are not cut short. Replies the
// camera gives on its own thread reach the caller as its own.

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "TestWait.h"
#include "YdBoundedCall.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");
QStringList g_told;

void Told(const QString& key) { g_told.append(key); }

bool Made(const QString& operation)
{
    for (const auto& call : YdSimWorld::Instance().CallLog(kSerial))
        if (call.operation == operation)
            return true;
    return false;
}

// One call of the client's thread; true when it succeeded. `untouched` says whether what it
// hands back still holds what the caller put there.
using Read = std::function<bool(IYdDeviceControl*, bool* untouched)>;

} // namespace

Q_DECLARE_METATYPE(Read)

class tst_GatedBound : public QObject
{
    Q_OBJECT
    IYdDeviceControl* m_camera = nullptr;

    static YdControlManager* Manager() { return YdControlManager::Instance(); }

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
        YdGatedDeviceControl::SetUnansweredTeller(&Told);
        YdBoundedCall::SetBoundMs(300);
    }
    void init()
    {
        YdSimWorld::Instance().Reset();
        YdSimWorld::Instance().SetTimeScale(0.05);
        QVERIFY(QXK_WAIT_FOR(LogIn(), "camera 1 logged in", 30000));
        QVERIFY(m_camera->SwitchScheme("Bottle_Cap"));
        QVERIFY(QXK_WAIT_FOR(m_camera->GetCurrentSchemeName() == QLatin1String("Bottle_Cap"), "Bottle_Cap loaded", 30000));
        g_told.clear();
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

    void heldCallIsBounded_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Read>("read");
        QTest::newRow("a map handed back") << QStringLiteral("GetModuleNameMap")
                                           << Read([](IYdDeviceControl* c, bool* untouched) {
                                                  QMap<QString, QStringList> map{{QStringLiteral("mine"), {}}};
                                                  const bool done = c->GetModuleNameMap(&map);
                                                  *untouched = map.size() == 1 && map.contains(QStringLiteral("mine"));
                                                  return done && map.size() > 1;
                                              });
        QTest::newRow("a returned text") << QStringLiteral("GetCurrentSchemeName")
                                         << Read([](IYdDeviceControl* c, bool* untouched) {
                                                *untouched = true;
                                                return c->GetCurrentSchemeName() == QLatin1String("Bottle_Cap");
                                            });
        QTest::newRow("a record and a feature's name") << QStringLiteral("GetIntValue")
                                                       << Read([](IYdDeviceControl* c, bool* untouched) {
                                                              IntValueInfo info;
                                                              info.nCurValue = -7;
                                                              const bool done = c->GetIntValue("OtScheduledTransTime",
                                                                                               &info, true);
                                                              *untouched = info.nCurValue == -7;
                                                              return done && info.nCurValue != -7;
                                                          });
        QTest::newRow("a load") << QStringLiteral("SwitchScheme")
                                << Read([](IYdDeviceControl* c, bool* untouched) {
                                       *untouched = true;
                                       return c->SwitchScheme("Bottle_Cap");
                                   });
    }
    // The camera holds the call: the client's thread is back within the bound, with the bound's
    // reply and the caller's values as they were; the next call is not made; the user is told once.
    // Released, the camera answers again, the same call whole.
    void heldCallIsBounded()
    {
        QFETCH(QString, operation);
        QFETCH(Read, read);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        {
            HeldCall held(operation);
            bool untouched = false;
            QVERIFY(!read(m_camera, &untouched));
            held.Back();
            QVERIFY2(!held.AnsweredLate(), "the client's thread waited for the held call until the guard released it");
            QVERIFY2(untouched, "a call the camera did not answer changed what the caller handed it");
            QCOMPARE(m_camera->GetLastErrorCode(), YdGatedDeviceControl::kNotAnsweredCode);
            QCOMPARE(m_camera->GetLastErrorText(), YdGatedDeviceControl::NotAnsweredText());
            QCOMPARE(held.Waiting(), 1);

            // Still held: the next call fails at once without reaching the camera, nothing told again.
            CAMERA_RUN_STATE state;
            QVERIFY(!m_camera->GetRunStatus(&state));
            QVERIFY2(!Made(QStringLiteral("GetRunStatus")), "a call was made while an earlier one was still held");
            QCOMPARE(m_camera->GetLastErrorCode(), YdGatedDeviceControl::kNotAnsweredCode);
            QCOMPARE(g_told, QStringList{kSerial});
        }
        // Released: once the held call has come back, calls answer again, whole.
        bool untouched = true;
        // (each row's success needs what the camera handed back)
        QVERIFY(QXK_WAIT_FOR(read(m_camera, &untouched), operation + " answered after the release", 20000));
        QCOMPARE(m_camera->GetLastErrorCode(), 0);
        QCOMPARE(g_told.size(), 1);
    }

    // What the camera answers on the thread that made the call reaches the caller as its reply.
    void refusalTextReachesTheCaller()
    {
        YdSimWorld::Instance().FailNext(kSerial, QStringLiteral("GetModuleNameMap"), 0x90006004u,
                                        QStringLiteral("no such thing"));
        QMap<QString, QStringList> map;
        QVERIFY(!m_camera->GetModuleNameMap(&map));
        QCOMPARE(m_camera->GetLastErrorCode(), int(0x90006004u));
        QCOMPARE(m_camera->GetLastErrorText(), QStringLiteral("no such thing"));
        QVERIFY(g_told.isEmpty());
        QVERIFY(m_camera->GetModuleNameMap(&map));
        QCOMPARE(m_camera->GetLastErrorCode(), 0);
    }

    // A worker's call is not cut short by the client thread's bound: it waits for the camera.
    void workerCallWaitsForTheCamera()
    {
        HeldCall held(QStringLiteral("GetModuleNameMap"));
        std::atomic<int> outcome{-1};
        IYdDeviceControl* camera = m_camera;
        std::thread worker([camera, &outcome] {
            QMap<QString, QStringList> map;
            outcome = camera->GetModuleNameMap(&map) && !map.isEmpty() ? 1 : 0;
        });
        QVERIFY(QXK_WAIT_FOR(held.Waiting() == 1, "the worker's call inside the hold", 10000));
        QTest::qWait(3 * YdBoundedCall::BoundMs());
        QCOMPARE(outcome.load(), -1);
        held.Release();
        worker.join();
        QCOMPARE(outcome.load(), 1);
        QVERIFY(g_told.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_GatedBound)
#include "tst_GatedBound.moc"
