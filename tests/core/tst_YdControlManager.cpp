/*
 * Checks the camera-object manager singleton against a fixture plug-in: loading only a library
 * that declares the right interface id, the rule that maps negative indexes to the current camera,
 * create-or-return-existing, list order, removal, lookups during the plug-in's destroy call,
 * concurrent creation and final teardown. Every test makes objects through create(), which builds
 * a record with the fixture and hands it to CreateDevice. init resets the current camera and
 * multi-camera mode, and cleanup resets the fixture and removes all objects once a plug-in is
 * loaded. Counters the fixture keeps, read by name, show what the plug-in was asked to do.
 * loadingByInterfaceId must run first and destroyInstanceDeletesLeftovers last.
 */
#include <QtTest>

#include <future>
#include <thread>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdUtilInteface.h"
#include "fixtures/FixtureAccess.h"

namespace {

// Runs inside the plug-in's destroy call: looks the cameras up from another thread, as a camera
// callback does while the plug-in waits for it to return.
struct DestroyProbe
{
    // Set only when the worker's lookup came back within five seconds; seen is filled only in that
    // case.
    bool answered = false;
    QList<int> seen;
};

// Has the hook's shape, an untyped user pointer, so the fixture can call it from inside the
// plug-in's destroy; the lookup runs on a fresh thread so a lookup that blocks shows up as a
// timeout instead of hanging the test.
void probeFromOtherThread(void* user)
{
    auto* probe = static_cast<DestroyProbe*>(user);
    // A packaged task gives a future, which is the only way here to wait for the lookup with a
    // time limit.
    std::packaged_task<QList<int>()> task([] { return YdControlManager::Instance()->GetDeviceIndexList(); });
    std::future<QList<int>> result = task.get_future();
    std::thread worker(std::move(task));
    probe->answered = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A deadlocked lookup would keep the worker forever; the test fails and the process ends.
    if (!probe->answered) {
        // Joining a blocked thread would hang, and destroying a still-joinable std::thread calls
        // std::terminate, so the thread is detached.
        worker.detach();
        return;
    }
    // Joined before get() so the thread has ended when the probe function returns to the plug-in.
    worker.join();
    probe->seen = result.get();
}

} // namespace

class tst_YdControlManager : public QObject
{
    Q_OBJECT

private:
    // Returns null after destroyInstanceDeletesLeftovers, which is why cleanup checks it before
    // use.
    YdControlManager* manager() { return YdControlManager::Instance(); }
    IYdDeviceControl* create(int index)
    {
        const QEB_STRUCT_DEVICE_INFO record = Fixture::Record(index);
        // The record lives on this stack frame and is passed by address.
        return manager()->CreateDevice(&record);
    }

private slots:
    void init()
    {
        // The current camera and the multi-camera mode are global settings, and several tests
        // change them; resetting here keeps one test's values out of the next.
        YdUtilInteface::SetCurrentCameraIndex(-1);
        YdUtilInteface::SetMultiCameraMode(0);
    }
    void cleanup()
    {
        // Before the good plug-in is loaded, and after the singleton is destroyed, there is
        // nothing to reset or remove.
        if (manager() != nullptr && manager()->GetPlugin() != nullptr) {
            Fixture::Reset();
            Fixture::RemoveAll();
        }
    }

    // The plug-in pointer sticks once set, so the refused files come before the good one.
    void loadingByInterfaceId_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<bool>("loaded");
        // Two refused rows first: once a plug-in pointer is set, a later refused name could not
        // show a null plug-in.
        QTest::newRow("missing file") << "fixtures/NoSuchPlugin" << false;
        QTest::newRow("declares another interface id") << "fixtures/CoreFixtureWrongIid" << false;
        QTest::newRow("fixture plug-in") << "fixtures/CoreFixtureControl" << true;
    }
    void loadingByInterfaceId()
    {
        QFETCH(QString, baseName);
        QFETCH(bool, loaded);
        QVERIFY(manager() != nullptr);
        manager()->SetPluginBaseName(baseName);
        QCOMPARE(manager()->GetPlugin() != nullptr, loaded);
        // The id is checked in the metadata: a foreign library is never even loaded.
        QVERIFY(qEnvironmentVariableIsEmpty("QXK_WRONG_IID_FIXTURE_LOADED"));
        if (!loaded) {
            // Without a plug-in nothing is created, and nothing is loaded as a side effect.
            QVERIFY(create(1) == nullptr);
            QVERIFY(manager()->GetDeviceIndexList().isEmpty());
        } else {
            QVERIFY(create(1) != nullptr);
            // Loading again changes nothing.
            YdControlPluginInterface* plugin = manager()->GetPlugin();
            // A second LoadPlugin after success must keep the same plug-in object.
            manager()->LoadPlugin();
            QCOMPARE(manager()->GetPlugin(), plugin);
        }
    }

    void currentCameraRule_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("multi");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected"); // index of the object found, -1 for none
        // Example: current camera 2 and single-camera mode, so requesting -1 yields the object of
        // camera 2.
        QTest::newRow("nobody logged in") << -1 << 0 << -1 << -1;
        QTest::newRow("-1 is the current camera") << 2 << 0 << -1 << 2;
        QTest::newRow("any negative is the current camera") << 1 << 0 << -7 << 1;
        // Same current camera, but multi-camera mode stops -1 from standing for it, so nothing is
        // found.
        QTest::newRow("multi-camera mode hides the current camera") << 2 << 1 << -1 << -1;
        QTest::newRow("explicit index in multi-camera mode") << 2 << 1 << 1 << 1;
        QTest::newRow("explicit index") << 2 << 0 << 1 << 1;
        QTest::newRow("index without an object") << 2 << 0 << 5 << -1;
        // Camera 5 is current but only cameras 1 and 2 have objects, so the lookup yields none.
        QTest::newRow("current camera without an object") << 5 << 0 << -1 << -1;
    }
    void currentCameraRule()
    {
        QFETCH(int, current);
        QFETCH(int, multi);
        QFETCH(int, requested);
        QFETCH(int, expected);
        IYdDeviceControl* one = create(1);
        IYdDeviceControl* two = create(2);
        // cleanup removed all objects, so both are made fresh for every row.
        QVERIFY(one && two);
        YdUtilInteface::SetCurrentCameraIndex(current);
        YdUtilInteface::SetMultiCameraMode(multi);
        IYdDeviceControl* found = manager()->GetDevice(requested);
        // Reduces the found object to its index so a null result and a wrong object both show as a
        // different number.
        QCOMPARE(found == nullptr ? -1 : found->GetDeviceIndex(), expected);
    }

    void createReturnsExisting()
    {
        // Baselines taken first so the checks count only what this test adds.
        const int created = Fixture::Count("CreatedCount");
        const int inits = Fixture::Count("InitCount");
        IYdDeviceControl* first = create(3);
        QVERIFY(first != nullptr);
        // Same pointer back, and the counters show the plug-in created and initialised only once.
        QCOMPARE(create(3), first);
        QCOMPARE(Fixture::Count("CreatedCount"), created + 1);
        QCOMPARE(Fixture::Count("InitCount"), inits + 1);
        QCOMPARE(manager()->GetDeviceIndexList(), QList<int>{3});
    }

    void createFailures()
    {
        QVERIFY(manager()->CreateDevice(nullptr) == nullptr);
        // The plug-in refusing a camera leaves nothing behind.
        QMetaObject::invokeMethod(Fixture::Root(), "RefuseIndex", Qt::DirectConnection, Q_ARG(int, 8));
        QVERIFY(create(8) == nullptr);
        QVERIFY(manager()->GetDeviceIndexList().isEmpty());
        // A negative index in a record is never taken for the current camera.
        IYdDeviceControl* current = create(4);
        YdUtilInteface::SetCurrentCameraIndex(4);
        // Camera 4 is current, yet a record with index -3 must not resolve to camera 4's object.
        IYdDeviceControl* negative = create(-3);
        QVERIFY(negative != current);
    }

    void listOrderAndRemoval()
    {
        for (int index : {5, 3, 9})
            QVERIFY(create(index));
        // The list keeps creation order, not sorted order.
        QCOMPARE(manager()->GetDeviceIndexList(), (QList<int>{5, 3, 9}));
        const int destroyed = Fixture::Count("DestroyedCount");
        YdUtilInteface::SetCurrentCameraIndex(3);
        // With camera 3 current, removing -1 must not remove camera 3; 42 has no object, and a
        // null object is ignored, so the list stays unchanged.
        manager()->RemoveDevice(-1); // not mapped to the current camera
        manager()->RemoveDevice(42);
        manager()->RemoveDeviceObject(nullptr);
        QCOMPARE(manager()->GetDeviceIndexList(), (QList<int>{5, 3, 9}));
        manager()->RemoveDevice(3);
        QCOMPARE(manager()->GetDeviceIndexList(), (QList<int>{5, 9}));
        manager()->RemoveDeviceObject(manager()->GetDevice(9));
        QCOMPARE(manager()->GetDeviceIndexList(), QList<int>{5});
        // Only the two real removals reached the plug-in's destroy.
        QCOMPARE(Fixture::Count("DestroyedCount"), destroyed + 2);
        // Camera 3 is still current, but its object is gone, so -1 finds nothing.
        QVERIFY(manager()->GetDevice(-1) == nullptr);
    }

    void twoObjectsForOneIndex()
    {
        IYdDeviceControl* older = create(4);
        IYdDeviceControl* newer = create(6);
        QVERIFY(older && newer && older != newer);
        // The camera behind the second object turns out to be camera 4 as well.
        QMetaObject::invokeMethod(Fixture::Root(), "RemapIndex", Qt::DirectConnection, Q_ARG(int, 6), Q_ARG(int, 4));
        // Lookup by index returns the earlier entry in list order.
        QCOMPARE(manager()->GetDevice(4), older);
        QCOMPARE(manager()->GetDeviceIndexList(), (QList<int>{4, 4}));
        // Removing index 4 takes out one entry, the older, and leaves the newer.
        manager()->RemoveDevice(4);
        QCOMPARE(manager()->GetDevice(4), newer);
        QCOMPARE(manager()->GetDeviceIndexList(), QList<int>{4});
    }

    void destroyRunsOutsideTheLock()
    {
        QVERIFY(create(1));
        QVERIFY(create(2));
        DestroyProbe probe;
        // Function and probe pointers travel as integers because the fixture method takes quintptr
        // arguments.
        QMetaObject::invokeMethod(Fixture::Root(), "SetDestroyHook", Qt::DirectConnection,
                                  Q_ARG(quintptr, reinterpret_cast<quintptr>(&probeFromOtherThread)),
                                  Q_ARG(quintptr, reinterpret_cast<quintptr>(&probe)));
        manager()->RemoveDevice(1);
        // Cleared at once so no later destroy calls the hook with a pointer to this stack frame
        // after it ends.
        QMetaObject::invokeMethod(Fixture::Root(), "SetDestroyHook", Qt::DirectConnection,
                                  Q_ARG(quintptr, 0), Q_ARG(quintptr, 0));
        QVERIFY2(probe.answered, "a lookup during the plug-in's destroy call blocked");
        // The object is already out of the list while the plug-in destroys it.
        QCOMPARE(probe.seen, QList<int>{2});
    }

    void concurrentCreateKeepsOneObject()
    {
        const int created = Fixture::Count("CreatedCount");
        const int deleted = Fixture::Count("DeletedCount");
        // Every thread spins on this flag, so all eight calls to create start as close together as
        // possible.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        std::vector<IYdDeviceControl*> results(8, nullptr);
        for (size_t i = 0; i < results.size(); ++i) {
            threads.emplace_back([this, &go, &results, i] {
                while (!go.load()) {
                }
                // Each thread writes only its own slot, so the vector needs no lock.
                results[i] = create(7);
            });
        }
        go = true;
        for (auto& t : threads)
            t.join();
        QCOMPARE(manager()->GetDeviceIndexList(), QList<int>{7});
        for (IYdDeviceControl* r : results)
            QCOMPARE(r, manager()->GetDevice(7));
        // Extra objects made in the race were handed back to the plug-in.
        QCOMPARE(Fixture::Count("CreatedCount") - created - (Fixture::Count("DeletedCount") - deleted), 1);
    }

    // Last: the singleton is gone afterwards.
    void destroyInstanceDeletesLeftovers()
    {
        QVERIFY(create(1));
        QVERIFY(create(2));
        // Kept before the singleton is destroyed; the fixture root is still asked for counters
        // afterwards.
        QObject* root = Fixture::Root();
        int destroyed = -1, deleted = -1;
        QMetaObject::invokeMethod(root, "DestroyedCount", Qt::DirectConnection, Q_RETURN_ARG(int, destroyed));
        QMetaObject::invokeMethod(root, "DeletedCount", Qt::DirectConnection, Q_RETURN_ARG(int, deleted));
        YdControlManager::DestroyInstance();
        QVERIFY(YdControlManager::Instance() == nullptr);
        int destroyedAfter = -1, deletedAfter = -1;
        QMetaObject::invokeMethod(root, "DestroyedCount", Qt::DirectConnection, Q_RETURN_ARG(int, destroyedAfter));
        QMetaObject::invokeMethod(root, "DeletedCount", Qt::DirectConnection, Q_RETURN_ARG(int, deletedAfter));
        // Through their own destructors, not through the plug-in.
        QCOMPARE(destroyedAfter, destroyed);
        // The two remaining objects were deleted directly; the plug-in's destroy count did not
        // move.
        QCOMPARE(deletedAfter, deleted + 2);
    }
};

// No GUI application is needed for these tests.
QTEST_GUILESS_MAIN(tst_YdControlManager)
#include "tst_YdControlManager.moc"
