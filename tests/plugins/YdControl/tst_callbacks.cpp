// Callbacks of a control object: the event thread, unregistering, calls from inside callbacks,
// destruction while a callback runs, the closed shell and the lost camera.

#include <future>
#include <memory>
#include <QtCore/QDirIterator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <atomic>
#include <mutex>

#include "SimFixture.h"
#include "TestWait.h"
#include "YdSimCamera.h"
#include "YdSimControl.h"
#include "YdSimFramePayload.h"
#include "YdSimSession.h"
#include "YdSimWorld.h"

namespace {

struct Probe
{
    std::mutex m;
    QStringList messages;
    QList<qint64> frames;
    QList<qint64> pictures;             // the frames that came with their picture
    QList<int> exceptions;
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    std::atomic<int> sleepMs{0};
    std::atomic<bool> hold{false};      // while set, a callback waits inside until released
    Qt::HANDLE thread = nullptr;
    IYdDeviceControl* control = nullptr;
    std::function<void()> inCallback;

    // Copies that share nothing with the lists the callbacks append to.
    QStringList Messages()
    {
        std::lock_guard<std::mutex> l(m);
        QStringList out;
        for (const QString& s : messages)
            out.append(QString(s.constData(), s.size()));
        return out;
    }
    QList<qint64> Frames()
    {
        std::lock_guard<std::mutex> l(m);
        QList<qint64> out;
        for (qint64 f : frames)
            out.append(f);
        return out;
    }
};

void Body(Probe* p)
{
    p->inside = true;
    p->finished = false;
    ++p->calls;
    {
        std::lock_guard<std::mutex> l(p->m);
        p->thread = QThread::currentThreadId();
    }
    while (p->hold)
        QThread::msleep(1);
    if (p->sleepMs > 0)
        QThread::msleep(ulong(p->sleepMs.load()));
    if (p->inCallback)
        p->inCallback();
    p->inside = false;
    p->finished = true;
}

void OnMessage(const char* text, int, void* user)
{
    auto* p = static_cast<Probe*>(user);
    {
        std::lock_guard<std::mutex> l(p->m);
        p->messages.append(QString::fromUtf8(text));
    }
    Body(p);
}

void OnResult(const FrameInfo* frame, const SOLUTION_RESULT*, const void* masks, void* user)
{
    auto* p = static_cast<Probe*>(user);
    {
        std::lock_guard<std::mutex> l(p->m);
        // the mask record is never null (count 0 without masks)
        p->frames.append(masks != nullptr ? frame->nFrameNo : -1);
        if (frame->pData != nullptr && frame->nDataLen > 0)
            p->pictures.append(frame->nFrameNo);
    }
    Body(p);
}

void OnException(int type, int index, void* user)
{
    auto* p = static_cast<Probe*>(user);
    {
        std::lock_guard<std::mutex> l(p->m);
        p->exceptions.append(type);
        p->exceptions.append(index);
    }
    Body(p);
}

std::shared_ptr<YdSimFramePayload> Frame(qint64 no)
{
    auto f = std::make_shared<YdSimFramePayload>();
    f->info.nFrameNo = no;
    f->data = QByteArray("jpeg");
    f->result.strSchemeName = QStringLiteral("Bottle_Cap");
    f->Finalize();
    return f;
}

void PostFrame(const QString& serial, qint64 no) { YdSimWorld::Instance().CameraBySerial(serial)->PostFrame(Frame(no)); }

}

class TstCallbacks : public QObject
{
    Q_OBJECT
private slots:
    void init() { SimFixture::ResetWorld(); }
    void switchMessagesOnEventThreadWhileAnotherThreadCalls();
    void unregisterWaitsForRunningCallback();
    void callsFromInsideCallbacksDoNotDeadlock();
    void destroyWaitsForActiveCallback();
    void destroyFromOwnCallback();
    void everyResultArrivesOnlyTheNewestPictureWaits();
    void lostCameraSendsOneException();
    void logoutStopsDelivery();
    void takeOverWhileFramesRun();
    void imageCallbackEndsBeforeUnregisterOrCancelReturns_data();
    void imageCallbackEndsBeforeUnregisterOrCancelReturns();
    void closedShellKeepsReplyBuffers();
};

void TstCallbacks::switchMessagesOnEventThreadWhileAnotherThreadCalls()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p;
    c->RegisterMessageCallback(&OnMessage, &p);
    // IO pattern "*10" switches to Count_Parts
    QVERIFY(c->SetSwitchConfig(
        R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"));
    std::atomic<bool> stop{false};
    std::atomic<int> workerCalls{0};
    auto worker = std::async(std::launch::async, [&] {
        while (!stop) {
            c->GetModuleInfo(10);
            c->GetCurrentSchemeName();
            ++workerCalls;
        }
    });
    // a check that fails returns: the other thread ends then too
    const std::shared_ptr<void> joined(nullptr, [&](void*) {
        stop = true;
        worker.wait();
    });
    // the switch comes while the other thread is calling, and its calls go on after it
    if (!QXK_WAIT_FOR(workerCalls > 0, "the other thread's first call", 10000))
        return;
    YdSimWorld::Instance().SetInputLevels("SIM0000001", 0x2);
    QTRY_COMPARE_WITH_TIMEOUT(p.Messages(), (QStringList{"DISwitch", "DISwitch_OK"}), 20000);
    const int callsBySwitch = workerCalls;
    if (!QXK_WAIT_FOR(workerCalls > callsBySwitch, "a call of the other thread after the switch", 10000))
        return;
    stop = true;
    worker.wait();
    {
        std::lock_guard<std::mutex> l(p.m);   // a later callback may still be writing it
        QVERIFY(p.thread != QThread::currentThreadId());
    }
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));

    // a failing switch keeps the scheme and says so
    YdSimWorld::Instance().SetSwitchOutcome("SIM0000001", 1);
    YdSimWorld::Instance().SetInputLevels("SIM0000001", 0x1);
    QTRY_COMPARE_WITH_TIMEOUT(p.Messages().size(), 4, 20000);
    QCOMPARE(p.Messages().last(), QStringLiteral("DISwitch_NG"));
    QCOMPARE(c->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));
    SimFixture::Close(c);
}

void TstCallbacks::unregisterWaitsForRunningCallback()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p;
    p.hold = true;
    c->RegisterResultCallback(&OnResult, &p);
    PostFrame("SIM0000001", 1);
    QTRY_VERIFY_WITH_TIMEOUT(p.inside, 5000);
    auto unregister = std::async(std::launch::async, [c] { c->RegisterResultCallback(nullptr, nullptr); });
    // it cannot return while the callback runs
    QCOMPARE(int(unregister.wait_for(std::chrono::milliseconds(50))), int(std::future_status::timeout));
    p.hold = false;
    unregister.wait();
    QVERIFY(p.finished);
    PostFrame("SIM0000001", 2);
    QTest::qWait(50);
    QCOMPARE(p.calls.load(), 1);
    SimFixture::Close(c);
}

void TstCallbacks::callsFromInsideCallbacksDoNotDeadlock()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p, replacement;
    std::atomic<int> ok{0};
    p.inCallback = [&] {
        c->StopRun();
        if (c->GetModuleInfo(10).nModuleID == 10)
            ++ok;
        IntValueInfo v;
        if (c->GetIntValue("LineBackTime", &v))
            ++ok;
        // re-registration from inside returns at once
        c->RegisterMessageCallback(&OnMessage, &replacement);
        ++ok;
    };
    c->RegisterMessageCallback(&OnMessage, &p);
    YdSimWorld::Instance().CameraBySerial("SIM0000001")->PostMessage("TestImageEnd_OK");
    QTRY_COMPARE_WITH_TIMEOUT(ok.load(), 3, 5000);
    YdSimWorld::Instance().CameraBySerial("SIM0000001")->PostMessage("TestImageEnd_OK");
    QTRY_COMPARE_WITH_TIMEOUT(replacement.calls.load(), 1, 5000);
    QCOMPARE(p.calls.load(), 1);
    SimFixture::Close(c);
}

void TstCallbacks::destroyWaitsForActiveCallback()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p;
    p.hold = true;
    c->RegisterResultCallback(&OnResult, &p);
    PostFrame("SIM0000001", 7);
    QTRY_VERIFY_WITH_TIMEOUT(p.inside, 5000);
    auto destroy = std::async(std::launch::async, [c] { SimFixture::Close(c); });
    QCOMPARE(int(destroy.wait_for(std::chrono::milliseconds(50))), int(std::future_status::timeout));
    p.hold = false;
    destroy.wait();
    QVERIFY(p.finished);
    // the closed shell: index still answers, everything else fails
    QCOMPARE(c->GetDeviceIndex(), 1);
    QCOMPARE(c->GetDeviceKey(), QString());
    QCOMPARE(SimFixture::Code(c), 0x90006002u);
    IntValueInfo v;
    QVERIFY(!c->GetIntValue("LineBackTime", &v));
    QCOMPARE(SimFixture::Code(c), 0x90006002u);
    qint64 total = 0, current = 0;
    QVERIFY(!c->GetFileAccessProgress(&total, &current));
    PostFrame("SIM0000001", 8);
    QTest::qWait(30);
    QCOMPARE(p.calls.load(), 1);
    SimFixture::Close(c);   // twice: harmless
}

void TstCallbacks::destroyFromOwnCallback()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p;
    std::atomic<bool> returned{false};
    p.inCallback = [&] {
        SimFixture::Close(c);
        returned = true;
    };
    c->RegisterMessageCallback(&OnMessage, &p);
    YdSimWorld::Instance().CameraBySerial("SIM0000001")->PostMessage("TestImageEnd_OK");
    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(p.finished.load(), 5000);
    QVERIFY(c->GetCurrentSchemeName().isEmpty());
    QCOMPARE(SimFixture::Code(c), 0x90006002u);
}

// A callback still busy when frames keep coming: each result reaches it, in order, while the
// pictures collapse into the newest; messages all arrive. More results than the bound waiting
// (a callback slower than the frame rate for that long) lose the oldest of them, counted.
void TstCallbacks::everyResultArrivesOnlyTheNewestPictureWaits()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p;
    p.hold = true;
    c->RegisterResultCallback(&OnResult, &p);
    c->RegisterMessageCallback(&OnMessage, &p);
    const YdSimEventDispatcher& dispatcher = static_cast<YdSimControl*>(c)->Session()->dispatcher;
    auto cam = YdSimWorld::Instance().CameraBySerial("SIM0000001");
    PostFrame("SIM0000001", 1);
    QTRY_VERIFY_WITH_TIMEOUT(p.inside, 5000);
    for (int i = 2; i <= 6; ++i)
        PostFrame("SIM0000001", i);
    cam->PostMessage("TestImageEnd_OK");
    cam->PostMessage("DISwitch");
    p.hold = false;
    QTRY_COMPARE_WITH_TIMEOUT(p.Messages().size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(p.Frames(), (QList<qint64>{1, 2, 3, 4, 5, 6}), 5000);
    QCOMPARE(p.Messages(), (QStringList{"TestImageEnd_OK", "DISwitch"}));
    {
        std::lock_guard<std::mutex> l(p.m);
        QCOMPARE(p.pictures, (QList<qint64>{1, 6}));
        p.frames.clear();
        p.pictures.clear();
    }
    QCOMPARE(dispatcher.DroppedFrames(), quint64(4));
    QCOMPARE(dispatcher.DroppedResults(), quint64(0));

    // the bound: one result in the callback, then ten more than may wait
    const int bound = YdSimEventDispatcher::kMaxWaitingResults;
    p.hold = true;
    PostFrame("SIM0000001", 100);
    QTRY_VERIFY_WITH_TIMEOUT(p.inside, 5000);
    for (int i = 1; i <= bound + 10; ++i)
        PostFrame("SIM0000001", 100 + i);
    p.hold = false;
    QList<qint64> expected{100};
    for (int i = 11; i <= bound + 10; ++i)
        expected.append(100 + i);
    QTRY_COMPARE_WITH_TIMEOUT(p.Frames(), expected, 10000);
    QCOMPARE(dispatcher.DroppedResults(), quint64(10));
    std::lock_guard<std::mutex> l(p.m);
    QCOMPARE(p.pictures, (QList<qint64>{100, 100 + bound + 10}));
    SimFixture::Close(c);
}

void TstCallbacks::lostCameraSendsOneException()
{
    IYdDeviceControl* c = SimFixture::Open(2);
    IYdDeviceControl* edit = SimFixture::Open(2, QString());
    Probe p;
    c->RegisterExceptionCallback(&OnException, &p);
    YdSimWorld::Instance().Disconnect("SIM0000002");
    YdSimWorld::Instance().Disconnect("SIM0000002");
    QTRY_COMPARE_WITH_TIMEOUT(p.calls.load(), 1, 5000);
    QTest::qWait(30);
    QCOMPARE(p.calls.load(), 1);
    {
        std::lock_guard<std::mutex> l(p.m);
        QCOMPARE(p.exceptions, (QList<int>{0x8001, 2}));
    }
    QCOMPARE(c->GetCurrentSchemeName(), QString());
    QCOMPARE(SimFixture::Code(c), 0x90006003u);
    QCOMPARE(c->GetDeviceKey(), QStringLiteral("SIM0000002"));
    auto* disc = qobject_cast<IYdDeviceDiscovery*>(SimFixture::Root());
    QEB_STRUCT_DEVICE_INFO r;
    QVERIFY(!disc->GetDeviceRecord(2, &r));
    // back online: the old session stays dead, a new login works
    YdSimWorld::Instance().Reconnect("SIM0000002");
    QVERIFY(disc->GetDeviceRecord(2, &r));
    QCOMPARE(c->GetCurrentSchemeName(), QString());
    QCOMPARE(SimFixture::Code(c), 0x90006003u);
    IYdDeviceControl* again = SimFixture::Open(2);
    QVERIFY(again);
    QCOMPARE(again->GetCurrentSchemeName(), QStringLiteral("Count_Parts"));
    for (IYdDeviceControl* x : {c, edit, again})
        SimFixture::Close(x);
}

void TstCallbacks::logoutStopsDelivery()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe p;
    c->RegisterResultCallback(&OnResult, &p);
    PostFrame("SIM0000001", 1);
    QTRY_COMPARE_WITH_TIMEOUT(p.calls.load(), 1, 5000);
    QVERIFY(c->Logout());
    PostFrame("SIM0000001", 2);
    QTest::qWait(30);
    QCOMPARE(p.calls.load(), 1);
    // registrations are kept: a new login delivers again
    QVERIFY(SimFixture::LoginAs(c, "Admin"));
    PostFrame("SIM0000001", 3);
    QTRY_COMPARE_WITH_TIMEOUT(p.calls.load(), 2, 5000);
    SimFixture::Close(c);
}

// The run page and a monitor cell take a camera's result slot over from each other while frames
// keep coming faster than either callback finishes: the take-over waits for the call running at
// that moment only.
void TstCallbacks::takeOverWhileFramesRun()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    Probe first, second;
    first.sleepMs = 20;
    second.sleepMs = 20;
    c->RegisterResultCallback(&OnResult, &first);
    std::atomic<bool> stop{false};
    auto feeder = std::async(std::launch::async, [&] {
        for (qint64 no = 1; !stop; ++no) {
            PostFrame("SIM0000001", no);
            QThread::msleep(1);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(first.calls.load() >= 2, 5000);
    auto takeOver = std::async(std::launch::async, [&] { c->RegisterResultCallback(&OnResult, &second); });
    const bool returned = takeOver.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const int firstCalls = first.calls.load();
    QVERIFY(!first.inside);
    QTRY_VERIFY_WITH_TIMEOUT(second.calls.load() >= 2, 5000);
    stop = true;
    feeder.wait();
    QVERIFY2(returned, "re-registration blocked while frames kept coming");
    QCOMPARE(first.calls.load(), firstCalls);
    SimFixture::Close(c);
}

namespace {
std::atomic<bool> g_imageHold{false};
std::atomic<bool> g_imageInside{false};
std::atomic<int> g_imageCalls{0};
void OnHeldImage(const QString*, QImage*, const SOLUTION_RESULT*, int)
{
    ++g_imageCalls;
    g_imageInside = true;
    while (g_imageHold)
        QThread::msleep(1);
    g_imageInside = false;
}
}

// A window that unregisters its image callback before it goes is not called afterwards, and a
// cancelled saving leaves nothing more in the folder: both wait for the picture being handed to
// the callback at that moment.
void TstCallbacks::imageCallbackEndsBeforeUnregisterOrCancelReturns_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("unregister the callback") << false;
    QTest::newRow("cancel the saving") << true;
}

void TstCallbacks::imageCallbackEndsBeforeUnregisterOrCancelReturns()
{
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    YdControlPluginInterface* plugin = SimFixture::Plugin();
    plugin->SetSaveImagePath(dir.path());
    g_imageHold = true;
    g_imageCalls = 0;
    plugin->RegisterImageCallback(&OnHeldImage, nullptr);
    IYdDeviceControl* c = SimFixture::Open(1);
    QVERIFY(c->CheckSavePath());
    QVERIFY(c->RunOnce());
    QTRY_VERIFY_WITH_TIMEOUT(g_imageInside.load(), 5000);
    auto call = std::async(std::launch::async, [plugin, cancel] {
        if (cancel)
            plugin->StopSaveImage(1, false);
        else
            plugin->RegisterImageCallback(nullptr, nullptr);
    });
    const bool early = call.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    g_imageHold = false;
    call.wait();
    QVERIFY2(!early, "returned while the image callback still ran");
    QVERIFY(!g_imageInside);
    if (cancel) {
        // the picture (the raw frame: the callback wrote none) is complete and counted
        qint64 written = 0, queued = 0;
        QVERIFY(plugin->GetSaveImageProgress(1, &written, &queued));
        QCOMPARE(written, qint64(1));
        QCOMPARE(queued, qint64(1));
        QVERIFY(!plugin->IsSavingImage(1));
        QDirIterator it(dir.path(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        QVERIFY(!QImage(it.next()).isNull());
        plugin->RegisterImageCallback(nullptr, nullptr);
    } else {
        plugin->StopSaveImage(1, false);
    }
    SimFixture::Close(c);
    QCOMPARE(g_imageCalls.load(), 1);
}

// A page worker may still read a reply it was handed while another thread logs the camera out.
void TstCallbacks::closedShellKeepsReplyBuffers()
{
    IYdDeviceControl* c = SimFixture::Open(1);
    char* text = nullptr;
    quint32 len = 0;
    QVERIFY(c->GetSchemeList(&text, &len));
    const QByteArray copy(text, int(len));
    QVERIFY(copy.contains("Bottle_Cap"));
    SimFixture::Close(c);
    // memory freed now would be handed out again here
    QVector<QByteArray> reuse;
    for (int i = 0; i < 16; ++i)
        reuse.append(QByteArray(int(len), 'x'));
    QCOMPARE(QByteArray(text, int(len)), copy);
    QCOMPARE(text[len], '\0');
}

QTEST_GUILESS_MAIN(TstCallbacks)
#include "tst_callbacks.moc"
