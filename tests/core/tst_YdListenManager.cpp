/*
 * Checks the ordering rules of the process-wide listener bus returned by
 * YdListenManager::Instance(). Each test registers ScriptedListener objects at levels, broadcasts
 * a message and compares the "<name>:<id>" log with the expected call order. Levels are walked
 * from 0 upward, and each level in registration order. Actions attached to listeners remove or add
 * entries, or broadcast again, while a walk is running. The bus outlives each test, so the fixture
 * owns every listener and cleanup() destroys them, which unregisters them and must leave every
 * level empty before the next test.
 */
#include <QtTest>

#include <functional>
#include <memory>

#include "YdListenManager.h"

namespace {

// A listener that logs "<name>:<id>" and then runs an optional action.
class ScriptedListener : public IYdListen
{
public:
    ScriptedListener(const QString& name, QStringList* log) : m_name(name), m_log(log) {}
    // Unregistering here is what lets cleanup() empty the shared bus just by destroying listeners;
    // for a pointer the bus no longer holds, the call is ignored, as addKeepsOneEntryPerLevel
    // checks.
    ~ScriptedListener() override { YdListenManager::Instance()->RemoveListener(this); }

    void notify(int messageId, void* param) override
    {
        // Kept so a test can check that Broadcast hands its param pointer through unchanged.
        m_lastParam = param;
        // The entry is written before the action runs, so a listener that removes itself or starts
        // a nested broadcast still appears at its own place in the log.
        m_log->append(QStringLiteral("%1:%2").arg(m_name).arg(messageId));
        if (m_action)
            m_action(messageId);
    }

    QString m_name;
    QStringList* m_log;
    void* m_lastParam = nullptr;
    // Empty by default; tests set it after registration so the listener can act on the bus from
    // inside notify.
    std::function<void(int)> m_action;
};

using Registrations = QVector<QPair<QString, int>>;

} // namespace

class tst_YdListenManager : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;
    std::vector<std::unique_ptr<ScriptedListener>> m_listeners;

    // The vector holds the listener through unique_ptr, so the returned pointer stays valid when
    // the vector grows; registration at the given level happens at once.
    ScriptedListener* make(const QString& name, int level)
    {
        m_listeners.push_back(std::make_unique<ScriptedListener>(name, &m_log));
        YdListenManager::Instance()->AddListener(m_listeners.back().get(), level);
        return m_listeners.back().get();
    }
    // Returns nullptr for an unknown name; callers pass only names they created.
    ScriptedListener* find(const QString& name)
    {
        for (auto& l : m_listeners)
            if (l->m_name == name)
                return l.get();
        return nullptr;
    }
    // Sums the sizes of all level lists, so a listener registered at two levels counts twice.
    int totalListeners()
    {
        int n = 0;
        for (int level = 0; level < YdListenManager::LevelCount; ++level)
            n += YdListenManager::Instance()->Listeners(level).size();
        return n;
    }

private slots:
    void cleanup()
    {
        m_listeners.clear(); // destructors unregister
        m_log.clear();
        // A non-zero count means a registration outlived its listener, which would leak into the
        // next test through the shared bus.
        QCOMPARE(totalListeners(), 0);
    }

    void levelOrder_data()
    {
        QTest::addColumn<Registrations>("registrations");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("level 0 registered last still first")
            << Registrations{{"a", 1}, {"b", 1}, {"r", 0}} << QStringList{"r:9", "a:9", "b:9"};
        QTest::newRow("levels 2, 1, 0")
            << Registrations{{"x", 2}, {"y", 1}, {"z", 0}} << QStringList{"z:9", "y:9", "x:9"};
        QTest::newRow("registration order within a level")
            << Registrations{{"c", 1}, {"a", 1}, {"b", 1}} << QStringList{"c:9", "a:9", "b:9"};
        // Out-of-range levels are dropped without notice, so only "ok" is notified.
        QTest::newRow("levels 3 and -1 ignored")
            << Registrations{{"bad", 3}, {"neg", -1}, {"ok", 1}} << QStringList{"ok:9"};
        QTest::newRow("no listeners") << Registrations{} << QStringList{};
    }
    void levelOrder()
    {
        QFETCH(Registrations, registrations);
        QFETCH(QStringList, expected);
        for (const auto& r : registrations)
            make(r.first, r.second);
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED, nullptr);
        QCOMPARE(m_log, expected);
    }

    void addKeepsOneEntryPerLevel()
    {
        ScriptedListener* a = make("a", 1);
        YdListenManager* bus = YdListenManager::Instance();
        // Repeating a registration at the same level and passing nullptr both leave level 1 with
        // its single entry.
        bus->AddListener(a, 1);
        bus->AddListener(nullptr, 1);
        QCOMPARE(bus->Listeners(1).size(), 1);

        // Another level is another list: the listener then hears the message twice, and a
        // removal takes only the first occurrence (level 0 first).
        bus->AddListener(a, 0);
        int value = 7;
        bus->Broadcast(YD_MSG_DELETE_TEST_IMAGE, &value);
        QCOMPARE(m_log, (QStringList{"a:0", "a:0"}));
        QCOMPARE(a->m_lastParam, static_cast<void*>(&value));
        bus->RemoveListener(a);
        // a keeps its level 1 entry, which its destructor removes during cleanup().
        QCOMPARE(bus->Listeners(0).size(), 0);
        QCOMPARE(bus->Listeners(1).size(), 1);
        // Unknown pointers are ignored.
        ScriptedListener stranger("s", &m_log);
        bus->RemoveListener(&stranger);
        // The stranger is destroyed when this function returns; its destructor's RemoveListener is
        // one more ignored call.
        QCOMPARE(totalListeners(), 1);
    }

    // Listener `actor` removes listener `victim` while being notified (a..d at level 1).
    void removalDuringBroadcast_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("victim");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("self, middle") << "b" << "b" << QStringList{"a:35", "b:35", "c:35", "d:35"};
        QTest::newRow("self, first") << "a" << "a" << QStringList{"a:35", "b:35", "c:35", "d:35"};
        QTest::newRow("self, last") << "d" << "d" << QStringList{"a:35", "b:35", "c:35", "d:35"};
        QTest::newRow("an earlier one") << "c" << "a" << QStringList{"a:35", "b:35", "c:35", "d:35"};
        // Removing the actor itself or an earlier entry still lets every later listener run once;
        // only an entry still ahead of the walk loses its turn.
        QTest::newRow("a later one is skipped") << "b" << "c" << QStringList{"a:35", "b:35", "d:35"};
    }
    void removalDuringBroadcast()
    {
        QFETCH(QString, actor);
        QFETCH(QString, victim);
        QFETCH(QStringList, expected);
        // r at level 0 and z at level 2 bracket the level under test, showing that a removal on
        // level 1 leaves the walks of the other levels intact; their entries are added to expected
        // below.
        make("r", 0);
        for (const char* n : {"a", "b", "c", "d"})
            make(n, 1);
        make("z", 2);
        ScriptedListener* v = find(victim);
        find(actor)->m_action = [v](int) { YdListenManager::Instance()->RemoveListener(v); };

        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT);
        expected.prepend("r:35");
        expected.append("z:35");
        QCOMPARE(m_log, expected);
        // The victim's destructor later calls RemoveListener again for a pointer the bus no longer
        // holds.
        QVERIFY(!YdListenManager::Instance()->Listeners(1).contains(v));
    }

    void additionDuringBroadcast_data()
    {
        QTest::addColumn<int>("newLevel");
        QTest::addColumn<QStringList>("expected");
        // Lists walked later (or the rest of the current one) reach the newcomer at once.
        QTest::newRow("behind on the same level") << 1 << QStringList{"r:38", "a:38", "b:38", "n:38", "z:38"};
        QTest::newRow("on a later level") << 2 << QStringList{"r:38", "a:38", "b:38", "z:38", "n:38"};
        // Level 0 was already walked when a runs, so n is registered but not reached by this
        // broadcast.
        QTest::newRow("on an earlier level") << 0 << QStringList{"r:38", "a:38", "b:38", "z:38"};
    }
    void additionDuringBroadcast()
    {
        QFETCH(int, newLevel);
        QFETCH(QStringList, expected);
        make("r", 0);
        ScriptedListener* a = make("a", 1);
        make("b", 1);
        make("z", 2);
        // n is owned by the fixture but not registered, so only a's action puts it on the bus.
        m_listeners.push_back(std::make_unique<ScriptedListener>("n", &m_log));
        ScriptedListener* n = m_listeners.back().get();
        a->m_action = [n, newLevel](int) { YdListenManager::Instance()->AddListener(n, newLevel); };

        YdListenManager::Instance()->Broadcast(YD_MSG_CAMERA_LOGGED_IN);
        QCOMPARE(m_log, expected);
    }

    void nestedBroadcast()
    {
        make("r", 0);
        ScriptedListener* a = make("a", 1);
        ScriptedListener* b = make("b", 1);
        make("c", 1);
        // b answers the save request with "saved"; a removes itself on "saved" (inside the inner
        // walk) and the outer walk must still reach c exactly once.
        b->m_action = [](int id) {
            if (id == YD_MSG_REQ_SAVE_SCHEME)
                YdListenManager::Instance()->Broadcast(YD_MSG_SCHEME_SAVED);
        };
        a->m_action = [a](int id) {
            if (id == YD_MSG_SCHEME_SAVED)
                YdListenManager::Instance()->RemoveListener(a);
        };
        // Trace: the outer walk logs r, a, b; b's action runs the whole inner broadcast (r, a
        // removing itself, b, c) before returning; the outer walk then resumes with c, so removing
        // an entry behind it neither skips nor repeats c.
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_SAVE_SCHEME);
        QCOMPARE(m_log, (QStringList{"r:48", "a:48", "b:48",
                                     "r:52", "a:52", "b:52", "c:52",
                                     "c:48"}));
        // Only a left level 1; b and c keep their registration order.
        QCOMPARE(YdListenManager::Instance()->Listeners(1), (QVector<IYdListen*>{b, find("c")}));
    }
};

QTEST_GUILESS_MAIN(tst_YdListenManager)
#include "tst_YdListenManager.moc"
