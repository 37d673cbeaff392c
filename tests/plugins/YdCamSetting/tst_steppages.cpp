/*
 * Checks two step pages, loaded as plug-ins, against a simulated camera. They are the camera
 * settings page and the base-image page. Each test opens camera 1 as "Admin" in a freshly reset
 * simulated world. Cleanup detaches both pages before the camera is closed. The tests cover three
 * things: the page's parameter handle follows SetDevice, Reset and Refresh; clicks on named
 * buttons reach every registered receiver with a fixed action number; and the camera page
 * retranslates when the client's language changes.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "IYdDeviceControl.h"
#include "PluginLanguage.h"
#include "SimFixture.h"
#include "TVNCustomTest.h"
#include "YdBaseImageInterface.h"
#include "YdCamSettingInterface.h"
#include "YdPluginPath.h"

namespace {
struct Receiver
{
    QList<int> actions;
    // Matches the page callback's shape; the last argument is the Receiver that registered.
    static void Record(int action, void*, void* user) { static_cast<Receiver*>(user)->actions.append(action); }
};

template <class T>
T* Load(const char* base, const char* iid)
{
    // Returns null when the plug-in is not found or its root object lacks interface T.
    return qobject_cast<T*>(Yd::LoadPlugin(QString::fromLatin1(base), iid));
}
} // namespace

// The pages of editing steps 1 and 2: built from the camera's module description, emptied without
// a camera, and their actions sent to every registered receiver.
class tst_StepPages : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    YdCamSettingInterface* m_cam = nullptr;
    YdBaseImageInterface* m_base = nullptr;

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        m_cam = Load<YdCamSettingInterface>("YdCamSetting", YdCamSettingInterface_iid);
        m_base = Load<YdBaseImageInterface>("YdBaseImageSetting", YdBaseImageInterface_iid);
        QVERIFY(m_cam != nullptr);
        QVERIFY(m_base != nullptr);
        // Skipped only after both pages loaded, so a missing page still fails the run rather than
        // being skipped.
        if (SimFixture::Plugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        SimFixture::ResetWorld();
        m_camera = SimFixture::Open(1, QStringLiteral("Admin"));
        QVERIFY(m_camera != nullptr);
    }
    void cleanup()
    {
        // Both pages are detached before the camera is closed, so neither still refers to it.
        m_cam->SetDevice(nullptr);
        m_base->SetDevice(nullptr);
        SimFixture::Close(m_camera);
    }

    void cameraPageFollowsTheDevice()
    {
        QWidget* page = m_cam->GetWidget();
        QVERIFY(page != nullptr);
        m_cam->SetDevice(m_camera);
        QVERIFY(m_cam->GetParamHandle() != nullptr);
        // The parameter handle is a child of the page. Reset drops it and Refresh rebuilds it from
        // the attached device.
        QVERIFY(page->isAncestorOf(m_cam->GetParamHandle()));
        m_cam->Reset();
        QVERIFY(m_cam->GetParamHandle() == nullptr);
        m_cam->Refresh();
        QVERIFY(m_cam->GetParamHandle() != nullptr);
        const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        // Screenshots are taken only when QXK_SCREENSHOT_DIR is set. The base page is attached
        // just in this branch, and cleanup detaches it.
        if (!folder.isEmpty()) {
            page->resize(480, 640);
            page->show();
            page->grab().save(folder + "/camera-page.png");
            m_base->SetDevice(m_camera);
            m_base->GetWidget()->resize(480, 640);
            m_base->GetWidget()->show();
            m_base->GetWidget()->grab().save(folder + "/base-image-page.png");
        }
        m_cam->SetDevice(nullptr);
        QVERIFY(m_cam->GetParamHandle() == nullptr);
        // Detaching drops the handle but keeps the same page widget.
        QCOMPARE(m_cam->GetWidget(), page);
    }

    // Every registered receiver gets the event; (null, user) removes that user.
    void ioButtonReachesEveryReceiver()
    {
        m_cam->SetDevice(m_camera);
        Receiver first, second;
        m_cam->RegisterCallback(&Receiver::Record, &first);
        m_cam->RegisterCallback(&Receiver::Record, &second);
        // Registering the same function and user twice counts once, so second gets one action per
        // click.
        m_cam->RegisterCallback(&Receiver::Record, &second);   // once only
        auto* button = m_cam->GetWidget()->findChild<QPushButton*>("btnIOSettings");
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(first.actions, QList<int>{0});
        QCOMPARE(second.actions, QList<int>{0});
        // A null function with a user removes just that user. Second is removed last so no stack
        // Receiver stays registered.
        m_cam->RegisterCallback(nullptr, &first);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(first.actions.size(), 1);
        QCOMPARE(second.actions.size(), 2);
        m_cam->RegisterCallback(nullptr, &second);
    }

    void baseImageActions_data()
    {
        // Each row pairs a button's object name with the action number its click must report.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("action");
        QTest::newRow("set current image") << "btnSetCurrent" << 0;
        QTest::newRow("import from camera") << "btnFromCamera" << 6;
        QTest::newRow("import from PC") << "btnFromPC" << 7;
        QTest::newRow("stop") << "btnStopBase" << 8;
        QTest::newRow("run") << "btnRunBase" << 9;
    }
    void baseImageActions()
    {
        QFETCH(QString, button);
        QFETCH(int, action);
        m_base->SetDevice(m_camera);
        QVERIFY(m_base->GetParamHandle() != nullptr);
        Receiver receiver;
        m_base->RegisterCallback(&Receiver::Record, &receiver);
        auto* b = m_base->GetWidget()->findChild<QPushButton*>(button);
        QVERIFY(b != nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        // Exactly one action per click, from a receiver new to this row.
        QCOMPARE(receiver.actions, QList<int>{action});
        m_base->RegisterCallback(nullptr, &receiver);
    }

    // The camera step speaks the client's language and follows a switch at once, its own
    // "I/O Settings" button included.
    void cameraPageFollowsTheClientsLanguage()
    {
        // Its destructor switches back to English even when a failed check leaves the test early.
        PluginLanguage language;
        language.English();
        m_cam->SetDevice(m_camera);
        QWidget* page = m_cam->GetWidget();
        QVERIFY(page != nullptr);
        auto* io = page->findChild<QPushButton*>(QStringLiteral("btnIOSettings"));
        QVERIFY(io != nullptr);
        QCOMPARE(io->text(), QStringLiteral("I/O Settings"));
        // The lambda searches again on each call and gives an empty string when the "row_Gain" row
        // or its label is missing, so QTRY can poll until the new text appears.
        auto label = [&] {
            QWidget* row = page->findChild<QWidget*>(QStringLiteral("row_Gain"));
            QLabel* l = row != nullptr ? row->findChild<QLabel*>() : nullptr;
            return l != nullptr ? l->text() : QString();
        };
        QCOMPARE(label(), QStringLiteral("Gain"));
        // Chinese returns false if any listed translation file fails to load.
        QVERIFY(language.Chinese({"ydparseuixml_zh", "ydcamsetting_zh"}));
        QTRY_COMPARE(io->text(), QString::fromUtf8("I/O 设置"));
        QTRY_COMPARE(label(), QString::fromUtf8("增益"));
        language.English();
        QTRY_COMPARE(io->text(), QStringLiteral("I/O Settings"));
        QTRY_COMPARE(label(), QStringLiteral("Gain"));
    }
};

QTEST_MAIN(tst_StepPages)
#include "tst_steppages.moc"
