#include <QtTest>

#include "ModuleInfoCache.h"
#include "SimCamera.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YfRenderWidget.h"

// What drawing the frames needs of the modules of a camera's loaded scheme, against the simulated
// camera through the client's control object: read from the camera once per module, read again
// where it may have changed, and the same as the camera's own answer.
namespace {

const QString kSerial = QStringLiteral("SIM0000001");

int ModuleReads()
{
    int n = 0;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial))
        n += call.operation == QLatin1String("GetModuleInfo") ? 1 : 0;
    return n;
}

} // namespace

class tst_ModuleInfoCache : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    QList<MODULE_INFO> m_modules; // the loaded scheme's, as the camera gives them

    // Every module as a frame names it; the number of reads that reached the camera.
    int AskAll()
    {
        YdSimWorld::Instance().ClearCallLog(kSerial);
        for (const MODULE_INFO& m : m_modules) {
            const MODULE_INFO info = ModuleInfoCache::Instance().Info(m_camera, m.nModuleID, m.strModuleName);
            if (info.nModuleID != m.nModuleID || info.strModuleName != m.strModuleName || info.nParentID != m.nParentID
                || info.nAttribute != m.nAttribute)
                return -1;
        }
        return ModuleReads();
    }

    bool Loaded()
    {
        int operation = 0, failed = 0;
        qint64 progress = 0;
        return m_camera->GetAsyncProgress(&operation, &failed, &progress) && failed == 0 && progress >= 100;
    }

private slots:
    void initTestCase() { QVERIFY2(YdControlManager::Instance()->GetPlugin() != nullptr, "the device-control plug-in"); }
    void init()
    {
        YdSimWorld::Instance().Reset();
        YdSimWorld::Instance().SetTimeScale(0.05);
        m_camera = SimCamera::LoginCurrent(1);
        QVERIFY(m_camera != nullptr);
        m_modules.clear();
        for (const MODULE_INFO& top : m_camera->GetModuleTree()) {
            m_modules.append(m_camera->GetModuleInfo(top.nModuleID));
            for (const MODULE_INFO& sub : top.subModules)
                m_modules.append(m_camera->GetModuleInfo(sub.nModuleID));
        }
        QVERIFY(m_modules.size() > 6);
        bool branch = false, drawn = false;
        for (const MODULE_INFO& m : m_modules) {
            branch = branch || m.nParentID >= 0;
            drawn = drawn || m.nAttribute > 0;
        }
        QVERIFY(branch && drawn);
    }
    void cleanup() { SimCamera::LogoutAll(); }

    // Once per module; again after what may change them, and only then.
    void readAgainWhereTheyMayHaveChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("the next frame") << "none" << false;
        QTest::newRow("the project loaded again") << "load" << true;
        QTest::newRow("a new login") << "login" << true;
        QTest::newRow("tools deleted") << "forget" << true;
        QTest::newRow("a tool deleted, said to the image view") << "deleted" << true;
        QTest::newRow("a tool's setting changed, said to the image view") << "changed" << false;
    }

    void readAgainWhereTheyMayHaveChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, readAgain);
        QCOMPARE(AskAll(), m_modules.size());
        QCOMPARE(AskAll(), 0);
        if (change == QLatin1String("load")) {
            const QByteArray name = m_camera->GetCurrentSchemeName().toUtf8();
            QVERIFY(m_camera->SwitchScheme(name.constData()));
            QTRY_VERIFY2_WITH_TIMEOUT(Loaded(), "the project loaded again", 20000);
        } else if (change == QLatin1String("login")) {
            SimCamera::LogoutAll();
            m_camera = SimCamera::LoginCurrent(1);
            QVERIFY(m_camera != nullptr);
        } else if (change == QLatin1String("forget")) {
            ModuleInfoCache::Instance().ForgetAll();
        } else {
            YfRenderWidget view(0);
            YdListenManager::Instance()->Broadcast(change == QLatin1String("deleted") ? YD_MSG_MODULE_DELETED
                                                                                      : YD_MSG_TOOL_LIST_CHANGED);
        }
        QCOMPARE(AskAll(), readAgain ? m_modules.size() : 0);
        QCOMPARE(AskAll(), 0);
    }

    // A frame that names another type for a module number has it read again, once; a number the
    // camera has no module under is never kept, and a negative one is not asked.
    void otherTypesAndUnknownNumbers()
    {
        QCOMPARE(AskAll(), m_modules.size());
        const MODULE_INFO tool = m_modules.last();
        YdSimWorld::Instance().ClearCallLog(kSerial);
        for (int frame = 0; frame < 3; ++frame)
            QCOMPARE(ModuleInfoCache::Instance().Info(m_camera, tool.nModuleID, QStringLiteral("anothertype")).strModuleName,
                     tool.strModuleName);
        QCOMPARE(ModuleReads(), 1);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        for (int frame = 0; frame < 3; ++frame) {
            QCOMPARE(ModuleInfoCache::Instance().Info(m_camera, 9999, QStringLiteral("blob")).nModuleID, -1);
            QCOMPARE(ModuleInfoCache::Instance().Info(m_camera, -2).nModuleID, -1);
        }
        QCOMPARE(ModuleReads(), 3);
        QCOMPARE(ModuleInfoCache::Instance().Info(nullptr, tool.nModuleID).nModuleID, -1);
    }
};

QTEST_MAIN(tst_ModuleInfoCache)
#include "tst_moduleinfocache.moc"
