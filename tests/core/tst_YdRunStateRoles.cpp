/*
 * Tests the process-wide state kept by YdUtilInteface: current module, render mode, view state and
 * the plain stored settings, per-camera run states, the branch condition map, and the login-role
 * and permission queries answered from a camera object's values. Before each test, init clears the
 * fixture, creates camera 1 through YdControlManager and makes it the current camera in
 * single-camera mode. Calls forwarded to a camera then show up in Fixture::Calls() as
 * "index:Method(args)". A Recorder registered with YdListenManager captures which messages a
 * setter broadcasts and how many camera calls came before each one. Role and permission cases
 * either write fixture values such as "role", "permissions", "admin" and feature names, or remove
 * the device to cover the case of no camera object.
 */
#include <QtTest>

#include <QWidget>

#include <thread>

#include "IYdDeviceControl.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"
#include "fixtures/FixtureAccess.h"

namespace {

// Records every message with the parameter it carried and what the camera had seen by then.
class Recorder : public IYdListen
{
public:
    // Registering here and removing in the destructor ties listening to the Recorder's scope, so a
    // test hears only the messages sent after it creates one.
    Recorder() { YdListenManager::Instance()->AddListener(this, 1); }
    ~Recorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void* param) override
    {
        ids.append(messageId);
        // Only YD_MSG_RENDER_MODE_CHANGED is read as carrying a bool*; every other message stores
        // an invalid QVariant, so ids, boolParams and callsSeen stay aligned index by index.
        boolParams.append(param != nullptr && messageId == YD_MSG_RENDER_MODE_CHANGED
                              ? QVariant(*static_cast<bool*>(param))
                              : QVariant());
        // The number of fixture calls made so far records ordering: a 0 means the message went out
        // before any call reached the camera.
        callsSeen.append(Fixture::Calls().size());
    }
    QList<int> ids;
    QVariantList boolParams;
    QList<int> callsSeen;
};

// Index of the camera that init creates; fixture calls to it carry the "1:" prefix.
const int kCamera = 1;

} // namespace

class tst_YdRunStateRoles : public QObject
{
    Q_OBJECT

private:
    // The result is null if the device can't be created, which init turns into a failure through
    // QVERIFY.
    IYdDeviceControl* create(int index)
    {
        const QEB_STRUCT_DEVICE_INFO record = Fixture::Record(index);
        return YdControlManager::Instance()->CreateDevice(&record);
    }

private slots:
    void initTestCase()
    {
        // Loads the fixture once for the whole test case; every later create and SetValue relies
        // on it.
        QVERIFY(Fixture::LoadIntoManager());
    }
    void init()
    {
        // Reset and then RemoveAll give each test a fresh fixture before camera 1 is created
        // again, so values and devices from an earlier row never leak into the next one.
        Fixture::Reset();
        Fixture::RemoveAll();
        QVERIFY(create(kCamera));
        YdUtilInteface::SetCurrentCameraIndex(kCamera);
        YdUtilInteface::SetMultiCameraMode(0);
    }

    // By these rows, setting the id already set sends nothing, and -1 and -2 broadcast without
    // calling a camera. Ids of 0 and above also call SetCurrentModule on the current camera,
    // unless no camera is current.
    void setCurrentModuleID_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("withCamera");
        QTest::addColumn<bool>("broadcast");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("unchanged") << 4 << 4 << true << false << QStringList{};
        QTest::newRow("whole scheme") << -2 << -1 << true << true << QStringList{};
        QTest::newRow("nothing selected") << 3 << -2 << true << true << QStringList{};
        QTest::newRow("a tool") << -2 << 3 << true << true << QStringList{"1:SetCurrentModule(3)"};
        QTest::newRow("module 0") << -1 << 0 << true << true << QStringList{"1:SetCurrentModule(0)"};
        QTest::newRow("a tool, no camera") << -2 << 3 << false << true << QStringList{};
    }
    void setCurrentModuleID()
    {
        QFETCH(int, before);
        QFETCH(int, id);
        QFETCH(bool, withCamera);
        QFETCH(bool, broadcast);
        QFETCH(QStringList, calls);
        // The earlier id is set first, and Fixture::Reset then drops any calls that this made. The
        // "unchanged" row expects no calls, so only calls from the set under test are compared.
        YdUtilInteface::SetCurrentModuleID(before);
        Fixture::Reset();
        if (!withCamera)
            YdUtilInteface::SetCurrentCameraIndex(-1);
        Recorder recorder;
        YdUtilInteface::SetCurrentModuleID(id);
        QCOMPARE(YdUtilInteface::GetCurrentModuleID(), id);
        QCOMPARE(recorder.ids, broadcast ? QList<int>{YD_MSG_CURRENT_MODULE_CHANGED} : QList<int>{});
        QCOMPARE(Fixture::Calls(), calls);
        // Listeners hear of the new id before the camera selects the module.
        if (broadcast)
            QCOMPARE(recorder.callsSeen, QList<int>{0});
    }

    // Camera mode is stored and saved first, so the Recorder created afterwards counts only the
    // changes that follow.
    void renderMode()
    {
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, false);
        YdUtilInteface::SaveRenderMode();
        Recorder recorder;
        // Same mode, other flag: nothing.
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, true);
        QVERIFY(recorder.ids.isEmpty());

        YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, false);
        QCOMPARE(YdUtilInteface::GetRenderMode(), int(RENDER_MODE_IMAGE));
        QCOMPARE(recorder.ids, QList<int>{YD_MSG_RENDER_MODE_CHANGED});
        QCOMPARE(recorder.boolParams, QVariantList{false});

        // The saved mode (camera) comes back, announced with "switch the camera".
        YdUtilInteface::RestoreRenderMode();
        QCOMPARE(YdUtilInteface::GetRenderMode(), int(RENDER_MODE_CAMERA));
        // The bool sent on restore is true, even though camera mode was first set with false.
        QCOMPARE(recorder.boolParams, (QVariantList{false, true}));
        // Restoring what is already set sends nothing.
        YdUtilInteface::RestoreRenderMode();
        QCOMPARE(recorder.ids.size(), 2);

        // Save before the edit page forces camera images, restore afterwards.
        YdUtilInteface::SetRenderMode(RENDER_MODE_IMAGE, true);
        // SaveRenderMode returns the mode it has just stored, here image mode.
        QCOMPARE(YdUtilInteface::SaveRenderMode(), int(RENDER_MODE_IMAGE));
        YdUtilInteface::SetRenderMode(RENDER_MODE_CAMERA, true);
        YdUtilInteface::RestoreRenderMode();
        QCOMPARE(YdUtilInteface::GetRenderMode(), int(RENDER_MODE_IMAGE));
        // Five messages in total: the two seen above, image mode set (3), camera mode set (4), and
        // the restore back to image mode (5). Each real mode change broadcasts once.
        QCOMPARE(recorder.ids.size(), 5);
    }

    void viewStateAndPlainSetters()
    {
        // The baseline is set before the Recorder exists. Of the four calls that follow, only RUN
        // to EDIT is a change, so exactly one message arrives.
        YdUtilInteface::SetViewState(VIEW_STATE_RUN);
        Recorder recorder;
        YdUtilInteface::SetViewState(VIEW_STATE_RUN);
        YdUtilInteface::SetViewState(VIEW_STATE_EDIT);
        YdUtilInteface::SetViewState(VIEW_STATE_EDIT);
        QCOMPARE(recorder.ids, QList<int>{YD_MSG_VIEW_STATE_CHANGED});
        QCOMPARE(YdUtilInteface::GetViewState(), int(VIEW_STATE_EDIT));

        // These store silently.
        QWidget window;
        YdUtilInteface::SetRunMode(RUN_MODE_CONTINUOUS);
        YdUtilInteface::SetMultiCameraMode(1);
        YdUtilInteface::SetWindowDivision(WINDOW_DIVISION_6);
        YdUtilInteface::SetCurrentDeviceModelType(7);
        YdUtilInteface::SetMainWindow(&window);
        YdUtilInteface::SetCurrentCameraIndex(3);
        // Still one message: none of the six setters above broadcasts.
        QCOMPARE(recorder.ids.size(), 1);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_CONTINUOUS));
        QCOMPARE(YdUtilInteface::IsMultiCameraMode(), 1);
        QCOMPARE(YdUtilInteface::GetWindowDivision(), int(WINDOW_DIVISION_6));
        QCOMPARE(YdUtilInteface::GetCurrentDeviceModelType(), 7);
        QCOMPARE(YdUtilInteface::GetMainWindow(), &window);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 3);
        // Clears the stored pointer before the local QWidget is destroyed, so later tests don't
        // read a dangling main window.
        YdUtilInteface::SetMainWindow(nullptr);
    }

    void schemeModifiedGoesToCurrentCamera()
    {
        YdUtilInteface::SetCurrentSchemeModified(true);
        YdUtilInteface::SetCurrentCameraIndex(-1);
        YdUtilInteface::SetCurrentSchemeModified(false);
        // The flag goes to whichever camera is current at the time of the call: true reaches
        // camera 1, while false, sent with the index at -1, reaches no camera.
        QCOMPARE(Fixture::Calls(), QStringList{"1:SetSchemeModified(1)"});
    }

    void cameraRunState()
    {
        // An index that was never set reads as a default state with both flags false.
        CAMERA_RUN_STATE fresh = YdUtilInteface::GetCameraRunState(77);
        QVERIFY(!fresh.bImageMode && !fresh.bRunning);
        CAMERA_RUN_STATE state;
        state.bImageMode = true;
        YdUtilInteface::SetCameraRunState(77, state);
        QVERIFY(YdUtilInteface::GetCameraRunState(77).bImageMode);
        QVERIFY(!YdUtilInteface::GetCameraRunState(77).bRunning);

        // Login workers and callbacks write while the GUI reads (and inserts) other cameras.
        std::thread writer([] {
            // The writer covers indices 1000 to 1499 and the reader covers 5000 to 5699, so the
            // two never touch the same camera. The final check reads index 1000, which the writer
            // set when n was 0.
            for (int n = 0; n < 20000; ++n) {
                CAMERA_RUN_STATE s;
                s.bRunning = true;
                YdUtilInteface::SetCameraRunState(1000 + n % 500, s);
            }
        });
        for (int n = 0; n < 20000; ++n)
            YdUtilInteface::GetCameraRunState(5000 + n % 700);
        writer.join();
        QVERIFY(YdUtilInteface::GetCameraRunState(1000).bRunning);
    }

    void branchConditionMap()
    {
        BranchConditionMap conditions;
        conditions[5].strSubStatus = QStringLiteral("sub");
        YdUtilInteface::SetBranchConditionMap(conditions);
        // The getter hands back a pointer to the stored map, so writes through it are seen by
        // later calls to the getter.
        BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
        QCOMPARE(map->value(5).strSubStatus, QStringLiteral("sub"));
        // Users change it in place.
        (*map)[6].nJudgeKind = 1;
        QCOMPARE(YdUtilInteface::GetBranchConditionMap()->value(6).nJudgeKind, 1);
        // A key never set reads as a default entry whose condition count is 0.
        QCOMPARE(map->value(9).stConditionList.nCount, 0u);
    }

    // By these rows, Admin, Technician, Maintain and Operator map to 1 to 4, and names must match
    // case and all. An empty or unknown name, a missing camera object, or multi-camera mode with
    // index -1 all give 1.
    void loginRole_data()
    {
        QTest::addColumn<QVariant>("roleName"); // invalid = no camera object
        QTest::addColumn<int>("multi");
        QTest::addColumn<int>("role");
        QTest::newRow("Admin") << QVariant("Admin") << 0 << 1;
        QTest::newRow("Technician") << QVariant("Technician") << 0 << 2;
        QTest::newRow("Maintain") << QVariant("Maintain") << 0 << 3;
        QTest::newRow("Operator") << QVariant("Operator") << 0 << 4;
        QTest::newRow("lower case matches nothing") << QVariant("operator") << 0 << 1;
        QTest::newRow("empty name") << QVariant("") << 0 << 1;
        QTest::newRow("unknown name") << QVariant("Guest") << 0 << 1;
        QTest::newRow("no object") << QVariant() << 0 << 1;
        QTest::newRow("multi-camera mode") << QVariant("Operator") << 1 << 1;
    }
    void loginRole()
    {
        QFETCH(QVariant, roleName);
        QFETCH(int, multi);
        QFETCH(int, role);
        if (roleName.isValid())
            Fixture::SetValue(kCamera, QStringLiteral("role"), roleName);
        else
            YdControlManager::Instance()->RemoveDevice(kCamera);
        YdUtilInteface::SetMultiCameraMode(multi);
        // -1 means the current camera, and in multi-camera mode it gives 1 even when the camera
        // says Operator.
        QCOMPARE(int(YdUtilInteface::GetLoginRole(-1)), role);
        // Asking by index ignores the multi-camera flag.
        if (roleName.isValid() && multi == 1)
            QCOMPARE(int(YdUtilInteface::GetLoginRole(kCamera)), 4);
    }

    // Numbers outside 1 to 4 give an empty name and an empty feature; Admin has a name but no
    // enable feature.
    void roleTexts_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("feature");
        QTest::newRow("0") << 0 << "" << "";
        QTest::newRow("1") << 1 << "Admin" << "";
        QTest::newRow("2") << 2 << "Technician" << "OtDeviceTechnicianEnable";
        QTest::newRow("3") << 3 << "Maintain" << "OtDeviceMaintainEnable";
        QTest::newRow("4") << 4 << "Operator" << "OtDeviceOperatorEnable";
        QTest::newRow("5") << 5 << "" << "";
    }
    void roleTexts()
    {
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, feature);
        QCOMPARE(YdUtilInteface::GetRoleName(role), name);
        QCOMPARE(YdUtilInteface::GetRoleEnableFeatureName(role), feature);
    }

    // By these rows, a role from 2 to 4 is listed only when its feature reads true, and the
    // current role is never listed. Admin (1) is listed whenever the current role isn't Admin. An
    // unreadable feature counts as not enabled, and an unknown camera gives an empty list.
    void switchableRoles_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QVariantList>("enabled"); // Technician, Maintain, Operator; invalid = unreadable
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("admin, all enabled") << "Admin" << QVariantList{true, true, true} << QList<int>{2, 3, 4};
        QTest::newRow("operator, all enabled") << "Operator" << QVariantList{true, true, true} << QList<int>{1, 2, 3};
        QTest::newRow("admin, none enabled") << "Admin" << QVariantList{false, false, false} << QList<int>{};
        QTest::newRow("technician, unreadable features")
            << "Technician" << QVariantList{QVariant(), QVariant(), QVariant()} << QList<int>{1};
        QTest::newRow("maintain, operator enabled") << "Maintain" << QVariantList{false, true, true} << QList<int>{1, 4};
    }
    void switchableRoles()
    {
        QFETCH(QString, current);
        QFETCH(QVariantList, enabled);
        QFETCH(QList<int>, expected);
        Fixture::SetValue(kCamera, QStringLiteral("role"), current);
        // Features are written under the names GetRoleEnableFeatureName returns for roles 2 to 4.
        // An invalid entry writes nothing, which leaves that feature unreadable.
        for (int role = 2; role <= 4; ++role) {
            if (enabled.at(role - 2).isValid())
                Fixture::SetValue(kCamera, YdUtilInteface::GetRoleEnableFeatureName(role), enabled.at(role - 2));
        }
        QList<int> roles;
        for (USER_ROLE r : YdUtilInteface::GetSwitchableRoles(kCamera))
            roles.append(r);
        QCOMPARE(roles, expected);
        QVERIFY(YdUtilInteface::GetSwitchableRoles(42).isEmpty());
    }

    // The list is split at commas and each entry is compared as text. So "11,2" allows 11 and 2
    // but not 1, and in "1 ,2" the first entry is "1 " with its space, which doesn't match 1. An
    // empty list or a missing camera object allows nothing.
    void functionAllowed_data()
    {
        QTest::addColumn<QVariant>("list"); // invalid = no camera object
        QTest::addColumn<int>("authority");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("11,2 does not allow 1") << QVariant("11,2") << 1 << false;
        QTest::newRow("11,2 allows 2") << QVariant("11,2") << 2 << true;
        QTest::newRow("11,2 allows 11") << QVariant("11,2") << 11 << true;
        QTest::newRow("single entry") << QVariant("8") << 8 << true;
        QTest::newRow("empty list") << QVariant("") << 1 << false;
        QTest::newRow("parts are compared exactly") << QVariant("1 ,2") << 1 << false;
        QTest::newRow("no object") << QVariant() << 1 << false;
    }
    void functionAllowed()
    {
        QFETCH(QVariant, list);
        QFETCH(int, authority);
        QFETCH(bool, allowed);
        if (list.isValid())
            Fixture::SetValue(kCamera, QStringLiteral("permissions"), list);
        else
            YdControlManager::Instance()->RemoveDevice(kCamera);
        QCOMPARE(YdUtilInteface::IsFunctionAllowed(authority, kCamera), allowed);
    }

    // By these rows, a Technician's entries 5, 6, 7 and 8 grant parameters, base image, tools and
    // output. In the Admin and Technician rows, tools also needs the admin session, and so does
    // output for Admin. Maintain and Operator get nothing, whatever their entries, and with no
    // camera object only parameters and base image are true.
    void editPermissions_data()
    {
        QTest::addColumn<QVariant>("role"); // invalid = no camera object
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("adminSession");
        QTest::addColumn<QList<bool>>("expected"); // parameters, base image, tools, output
        QTest::newRow("admin") << QVariant("Admin") << "" << true << QList<bool>{true, true, true, true};
        QTest::newRow("admin, not an admin session")
            << QVariant("Admin") << "" << false << QList<bool>{true, true, false, false};
        QTest::newRow("technician 5,7") << QVariant("Technician") << "5,7" << true << QList<bool>{true, false, true, false};
        QTest::newRow("technician 5,7, not an admin session")
            << QVariant("Technician") << "5,7" << false << QList<bool>{true, false, false, false};
        QTest::newRow("technician 6,8") << QVariant("Technician") << "6,8" << true << QList<bool>{false, true, false, true};
        QTest::newRow("maintain") << QVariant("Maintain") << "5,6,7,8" << true << QList<bool>{false, false, false, false};
        QTest::newRow("operator") << QVariant("Operator") << "" << true << QList<bool>{false, false, false, false};
        QTest::newRow("no object") << QVariant() << "" << true << QList<bool>{true, true, false, false};
    }
    void editPermissions()
    {
        QFETCH(QVariant, role);
        QFETCH(QString, permissions);
        QFETCH(bool, adminSession);
        QFETCH(QList<bool>, expected);
        if (role.isValid()) {
            Fixture::SetValue(kCamera, QStringLiteral("role"), role);
            Fixture::SetValue(kCamera, QStringLiteral("permissions"), permissions);
            Fixture::SetValue(kCamera, QStringLiteral("admin"), adminSession);
        } else {
            YdControlManager::Instance()->RemoveDevice(kCamera);
        }
        // Each output starts as the opposite of its expected value, so an output the getter left
        // untouched fails the compare.
        bool flags[4] = {!expected[0], !expected[1], !expected[2], !expected[3]};
        YdUtilInteface::GetEditPermissions(&flags[0], &flags[1], &flags[2], &flags[3], -1);
        QCOMPARE((QList<bool>{flags[0], flags[1], flags[2], flags[3]}), expected);
        // Null outputs are skipped.
        YdUtilInteface::GetEditPermissions(nullptr, nullptr, nullptr, nullptr, -1);
    }

    // By these rows, a password needs at least six characters, with no upper limit, and at least
    // two character classes. Underscore and '!' count as a class, while '-' counts as none, so
    // "abc-de" has only lower case.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        QTest::newRow("six lower-case letters") << "abcdef" << false;
        QTest::newRow("lower case and digits") << "abc123" << true;
        QTest::newRow("three characters") << "aB1" << false;
        QTest::newRow("five characters, three classes") << "aB1$x" << false;
        QTest::newRow("lower case and underscore") << "abc_de" << true;
        QTest::newRow("upper case and special") << "ABCDE!" << true;
        QTest::newRow("digits only") << "12345678" << false;
        QTest::newRow("other symbols do not count") << "abc-de" << false;
        QTest::newRow("no upper limit") << QString(200, QLatin1Char('a')) + "1" << true;
    }
    void passwordRule()
    {
        QFETCH(QString, password);
        QFETCH(bool, valid);
        QCOMPARE(YdUtilInteface::IsPasswordValid(password), valid);
    }
};

// QTEST_MAIN rather than the GUI-less form, since viewStateAndPlainSetters creates a QWidget.
QTEST_MAIN(tst_YdRunStateRoles)
#include "tst_YdRunStateRoles.moc"
