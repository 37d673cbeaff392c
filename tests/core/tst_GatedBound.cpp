// Calls the client's thread makes to a camera run on the camera's own thread and are waited for
// until the camera answers, with the thread's events running meanwhile: a held call gives the
// caller the camera's own answer once released. A read made by a handler inside that wait is not
// made (it fails at once); a write is queued behind the held call and made in its turn, up to a
// cap on nested waits, past which it is refused and told. A camera's object lives while a call is
// in it. The client's end lets the waits go and bounds what it still asks. Calls of other threads
// run in place. Replies the camera gives on its own thread reach the caller as its own.

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "TestWait.h"
#include "YdBoundedCall.h"
#include "YdCameraWait.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdSimControl.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWorkerStop.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");
const QString kOther = QStringLiteral("SIM0000002");
QStringList g_notMade;

void TellNotMade(const QString& key, const QString& call) { g_notMade.append(key + QLatin1Char(' ') + call); }

QStringList Made(const QString& serial = kSerial)
{
    QStringList made;
    for (const auto& call : YdSimWorld::Instance().CallLog(serial))
        made << call.operation;
    return made;
}

// The SetIntValue calls of the call log, as "value" each, in order.
QStringList IntWrites()
{
    QStringList values;
    for (const auto& call : YdSimWorld::Instance().CallLog(kSerial))
        if (call.operation == QLatin1String("SetIntValue"))
            values << call.arguments.section(QLatin1Char(','), 1).trimmed();
    return values;
}

// One call of the client's thread; true when it succeeded with what the camera holds.
using Read = std::function<bool(IYdDeviceControl*)>;

// Runs `step` from the client thread's events every few milliseconds until it says it is done:
// what a handler does while the thread waits inside a call.
class Ticker
{
public:
    explicit Ticker(std::function<bool()> step) : m_step(std::move(step))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_step())
                m_timer.stop();
        });
        m_timer.start();
    }
    bool Done() const { return !m_timer.isActive(); }

private:
    std::function<bool()> m_step;
    QTimer m_timer;
};

} // namespace

Q_DECLARE_METATYPE(Read)

class tst_GatedBound : public QObject
{
    Q_OBJECT
    IYdDeviceControl* m_camera = nullptr;

    static YdControlManager* Manager() { return YdControlManager::Instance(); }

    static IYdDeviceControl* LogIn(int index)
    {
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(index);
        IYdDeviceControl* camera = Manager()->CreateDevice(&record, false);
        if (camera == nullptr)
            return nullptr;
        char user[16] = "Admin";
        if (!camera->Login(user, "admin123", false))
            return nullptr;
        Manager()->ConfirmSession(index);
        return camera;
    }

private slots:
    void initTestCase()
    {
        if (Manager()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        YdUtilInteface::SetCurrentCameraIndex(1);
        YdUtilInteface::SetMultiCameraMode(0);
        YdGatedDeviceControl::SetNotMadeTeller(&TellNotMade);
    }
    void init()
    {
        YdSimWorld::Instance().Reset();
        YdSimWorld::Instance().SetTimeScale(0.05);
        QVERIFY(QXK_WAIT_FOR((m_camera = LogIn(1)) != nullptr, "camera 1 logged in", 30000));
        QVERIFY(m_camera->SwitchScheme("Bottle_Cap"));
        QVERIFY(QXK_WAIT_FOR(m_camera->GetCurrentSchemeName() == QLatin1String("Bottle_Cap"), "Bottle_Cap loaded", 30000));
        YdSimWorld::Instance().ClearCallLog(kSerial);
        g_notMade.clear();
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

    void heldCallTakesTheCamerasAnswer_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Read>("read");
        QTest::newRow("a map handed back") << QStringLiteral("GetModuleNameMap") << Read([](IYdDeviceControl* c) {
            QMap<QString, QStringList> map{{QStringLiteral("mine"), {}}};
            return c->GetModuleNameMap(&map) && map.size() > 1 && !map.contains(QStringLiteral("mine"));
        });
        QTest::newRow("a returned text") << QStringLiteral("GetCurrentSchemeName") << Read([](IYdDeviceControl* c) {
            return c->GetCurrentSchemeName() == QLatin1String("Bottle_Cap");
        });
        QTest::newRow("a record and a feature's name") << QStringLiteral("GetIntValue") << Read([](IYdDeviceControl* c) {
            IntValueInfo info;
            info.nCurValue = -7;
            return c->GetIntValue("OtScheduledTransTime", &info, true) && info.nCurValue != -7;
        });
        QTest::newRow("a load") << QStringLiteral("SwitchScheme")
                                << Read([](IYdDeviceControl* c) { return c->SwitchScheme("Bottle_Cap"); });
    }
    // The camera holds the call: the client's thread waits in an event loop of its own (its
    // handlers run), and once the camera answers the caller has the camera's answer, whole.
    void heldCallTakesTheCamerasAnswer()
    {
        QFETCH(QString, operation);
        QFETCH(Read, read);
        HeldCall held(operation);
        bool sawTheWait = false;
        Ticker releaser([&] {
            if (YdCameraWait::Depth() != 1 || held.Waiting() != 1)
                return false;
            sawTheWait = YdCameraWait::Waits(kSerial);
            held.Release();
            return true;
        });
        QVERIFY2(read(m_camera), "the caller did not get the camera's answer after the release");
        held.Back();
        QVERIFY2(!held.AnsweredLate(), "the call was let go only by the test's guard");
        QVERIFY2(sawTheWait, "the client's thread did not run its events while it waited for the camera");
        QCOMPARE(m_camera->GetLastErrorCode(), 0);
        QCOMPARE(YdCameraWait::Depth(), 0);
    }

    // A handler inside the wait reads the same camera: not made, failed at once with the gate's
    // reply, the camera never asked; another camera is read as usual. After the release the
    // camera is read again.
    void readInsideAWaitIsNotMade()
    {
        IYdDeviceControl* other = LogIn(2);
        QVERIFY(other != nullptr);
        YdSimWorld::Instance().ClearCallLog(kOther);
        HeldCall held(QStringLiteral("GetModuleNameMap@") + kSerial);
        int reads = 0;
        bool otherAnswered = false;
        Ticker reader([&] {
            if (YdCameraWait::Depth() != 1)
                return false;
            CAMERA_RUN_STATE state;
            if (m_camera->GetRunStatus(&state) || m_camera->GetLastErrorCode() != YdGatedDeviceControl::kNotAnsweredCode)
                return true;
            otherAnswered = other->GetRunStatus(&state);
            if (++reads < 3)
                return false;
            held.Release();
            return true;
        });
        QMap<QString, QStringList> map;
        QVERIFY(m_camera->GetModuleNameMap(&map));
        QCOMPARE(reads, 3);
        QVERIFY2(!Made().contains(QStringLiteral("GetRunStatus")), "a read was made behind the held call");
        QVERIFY2(otherAnswered && Made(kOther).contains(QStringLiteral("GetRunStatus")),
                 "another camera's read inside the wait was not made");
        CAMERA_RUN_STATE state;
        QVERIFY(m_camera->GetRunStatus(&state));
        QVERIFY(g_notMade.isEmpty());
    }

    // Handlers inside the wait write to the held camera: each write is queued behind the held
    // call and made in its turn, in order; past the cap of nested waits the next write is not
    // made, and said (which write, of which camera).
    void writesInsideAWaitAreMadeInOrder_data()
    {
        QTest::addColumn<int>("writes");
        QTest::addColumn<bool>("pastTheCap");
        QTest::newRow("one write") << 1 << false;
        QTest::newRow("writes up to the cap") << YdBoundedCall::kMaxDepth - 1 << false;
        QTest::newRow("a write past the cap") << YdBoundedCall::kMaxDepth << true;
    }
    void writesInsideAWaitAreMadeInOrder()
    {
        QFETCH(int, writes);
        QFETCH(bool, pastTheCap);
        HeldCall held(QStringLiteral("SetBoolValue"));
        std::vector<int> outcomes(size_t(writes), -1);
        std::vector<int> codes(size_t(writes), 0);
        // Write k runs in a handler inside the wait of write k - 1 (the held call's for the first):
        // a timer set before each write fires inside its wait. The last one lets the camera go,
        // before it writes (it would wait for good) or, refused at once past the cap, after.
        std::function<void(int)> write = [&](int k) {
            const bool last = k + 1 == writes;
            if (last && !pastTheCap)
                held.Release();
            else if (!last)
                QTimer::singleShot(5, [&write, k] { write(k + 1); });
            outcomes[size_t(k)] = m_camera->SetIntValue("OtScheduledTransTime", 100 + 10 * k) ? 1 : 0;
            codes[size_t(k)] = m_camera->GetLastErrorCode();
            if (last && pastTheCap)
                held.Release();
        };
        QTimer::singleShot(5, [&write] { write(0); });
        QVERIFY(m_camera->SetBoolValue("OtScheduledTransEnable", true));
        QVERIFY(QXK_WAIT_FOR(outcomes.back() != -1, "the writes made inside the wait", 10000));
        QStringList expected;
        for (int k = 0; k < writes; ++k)
            expected << QString::number(100 + 10 * k);
        if (pastTheCap) {
            // The cap counts the waits on the stack: the held call's and kMaxDepth - 1 writes'.
            QCOMPARE(outcomes.back(), 0);
            QCOMPARE(codes.back(), YdGatedDeviceControl::kNotAnsweredCode);
            QCOMPARE(g_notMade, QStringList{kSerial + QStringLiteral(" SetIntValue OtScheduledTransTime")});
            expected.removeLast();
            outcomes.pop_back();
        } else {
            QVERIFY(g_notMade.isEmpty());
        }
        QVERIFY2(std::all_of(outcomes.begin(), outcomes.end(), [](int made) { return made == 1; }),
                 "a write inside the wait was not made");
        QCOMPARE(IntWrites(), expected);
        const QStringList made = Made();
        QVERIFY2(made.indexOf(QStringLiteral("SetBoolValue")) >= 0
                     && made.indexOf(QStringLiteral("SetBoolValue")) < made.indexOf(QStringLiteral("SetIntValue")),
                 "a write queued behind the held one reached the camera first");
        bool enabled = false;
        QVERIFY(m_camera->GetBoolValue("OtScheduledTransEnable", &enabled, true));
        QVERIFY(enabled);
        IntValueInfo last;
        QVERIFY(m_camera->GetIntValue("OtScheduledTransTime", &last, true));
        QCOMPARE(int(last.nCurValue), 100 + 10 * (int(outcomes.size()) - 1));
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
        QVERIFY(m_camera->GetModuleNameMap(&map));
        QCOMPARE(m_camera->GetLastErrorCode(), 0);
    }

    // A worker's call runs in place and waits for the camera, the client's thread free meanwhile.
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
        QCOMPARE(YdCameraWait::Depth(), 0);
        QCOMPARE(outcome.load(), -1);
        held.Release();
        worker.join();
        QCOMPARE(outcome.load(), 1);
    }

    // The camera logs out while a call is in its object (a worker's, or one the client's thread
    // let go): the object stays open until the call has come back, then goes; the wrapper
    // refuses calls from the logout on.
    void objectLivesUntilItsCallComesBack_data()
    {
        QTest::addColumn<bool>("clientThread");
        QTest::newRow("a worker's call") << false;
        QTest::newRow("a call the client's thread let go") << true;
    }
    void objectLivesUntilItsCallComesBack()
    {
        QFETCH(bool, clientThread);
        auto* gated = static_cast<YdGatedDeviceControl*>(m_camera);
        auto* inner = dynamic_cast<YdSimControl*>(gated->Inner());
        QVERIFY(inner != nullptr);
        HeldCall held(QStringLiteral("GetModuleNameMap"));
        std::atomic<int> outcome{-1};
        std::thread worker;
        if (clientThread) {
            Ticker logout([&] {
                if (YdCameraWait::Depth() != 1)
                    return false;
                YdCameraWait::LetGo(kSerial);
                return true;
            });
            QMap<QString, QStringList> map;
            outcome = m_camera->GetModuleNameMap(&map) ? 1 : 0;
            QCOMPARE(outcome.load(), 0);
            QCOMPARE(m_camera->GetLastErrorCode(), YdGatedDeviceControl::kNotAnsweredCode);
        } else {
            worker = std::thread([gated, &outcome] {
                QMap<QString, QStringList> map;
                outcome = gated->GetModuleNameMap(&map) ? 1 : 0;
            });
        }
        QVERIFY(QXK_WAIT_FOR(held.Waiting() == 1 && gated->InCall(), "the call inside the hold", 10000));
        Manager()->RemoveDevice(1);
        QVERIFY2(!inner->IsClosed(), "the camera's object was destroyed under its running call");
        QMap<QString, QStringList> map;
        QVERIFY(!gated->GetModuleNameMap(&map));
        QCOMPARE(gated->GetLastErrorCode(), YdGatedDeviceControl::kGoneCode);
        QCOMPARE(gated->GetDeviceKey(), kSerial);
        QCOMPARE(gated->GetDeviceIndex(), 1);
        held.Release();
        if (worker.joinable())
            worker.join();
        QVERIFY(QXK_WAIT_FOR(inner->IsClosed(), "the object destroyed once its call came back", 10000));
        if (!clientThread)
            QCOMPARE(outcome.load(), 1);
        m_camera = nullptr;
    }

    // Last: the end cannot be undone in this process. A wait under way when the end begins is
    // let go at once (its call runs on); a further call to that camera is not made, one to an
    // answering camera is made and waited for without events, within the end's time.
    void endLetsTheWaitsGo()
    {
        IYdDeviceControl* other = LogIn(2);
        QVERIFY(other != nullptr);
        HeldCall held(QStringLiteral("GetModuleNameMap@") + kSerial);
        bool answeredInside = false;
        Ticker stop([&] {
            if (YdCameraWait::Depth() != 1)
                return false;
            YdWorkerStop::BeginEnd();
            YdCameraWait::Wake();
            return true;
        });
        QElapsedTimer clock;
        clock.start();
        QMap<QString, QStringList> map;
        QVERIFY(!m_camera->GetModuleNameMap(&map));
        QCOMPARE(m_camera->GetLastErrorCode(), YdGatedDeviceControl::kNotAnsweredCode);
        QCOMPARE(YdCameraWait::Depth(), 0);
        QCOMPARE(YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("GetModuleNameMap")), 1);
        CAMERA_RUN_STATE state;
        QVERIFY(!m_camera->GetRunStatus(&state));
        QVERIFY(!Made().contains(QStringLiteral("GetRunStatus")));
        // No event runs in the end's waits: a timer due meanwhile stays due.
        QTimer::singleShot(0, [&answeredInside] { answeredInside = true; });
        QVERIFY(other->GetRunStatus(&state));
        QVERIFY(!answeredInside);
        QVERIFY(clock.elapsed() < YdWorkerStop::kWaitLimitMs);
        held.Release();
    }
};

QTEST_GUILESS_MAIN(tst_GatedBound)
#include "tst_GatedBound.moc"
