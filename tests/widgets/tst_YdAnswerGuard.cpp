// The guard a handler takes before a modal loop, against the simulated cameras: what changed
// meanwhile (the camera, its login, its loaded scheme) and what the user is told.

#include <QtTest/QtTest>

#include <QtWidgets/QWidget>

#include "IYdDeviceControl.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "YdAnswerGuard.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

namespace {

// Logs camera `index` in through the manager: as Admin with the plain password, otherwise with the
// role name and the password passed through YdUtilInteface::EncryptString, and the last Login
// argument set to true for any non-Admin role. Returns null when no camera object is made or the
// login fails. The session is confirmed only after a successful login.
IYdDeviceControl* LogIn(int index, const char* role = "Admin")
{
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* camera = manager->CreateDevice(&record);
    char user[16] = {};
    // The role is copied into a zeroed 16-byte buffer; qstrncpy cuts a longer name and keeps the
    // terminating zero.
    qstrncpy(user, role, sizeof user);
    const bool admin = qstrcmp(role, "Admin") == 0;
    const QByteArray password = admin ? QByteArray("admin123") : YdUtilInteface::EncryptString("tech1234").toLatin1();
    if (camera == nullptr || !camera->Login(user, password.constData(), !admin))
        return nullptr;
    manager->ConfirmSession(index);
    return camera;
}

// Logs out only a camera the manager still holds, but removes the index in every case, so removing
// an index with no device is harmless.
void LogOut(int index)
{
    YdControlManager* manager = YdControlManager::Instance();
    if (IYdDeviceControl* camera = manager->GetDevice(index))
        camera->Logout();
    manager->RemoveDevice(index);
}

// Each recorded message as "kind: text", the form of the expected strings in changes_data, e.g.
// "warning: Nothing was done: ...".
QStringList Warnings()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        out.append(m.kind + QLatin1String(": ") + m.text);
    return out;
}

} // namespace

class tst_YdAnswerGuard : public QObject
{
    Q_OBJECT

private slots:
    // The expected messages are English, so the language is fixed before any row runs. Without the
    // plug-in the whole program is skipped rather than failing.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        // Every row starts with no recorded messages and the simulated cameras back in their
        // starting state.
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        YdSimWorld::Instance().SetTimeScale(0.05);
    }
    void cleanup()
    {
        // Logs out and removes every camera still held, so the next row's LogIn(1) and LogIn(2)
        // find no earlier session, and leaves no current camera.
        for (int index : YdControlManager::Instance()->GetDeviceIndexList())
            LogOut(index);
        YdUtilInteface::SetCurrentCameraIndex(-1);
    }

    // What happens between the guard and the answer, for the loaded scheme and for the camera
    // alone (its list of schemes, its settings): the camera handed to the answer, or none and
    // the box that says why.
    void changes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("cameraOnly");
        QTest::addColumn<QString>("said"); // empty: the answer may act
        const QString gone = QStringLiteral(
            "warning: Nothing was done: the camera was disconnected or logged out while the window was open.");
        const QString login = QStringLiteral(
            "warning: Nothing was done: the login to the camera changed while the window was open.");
        const QString other = QStringLiteral(
            "warning: Nothing was done: another camera was chosen while the window was open.");
        // No change: no message, and the guard hands back the camera.
        QTest::newRow("nothing") << "nothing" << false << "";
        QTest::newRow("logged out") << "logged out" << false << gone;
        QTest::newRow("logged out, camera only") << "logged out" << true << gone;
        QTest::newRow("another camera chosen") << "other camera" << false << other;
        // A new login counts as a change even for a camera-only guard, as does a second login
        // under another role without logging out first.
        QTest::newRow("logged in again") << "logged in again" << true << login;
        QTest::newRow("another role") << "other role" << true << login;
        QTest::newRow("scheme switched")
            << "switched" << false
            << "warning: Nothing was done: the camera switched from the project Bottle_Cap to Label_Check while the "
               "window was open.";
        // Only the loaded-scheme target cares about switches and reloads. A camera-only guard lets
        // the answer act after both.
        QTest::newRow("scheme switched, camera only") << "switched" << true << "";
        QTest::newRow("same scheme loaded again")
            << "reloaded" << false
            << "warning: Nothing was done: the camera loaded the project Bottle_Cap again while the window was open.";
        QTest::newRow("same scheme loaded again, camera only") << "reloaded" << true << "";
        // Another camera's login and loads are its own: the answer about camera 1 still acts.
        QTest::newRow("camera 2 logged in") << "camera 2 logged in" << false << "";
        QTest::newRow("camera 2 logged out") << "camera 2 logged out" << false << "";
        QTest::newRow("camera 2 logged out, camera only") << "camera 2 logged out" << true << "";
        QTest::newRow("camera 2 switched") << "camera 2 switched" << false << "";
    }
    void changes()
    {
        QFETCH(QString, change);
        QFETCH(bool, cameraOnly);
        QFETCH(QString, said);
        // For the rows that change camera 2, it is logged in before the guard, so the guard is
        // taken with it already present.
        IYdDeviceControl* camera = LogIn(1);
        QVERIFY(camera != nullptr);
        if (change == QLatin1String("camera 2 logged out") || change == QLatin1String("camera 2 switched"))
            QVERIFY(LogIn(2) != nullptr);
        YdUtilInteface::SetCurrentCameraIndex(1);
        QWidget asking;
        // The guard is taken with -1 as the camera index while camera 1 is current. The final
        // check compares the answer with the manager's GetDevice(-1).
        YdAnswerGuard asked(&asking, -1, cameraOnly ? YdAnswerTarget::Camera : YdAnswerTarget::LoadedScheme);
        // The guard records the loaded scheme at once; Bottle_Cap is the name the switch and
        // reload warnings quote.
        QCOMPARE(asked.SchemeName(), QStringLiteral("Bottle_Cap"));

        if (change == QLatin1String("logged out")) {
            LogOut(1);
        } else if (change == QLatin1String("other camera")) {
            QVERIFY(LogIn(2) != nullptr);
            YdUtilInteface::SetCurrentCameraIndex(2);
        } else if (change == QLatin1String("logged in again")) {
            LogOut(1);
            QVERIFY(LogIn(1) != nullptr);
        } else if (change == QLatin1String("other role")) {
            QVERIFY(LogIn(1, "Technician") != nullptr);
        } else if (change == QLatin1String("switched")) {
            QVERIFY(camera->SwitchScheme("Label_Check"));
            // The switch is awaited until the camera reports the new scheme, so the guard is asked
            // only after the change has landed.
            QVERIFY(QXK_WAIT_FOR(camera->GetCurrentSchemeName() == QLatin1String("Label_Check"),
                                 "the camera on Label_Check", 30000));
        } else if (change == QLatin1String("camera 2 logged in")) {
            QVERIFY(LogIn(2) != nullptr);
        } else if (change == QLatin1String("camera 2 logged out")) {
            LogOut(2);
        } else if (change == QLatin1String("camera 2 switched")) {
            IYdDeviceControl* other = YdControlManager::Instance()->GetDevice(2);
            QVERIFY(other->SwitchScheme("Label_Check"));
            QVERIFY(QXK_WAIT_FOR(other->GetCurrentSchemeName() == QLatin1String("Label_Check"),
                                 "camera 2 on Label_Check", 30000));
            // Camera 2's load is noted the way the client notes it, to show that a note about
            // another camera does not reach camera 1's guard.
            YdAnswerTarget::NoteSchemeLoad(other);
        } else if (change == QLatin1String("reloaded")) {
            // as the client says when it loads a scheme again (its edits dropped)
            YdAnswerTarget::NoteSchemeLoad(camera);
        }

        // The message is raised by this Device() call, so Warnings() is read only afterwards.
        IYdDeviceControl* answered = asked.Device();
        QCOMPARE(Warnings(), said.isEmpty() ? QStringList() : QStringList{said});
        // The device is null exactly when a message is expected, and otherwise it must be the
        // manager's current camera.
        QCOMPARE(answered == nullptr, !said.isEmpty());
        if (answered != nullptr)
            QCOMPARE(answered, YdControlManager::Instance()->GetDevice(-1));
    }

    // Nothing was asked about a camera when there was none: no box, the caller says what failed.
    void noCameraAtTheStart()
    {
        // Guard taken with no camera logged in. A camera logged in later is not handed to the
        // answer, and no box is shown: the caller reports the failure.
        YdAnswerGuard asked(nullptr, 1);
        QVERIFY(!asked.HadCamera());
        QVERIFY(LogIn(1) != nullptr);
        QVERIFY(asked.Device() == nullptr);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // The answer's own work (a save under a new name) is taken in, so the rest of it goes on.
    void renewedAfterTheAnswersOwnWork()
    {
        IYdDeviceControl* camera = LogIn(1);
        QVERIFY(camera != nullptr);
        YdAnswerGuard asked(nullptr, 1);
        QVERIFY(camera->SwitchScheme("Count_Parts"));
        QVERIFY(QXK_WAIT_FOR(camera->GetCurrentSchemeName() == QLatin1String("Count_Parts"),
                             "the camera on Count_Parts", 30000));
        // After the answer's own scheme switch, Renew takes the new state as the guard's
        // reference, so Device() returns the camera without a warning.
        asked.Renew();
        QCOMPARE(asked.Device(), camera);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }
};

QTEST_MAIN(tst_YdAnswerGuard)
#include "tst_YdAnswerGuard.moc"
