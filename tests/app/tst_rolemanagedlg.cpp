/*
 * Checks the role management dialog against a simulated camera world: its permission-box rules,
 * password checks, layout, and the writes it sends to the camera. Each slot starts from the
 * simulation and test hooks that init resets, and cleanup calls SimCameras::LogoutAll. Slots that
 * need a camera call OpenCamera first, which logs camera 1 in as Admin, makes it current and
 * clears its call log, so a dialog built afterwards reads that camera. Modal runs go through a
 * PushExecAnswer callback that acts on the dialog while exec is running. The outcome is then
 * judged from Writes(), the recorded message boxes, and fresh reads or logins against the camera.
 */
#include <QtTest/QtTest>

#include <memory>

#include "RoleManageDlg.h"
#include "SysPortTest.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustom.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "TVNPasswordLineEdit.h"
#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "helpers/SimCameras.h"
#include "LateCamera.h"
#include "YdReadNotice.h"

namespace {
// Call-log key of the camera OpenCamera logs into; Writes, AllArguments and the log clears all
// filter by it.
const char* const kSerial = "SIM0000001";

// Logs a control object in the way the login worker does.
bool LoginAs(IYdDeviceControl* device, const QString& role, const QString& password)
{
    // A zeroed 16-byte buffer; qstrncpy copies at most 15 characters and always terminates, so a
    // longer role name is cut rather than overrunning the buffer.
    char user[16] = {};
    qstrncpy(user, role.toUtf8().constData(), sizeof user);
    // Admin logs in with the plain password and a false flag. Every other role sends
    // EncryptString's text with a true flag, which matches the enciphered passwords the camera is
    // shown to store in okWritesEveryEnabledRoleEnciphered.
    if (role == QLatin1String("Admin"))
        return device->Login(user, password.toUtf8().constData(), false);
    return device->Login(user, YdUtilInteface::EncryptString(password).toLatin1().constData(), true);
}

// The camera's writes since the log was cleared: "operation feature,value -> result".
QStringList Writes()
{
    QStringList out;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial)) {
        // Reads are dropped, so only Set* calls and ExecuteCommand remain, in call order.
        if (!call.operation.startsWith("Set") && call.operation != "ExecuteCommand")
            continue;
        // Password values are checked on the camera itself, not in the call log.
        QString arguments = call.arguments;
        // Keeps the feature and its comma and masks the rest. For example,
        // "OtDeviceMaintainPassword,abc" becomes "OtDeviceMaintainPassword,<password>":
        // indexOf(',') + 1 is the length up to and including the first comma.
        if (arguments.contains("Password,"))
            arguments = arguments.left(arguments.indexOf(',') + 1) + "<password>";
        // Gives entries such as "SetBoolValue OtDeviceOperatorEnable,false -> true", the exact
        // form the expected lists compare against.
        out << call.operation + " " + arguments + " -> " + call.result;
    }
    return out;
}

// Every call's raw arguments, reads included and unmasked, so a plain password can be searched for
// anywhere in the log.
QStringList AllArguments()
{
    QStringList out;
    for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial))
        out << call.arguments;
    return out;
}
}

// Role management: the permission box rules, the password checks and the writes to the camera.
class TestRoleManageDlg : public QObject
{
    Q_OBJECT

    static void Click(QCheckBox* box)
    {
        // Clicks 8 pixels from the left edge at mid-height instead of the default centre point, so
        // a wide box is still hit on its check area.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }

    // Camera 1 of the simulated set, logged in as Admin and made the current camera.
    IYdDeviceControl* OpenCamera()
    {
        YdControlManager* manager = YdControlManager::Instance();
        // Without a loaded plugin no device can be made; callers turn the nullptr into a failed
        // QVERIFY.
        if (!manager->GetPlugin())
            return nullptr;
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        IYdDeviceControl* device = manager->CreateDevice(&record);
        if (!device || !LoginAs(device, "Admin", "admin123"))
            return nullptr;
        // Makes camera 1 current so a dialog built afterwards reads and writes it.
        YdUtilInteface::SetCurrentCameraIndex(1);
        // Cleared after login, so the login's own calls never show up in Writes().
        YdSimWorld::Instance().ClearCallLog(kSerial);
        return device;
    }

    // Whether a fresh session can log in under a role with a password.
    static bool CanLogIn(const QString& role, const QString& password)
    {
        // A second, separate control on camera 1 shows what the camera has committed, independent
        // of the session the dialog uses; it is logged out and destroyed before returning.
        IYdDeviceControl* other = nullptr;
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        if (!plugin->CreateDeviceControl(&other, 1) || !other)
            return false;
        const bool ok = LoginAs(other, role, password);
        other->Logout();
        plugin->DestroyDeviceControl(other);
        return ok;
    }

    // Starts empty, so a read that leaves the output untouched yields an empty string.
    static QString CameraText(IYdDeviceControl* device, const char* feature)
    {
        QString value;
        device->GetStringValue(feature, &value, nullptr, true);
        return value;
    }

    // Starts false, so a read that leaves the output untouched yields false.
    static bool CameraFlag(IYdDeviceControl* device, const char* feature)
    {
        bool value = false;
        device->GetBoolValue(feature, &value, true);
        return value;
    }

    // Numbers of the checked permission boxes 1 to 8 in ascending order, the same form as the data
    // rows' expected lists.
    static QList<int> Checked(const RoleManageDlg& dialog)
    {
        QList<int> numbers;
        for (int n = 1; n <= 8; ++n) {
            if (dialog.PermissionBox(n)->isChecked())
                numbers << n;
        }
        return numbers;
    }

private slots:
    void initTestCase()
    {
        // Turns on the TVNCustom test hooks that PushExecAnswer and Messages rely on.
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        // No camera is current at the start, so slots that never call OpenCamera build the dialog
        // without one.
        YdUtilInteface::SetCurrentCameraIndex(-1);
    }
    void init()
    {
        // Drops queued exec answers and recorded messages, resets the simulated cameras and sets
        // the clock scale afresh for each slot.
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        YdSimClock::SetTimeScale(0.05);
    }
    // Logs out the simulated sessions so the next slot's logins start from nothing.
    void cleanup() { SimCameras::LogoutAll(); }

    // Every text of the dialog readable in both languages: the title stands out from its bar, and
    // no label or box is narrower (or lower) than its text needs.
    void textsReadable_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(TVNCustom::LanguageEnglish);
        QTest::newRow("Chinese") << int(TVNCustom::LanguageChinese);
    }
    void textsReadable()
    {
        QFETCH(int, language);
        // The dialog takes its texts when it is built, so the language is switched only around the
        // constructor and set back to English for everything after.
        TVNCustom::setLanguage(language);
        RoleManageDlg dialog(nullptr);
        TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
        dialog.show();
        QCoreApplication::processEvents();
        // When the variable is set, a screenshot is saved as its value plus the language number
        // plus ".png".
        if (qEnvironmentVariableIsSet("QXK_ROLEDLG_SHOT"))
            dialog.grab().save(qEnvironmentVariable("QXK_ROLEDLG_SHOT") + QString::number(language) + ".png");

        // The title's drawn text against its bar: the title pixel farthest from the background.
        TVNCustomTitleBar* bar = dialog.cTitleBar();
        QLabel* title = bar->cTitleLabel();
        const QImage image = bar->grab().toImage();
        // The bar's background is sampled at its horizontal middle, 2 pixels from the top.
        const QColor background = image.pixelColor(bar->width() / 2, 2);
        const QRect area(title->mapTo(bar, QPoint(0, 0)), title->size());
        // Scans the title label's area in bar coordinates and keeps the pixel whose gray level is
        // farthest from the background's; that pixel stands for the drawn text.
        QColor text = background;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(qGray(c.rgb()) - qGray(background.rgb())) > qAbs(qGray(text.rgb()) - qGray(background.rgb())))
                    text = c;
            }
        // Relative luminance of each colour: sRGB channels are linearised, then weighted for red,
        // green and blue.
        auto luminance = [](const QColor& c) {
            auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const qreal l1 = luminance(text), l2 = luminance(background);
        // The contrast ratio of the two luminances. White on black gives (1 + 0.05) / (0 + 0.05) =
        // 21, and the check requires at least 4.5.
        const qreal contrast = (qMax(l1, l2) + 0.05) / (qMin(l1, l2) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QString("%1 on %2: %3").arg(text.name(), background.name()).arg(contrast)));

        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(w);
            auto* box = qobject_cast<QCheckBox*>(w);
            // Only visible labels and check boxes are checked; the tip label is skipped.
            if ((!label && !box) || !w->isVisible() || w == dialog.TipLabel())
                continue;
            const QString what = label ? label->text() : box->text();
            // A word-wrapped label must be tall enough for its text at its current width; anything
            // else must be at least as wide as its size hint.
            if (label && label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
            else
                QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(what));
            // Every checked widget must also lie wholly inside the dialog's rectangle.
            QVERIFY2(dialog.rect().contains(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size())), qPrintable(what));
        }
    }

    void permissionBoxRules_data()
    {
        QTest::addColumn<QList<int>>("clicks");   // 0 = "Select All"
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("selectAll");
        // Clicking box 3 alone checks it together with editing boxes 5 to 8.
        QTest::newRow("create project checks editing") << QList<int>{3} << QList<int>{3, 5, 6, 7, 8} << false;
        // Clicks 3 then 7: box 7 goes off, and box 3 drops with it, leaving 5, 6 and 8.
        QTest::newRow("one editing box off unchecks create")
            << QList<int>{3, 7} << QList<int>{5, 6, 8} << false;
        QTest::newRow("editing box back checks create")
            << QList<int>{3, 7, 7} << QList<int>{3, 5, 6, 7, 8} << false;
        // The last editing box checks "Create Project" too, and with it all eight.
        QTest::newRow("all eight one by one") << QList<int>{1, 2, 4, 5, 6, 7, 8}
                                              << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << true;
        // With all eight on, clearing box 1 also clears Select All while the other seven stay.
        QTest::newRow("then one off") << QList<int>{1, 2, 4, 5, 6, 7, 8, 1}
                                      << QList<int>{2, 3, 4, 5, 6, 7, 8} << false;
        QTest::newRow("editing boxes alone check create")
            << QList<int>{5, 6, 7, 8} << QList<int>{3, 5, 6, 7, 8} << false;
        // Select All checks all eight; clearing box 2 leaves seven checked and Select All off.
        QTest::newRow("one off unchecks select all")
            << QList<int>{0, 2} << QList<int>{1, 3, 4, 5, 6, 7, 8} << false;
        QTest::newRow("select all twice") << QList<int>{0, 0} << QList<int>{} << false;
        QTest::newRow("global boxes touch nothing else") << QList<int>{1, 2, 4} << QList<int>{1, 2, 4} << false;
        // After Select All, clearing box 3 also clears editing boxes 5 to 8, leaving the global
        // boxes 1, 2 and 4.
        QTest::newRow("create off clears editing") << QList<int>{0, 3} << QList<int>{1, 2, 4} << false;
    }
    void permissionBoxRules()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, checked);
        QFETCH(bool, selectAll);
        RoleManageDlg dialog;
        dialog.show();
        // Each click toggles one box in order. The checked numbers, the Select All state and the
        // list text are then compared; for example, {5, 6, 8} must read "5,6,8", and an empty list
        // reads "".
        for (int n : clicks)
            Click(n == 0 ? dialog.SelectAllBox() : dialog.PermissionBox(n));
        QCOMPARE(Checked(dialog), checked);
        QCOMPARE(dialog.SelectAllBox()->isChecked(), selectAll);
        QStringList numbers;
        for (int n : checked)
            numbers << QString::number(n);
        QCOMPARE(dialog.PermissionListText(), numbers.join(','));
    }

    void enableBoxesEnableTheirFields()
    {
        RoleManageDlg dialog;
        dialog.show();
        // Without a camera all three roles start off, so every password field is disabled.
        QVERIFY(!dialog.TechPasswordEdit()->isEnabled());
        QVERIFY(!dialog.MaintainPasswordEdit()->isEnabled());
        QVERIFY(!dialog.OperatorPasswordEdit()->isEnabled());
        // Each enable box drives only its own field: the Maintainer's turns on and the
        // Technician's stays off.
        Click(dialog.MaintainEnableBox());
        QVERIFY(dialog.MaintainPasswordEdit()->isEnabled());
        QVERIFY(!dialog.TechPasswordEdit()->isEnabled());
        Click(dialog.MaintainEnableBox());
        QVERIFY(!dialog.MaintainPasswordEdit()->isEnabled());
        // The permissions stay usable while the Technician is off.
        QVERIFY(dialog.PermissionBox(1)->isEnabled());
        QVERIFY(dialog.SelectAllBox()->isEnabled());
    }

    void invalidPasswordKeepsDialogOpen_data()
    {
        // The role number selects which enable box and password field the answer uses.
        QTest::addColumn<int>("role");   // 2 Technician, 3 Maintainer, 4 Operator
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("technician too short") << 2 << "ab1" << "The technician password is illegal.";
        QTest::newRow("maintainer 5 characters") << 3 << "abc12" << "The maintenance password is illegal.";
        QTest::newRow("operator one kind only") << 4 << "abcdefgh" << "The operator password is illegal.";
    }
    void invalidPasswordKeepsDialogOpen()
    {
        QFETCH(int, role);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // The answer runs while exec is modal. It enables the role, types the password into its
        // field, presses OK and records whether the dialog is still shown.
        bool stillOpen = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            QCheckBox* box = role == 2 ? d->TechEnableBox() : role == 3 ? d->MaintainEnableBox() : d->OperatorEnableBox();
            TVNPasswordLineEdit* edit = role == 2 ? d->TechPasswordEdit()
                                        : role == 3 ? d->MaintainPasswordEdit() : d->OperatorPasswordEdit();
            Click(box);
            edit->setFocus();
            QTest::keyClicks(edit, password);
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            stillOpen = d->isVisible();
            return 0;
        });
        RoleManageDlg dialog;
        // The rejected OK leaves the dialog open, and exec ends with the answer's 0.
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(stillOpen);
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        // Exactly one message box: an error titled "Prompt" that names the rejected role.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, QString("error"));
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].title, QString("Prompt"));
    }

    void withoutCameraOkClosesAndWritesNothing()
    {
        // Returns -1, as every answer here does where OK is expected to close the dialog; exec
        // then reports 1.
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            QTest::mouseClick(w->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        QVERIFY(!dialog.TechEnableBox()->isChecked());
        // With no camera read the list text is empty, and OK closes the dialog without any message
        // box.
        QCOMPARE(dialog.PermissionListText(), QString());
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    void passwordTipFollowsFocus()
    {
        RoleManageDlg dialog;
        dialog.show();
        // Waits for an active window so the focus changes below produce focus events.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Click(dialog.OperatorEnableBox());
        TVNCustomLabel* tip = dialog.TipLabel();
        QVERIFY(!tip->isVisible());
        // The tip appears only once the Operator field has focus; QTRY waits for the event-driven
        // show and hide.
        QTest::mouseClick(dialog.OperatorPasswordEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 16));
        QTRY_VERIFY(tip->isVisible());
        QVERIFY(tip->text().startsWith("6-15 characters\n"));
        // The tip starts at the field's x, its bottom sits 37 pixels below the field's top, and it
        // is 410 pixels wide.
        QCOMPARE(tip->x(), dialog.OperatorPasswordEdit()->x());
        QCOMPARE(tip->y() + tip->height(), dialog.OperatorPasswordEdit()->y() + 37);
        QCOMPARE(tip->width(), 410);
        dialog.OperatorEnableBox()->setFocus();
        QTRY_VERIFY(!tip->isVisible());
    }
    void readsTheCamera()
    {
        QVERIFY(OpenCamera());
        RoleManageDlg dialog;
        // The simulated camera starts with the Technician and Operator on and the Maintainer off.
        // Every password is read, even the disabled role's, and the Technician holds permissions
        // 1, 3, 4, 5, 6, 7.
        QVERIFY(dialog.TechEnableBox()->isChecked());
        QVERIFY(!dialog.MaintainEnableBox()->isChecked());
        QVERIFY(dialog.OperatorEnableBox()->isChecked());
        QCOMPARE(dialog.TechPasswordEdit()->text(), QString("tech1234"));
        QCOMPARE(dialog.MaintainPasswordEdit()->text(), QString("main1234"));
        QCOMPARE(dialog.OperatorPasswordEdit()->text(), QString("oper1234"));
        QVERIFY(dialog.TechPasswordEdit()->isEnabled());
        QVERIFY(!dialog.MaintainPasswordEdit()->isEnabled());
        QVERIFY(dialog.OperatorPasswordEdit()->isEnabled());
        QCOMPARE(Checked(dialog), (QList<int>{1, 3, 4, 5, 6, 7}));
        QVERIFY(!dialog.SelectAllBox()->isChecked());
        // Reading the camera alone sends no writes.
        QVERIFY(Writes().isEmpty());
        // Shown on a screen smaller than the window (fitted, its body moved), the passwords read
        // are still shown (the fields once emptied themselves on the way).
        const QRect desktop(0, 0, 800, 600);
        // An 800 by 600 screen forces the dialog to be fitted; the scope guard restores the
        // default screen whatever the outcome.
        SysPort::Test::SetScreen(desktop, desktop);
        const auto realScreen = qScopeGuard([] { SysPort::Test::SetScreen(QRect(), QRect()); });
        // The dialog is given a parent window on that screen, so it is shown as that window's
        // child.
        QWidget owner;
        owner.show();
        RoleManageDlg fitted(&owner);
        fitted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fitted));
        QVERIFY(fitted.cIsFittedToScreen());
        QCOMPARE(fitted.TechPasswordEdit()->text(), QString("tech1234"));
        QCOMPARE(fitted.MaintainPasswordEdit()->text(), QString("main1234"));
        QCOMPARE(fitted.OperatorPasswordEdit()->text(), QString("oper1234"));
    }

    void permissionListParts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("numbers");
        // Only whole parts from 1 to 8 are kept: "9" and "x" are dropped, as is the empty part
        // after the trailing comma, leaving {2}.
        QTest::newRow("odd parts ignored") << "2,9,x," << QList<int>{2};
        QTest::newRow("plain") << "1,3,5,6" << QList<int>{1, 3, 5, 6};
        QTest::newRow("empty") << "" << QList<int>{};
        QTest::newRow("zero and negative") << "0,-1,4" << QList<int>{4};
        // Parts are compared as whole numbers, so "11" does not count as 1.
        QTest::newRow("11 is not 1") << "11,2" << QList<int>{2};
        // "08" is read as the number 8.
        QTest::newRow("leading zero") << "08" << QList<int>{8};
    }
    void permissionListParts()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, numbers);
        QCOMPARE(RoleManageDlg::PermissionNumbers(list), numbers);
    }

    void permissionListFromCamera()
    {
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        // The authority is written and then applied with the command, so the dialog reads "2,8"
        // back from the camera.
        QVERIFY(device->SetStringValue("OtDeviceTechnicianAuthority", "2,8"));
        QVERIFY(device->ExecuteCommand("CommandSetRoleManagement"));
        RoleManageDlg dialog;
        QCOMPARE(Checked(dialog), (QList<int>{2, 8}));
        // Only two of the eight boxes are read as checked, so Select All stays off.
        QVERIFY(!dialog.SelectAllBox()->isChecked());
        QVERIFY(!dialog.PermissionBox(3)->isChecked());
    }

    // A role that could not be read is said, kept off and never written: OK writes the roles that
    // were read and the command, and the camera keeps the unread one as it was; Read Again reads it.
    void unreadRoleIsNotWritten_data()
    {
        QTest::addColumn<QString>("operation");   // the camera refuses the next reads of it
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QStringList>("unread");
        QTest::newRow("technician flag") << "GetBoolValue" << 1 << QStringList{"the Technician role"};
        // the Technician's password, then (its role given up) the Maintainer's
        QTest::newRow("two passwords") << "GetStringValue" << 2
                                       << QStringList{"the Technician role", "the Maintainer role"};
    }
    void unreadRoleIsNotWritten()
    {
        QFETCH(QString, operation);
        QFETCH(int, refusals);
        QFETCH(QStringList, unread);
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        for (int i = 0; i < refusals; ++i)
            YdSimWorld::Instance().FailNext(kSerial, operation, 0x90006010u, "Injected failure.");
        RoleManageDlg dialog;
        dialog.show();
        // The notice lists the unread roles joined by ", " inside a fixed sentence.
        QCOMPARE(dialog.ReadNotice()->Text(),
                 QString("Not read from the camera: %1. Nothing of it is written until it is read.").arg(unread.join(", ")));
        const bool technician = unread.contains("the Technician role");
        const bool maintainer = unread.contains("the Maintainer role");
        // An unread Technician has its enable box and its permission boxes disabled and an empty
        // password field; the Operator is still read normally.
        QCOMPARE(dialog.TechEnableBox()->isEnabled(), !technician);
        QCOMPARE(dialog.PermissionBox(1)->isEnabled(), !technician);
        QCOMPARE(dialog.MaintainEnableBox()->isEnabled(), !maintainer);
        QVERIFY(dialog.OperatorEnableBox()->isEnabled());
        QCOMPARE(dialog.TechPasswordEdit()->text(), technician ? QString() : QString("tech1234"));
        QCOMPARE(dialog.OperatorPasswordEdit()->text(), QString("oper1234"));

        // OK now: the Operator (read) is written, the unread roles are not.
        Click(dialog.OperatorEnableBox());
        // Cleared here, so Writes() holds only what OK sends.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        QTest::mouseClick(dialog.cOKButton(), Qt::LeftButton);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        const QStringList writes = Writes();
        // A role that was not read has no write at all, yet the command that applies the roles is
        // still the last call.
        QCOMPARE(writes.filter("OtDeviceTechnician").isEmpty(), technician);
        QCOMPARE(writes.filter("OtDeviceMaintain").isEmpty(), maintainer);
        QVERIFY(writes.contains("SetBoolValue OtDeviceOperatorEnable,false -> true"));
        QCOMPARE(writes.last(), QString("ExecuteCommand CommandSetRoleManagement -> true"));
        // The camera keeps the Technician's flag and authority as they were before the dialog
        // opened.
        QVERIFY(CameraFlag(device, "OtDeviceTechnicianEnable"));
        QCOMPARE(CameraText(device, "OtDeviceTechnicianAuthority"), QString("1,3,4,5,6,7"));
        QVERIFY(!CameraFlag(device, "OtDeviceOperatorEnable"));

        // Opened again, every role shows what the camera holds, and nothing is said.
        RoleManageDlg read;
        QVERIFY(read.ReadNotice()->Text().isEmpty());
        QCOMPARE(Checked(read), (QList<int>{1, 3, 4, 5, 6, 7}));
        QCOMPARE(read.MaintainPasswordEdit()->text(), QString("main1234"));
    }

    // Read Again asks the camera for the roles still unread, and the dialog then shows and writes
    // them as any other.
    void readAgainReadsTheUnreadRoles()
    {
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        YdSimWorld::Instance().FailNext(kSerial, "GetBoolValue", 0x90006010u, "Injected failure.");
        RoleManageDlg dialog;
        dialog.show();
        QVERIFY(!dialog.TechEnableBox()->isEnabled());
        // Cleared so the log holds only the reads that Read Again makes.
        YdSimWorld::Instance().ClearCallLog(kSerial);
        QTest::mouseClick(dialog.ReadNotice()->ReadAgainButton(), Qt::LeftButton);
        // Only the role that was not read is asked for.
        QStringList reads;
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(kSerial))
            reads << call.arguments.section(',', 0, 0);
        // Only the Technician's three features are read, in the order enable, password, authority.
        QCOMPARE(reads, (QStringList{"OtDeviceTechnicianEnable", "OtDeviceTechnicianPassword", "OtDeviceTechnicianAuthority"}));
        QVERIFY(dialog.ReadNotice()->Text().isEmpty());
        QVERIFY(dialog.TechEnableBox()->isEnabled());
        QVERIFY(dialog.TechEnableBox()->isChecked());
        QCOMPARE(dialog.TechPasswordEdit()->text(), QString("tech1234"));
        QCOMPARE(Checked(dialog), (QList<int>{1, 3, 4, 5, 6, 7}));
        // Adds box 2 to the read 1, 3, 4, 5, 6, 7, so OK writes "1,2,3,4,5,6,7".
        Click(dialog.PermissionBox(2));
        QTest::mouseClick(dialog.cOKButton(), Qt::LeftButton);
        QCOMPARE(CameraText(device, "OtDeviceTechnicianAuthority"), QString("1,2,3,4,5,6,7"));
    }

    // Opened while the client waits for an earlier call to its camera (by a handler that runs
    // meanwhile), the dialog reads nothing and says so; its OK after the camera answered writes
    // nothing of what it did not read (it disabled no role and emptied no password); Read Again
    // then reads the camera.
    void openedWhileTheCameraIsLate_data()
    {
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("OK after the answer") << false;
        QTest::newRow("read again after the answer, then OK") << true;
    }
    void openedWhileTheCameraIsLate()
    {
        QFETCH(bool, readAgain);
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        LateCamera late(device, kSerial);
        // Built inside the While callback but held outside it, so the dialog outlives the callback
        // and can be used after the camera has answered.
        std::unique_ptr<RoleManageDlg> opened;
        QString notice;
        bool techEnabled = true;
        bool operatorEnabled = true;
        // Whatever the dialog shows is captured while the earlier call is still waiting, because
        // the checks come after While returns.
        QVERIFY(late.While([&] {
            opened = std::make_unique<RoleManageDlg>();
            opened->show();
            notice = opened->ReadNotice()->Text();
            techEnabled = opened->TechEnableBox()->isEnabled();
            operatorEnabled = opened->OperatorEnableBox()->isEnabled();
        }));
        RoleManageDlg& dialog = *opened;
        // Nothing could be read, so all three roles are listed and their enable boxes are
        // disabled.
        QCOMPARE(notice, QString("Not read from the camera: the Technician role, the Maintainer role, the Operator role. "
                                 "Nothing of it is written until it is read."));
        QVERIFY(!techEnabled);
        QVERIFY(!operatorEnabled);
        YdSimWorld::Instance().ClearCallLog(kSerial);
        // Read Again, once the camera has answered, reads every role: the notice clears and the
        // camera's values appear.
        if (readAgain) {
            QTest::mouseClick(dialog.ReadNotice()->ReadAgainButton(), Qt::LeftButton);
            QVERIFY(dialog.ReadNotice()->Text().isEmpty());
            QVERIFY(dialog.TechEnableBox()->isChecked());
            QCOMPARE(dialog.OperatorPasswordEdit()->text(), QString("oper1234"));
        }
        QTest::mouseClick(dialog.cOKButton(), Qt::LeftButton);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        // With no roles read, OK writes nothing at all; after Read Again it writes as usual.
        QCOMPARE(Writes().isEmpty(), !readAgain);
        // What the camera held is what it holds.
        QVERIFY(CameraFlag(device, "OtDeviceTechnicianEnable"));
        QVERIFY(CameraFlag(device, "OtDeviceOperatorEnable"));
        QCOMPARE(CameraText(device, "OtDeviceTechnicianAuthority"), QString("1,3,4,5,6,7"));
        QVERIFY(CanLogIn("Operator", "oper1234"));
        QVERIFY(CanLogIn("Technician", "tech1234"));
    }

    void okWritesEveryEnabledRoleEnciphered()
    {
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            // Clearing box 1 leaves 3, 4, 5, 6, 7 for the Technician.
            Click(d->PermissionBox(1));
            Click(d->MaintainEnableBox());
            d->MaintainPasswordEdit()->setFocus();
            // Selecting all first makes the typed text replace the password read from the camera.
            d->MaintainPasswordEdit()->selectAll();
            QTest::keyClicks(d->MaintainPasswordEdit(), "Main5678");
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(TVNCustomTest::Messages().isEmpty());

        // Order of writes: each enabled role's flag, then its password, with the Technician's
        // authority after its password, then the command last. Passwords are shown masked by
        // Writes().
        const QStringList expected{
            "SetBoolValue OtDeviceTechnicianEnable,true -> true",
            "SetStringValue OtDeviceTechnicianPassword,<password> -> true",
            "SetStringValue OtDeviceTechnicianAuthority,3,4,5,6,7 -> true",
            "SetBoolValue OtDeviceMaintainEnable,true -> true",
            "SetStringValue OtDeviceMaintainPassword,<password> -> true",
            "SetBoolValue OtDeviceOperatorEnable,true -> true",
            "SetStringValue OtDeviceOperatorPassword,<password> -> true",
            "ExecuteCommand CommandSetRoleManagement -> true",
        };
        QCOMPARE(Writes(), expected);
        // No argument in the full call log carries the typed password in plain text.
        for (const QString& arguments : AllArguments())
            QVERIFY2(!arguments.contains("Main5678"), qPrintable(arguments));

        QCOMPARE(CameraText(device, "OtDeviceTechnicianAuthority"), QString("3,4,5,6,7"));
        // The camera holds the enciphered text and takes the new password at the next login.
        QCOMPARE(CameraText(device, "OtDeviceMaintainPassword"), YdUtilInteface::EncryptString("Main5678"));
        QCOMPARE(CameraText(device, "OtDeviceTechnicianPassword"), YdUtilInteface::EncryptString("tech1234"));
        QVERIFY(CanLogIn("Maintain", "Main5678"));
        QVERIFY(!CanLogIn("Maintain", "main1234"));
    }

    // The roles shown are those of the camera and login the dialog opened for: a login made anew
    // or another camera chosen while it is up, OK sets nothing and a box says why.
    void okAfterTheLoginChangedWritesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("logged in again") << "login";
        QTest::newRow("another camera chosen") << "camera";
    }
    void okAfterTheLoginChangedWritesNothing()
    {
        QFETCH(QString, change);
        QVERIFY(OpenCamera());
        TVNCustomTest::PushExecAnswer([change](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            // A change is made in the dialog so that OK has something it could write.
            Click(d->PermissionBox(1));
            if (change == QLatin1String("login")) {
                // Either a session made anew on camera 1, or camera 2 logged in and made current
                // while the dialog is up.
                YdControlManager::Instance()->ConfirmSession(1);
            } else {
                if (!SimCameras::Login(2, "Admin"))
                    return 0;
                YdUtilInteface::SetCurrentCameraIndex(2);
            }
            // Both cameras' logs are cleared, so any write sent by OK would show in either one.
            YdSimWorld::Instance().ClearCallLog(kSerial);
            YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000002"));
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        dialog.exec();
        // Neither camera receives a Set call or the command.
        QCOMPARE(Writes(), QStringList());
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000002")))
            QVERIFY2(!call.operation.startsWith("Set") && call.operation != "ExecuteCommand", qPrintable(call.operation));
        // One message box explains why, beginning "Nothing was done".
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QVERIFY(TVNCustomTest::Messages().first().text.startsWith(QLatin1String("Nothing was done")));
    }

    void disabledTechnicianWritesOnlyItsFlag()
    {
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            // An invalid password set directly; it goes unchecked because the role is turned off
            // before OK.
            d->TechPasswordEdit()->setText("x");   // not checked while the role is off
            // A permission change made while the role is on; it must not be written once the role
            // goes off.
            Click(d->PermissionBox(2));
            Click(d->TechEnableBox());
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        const QStringList writes = Writes();
        // For a disabled Technician only its flag is written, first, and the command still comes
        // last.
        QCOMPARE(writes.first(), QString("SetBoolValue OtDeviceTechnicianEnable,false -> true"));
        QVERIFY(writes.filter("OtDeviceTechnicianPassword").isEmpty());
        QVERIFY(writes.filter("OtDeviceTechnicianAuthority").isEmpty());
        QCOMPARE(writes.last(), QString("ExecuteCommand CommandSetRoleManagement -> true"));
        QVERIFY(!CameraFlag(device, "OtDeviceTechnicianEnable"));
        // The camera keeps the authority and the enciphered password it had.
        QCOMPARE(CameraText(device, "OtDeviceTechnicianAuthority"), QString("1,3,4,5,6,7"));
        QCOMPARE(CameraText(device, "OtDeviceTechnicianPassword"), YdUtilInteface::EncryptString("tech1234"));
    }

    void noPermissionWritesAnEmptyList()
    {
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            // Two clicks on Select All leave no box checked.
            Click(d->SelectAllBox());
            Click(d->SelectAllBox());
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        QCOMPARE(dialog.exec(), 1);
        // An empty list is still written, so the log shows a comma followed directly by the arrow.
        QVERIFY(Writes().contains("SetStringValue OtDeviceTechnicianAuthority, -> true"));
        QCOMPARE(CameraText(device, "OtDeviceTechnicianAuthority"), QString());
    }

    void invalidPasswordWritesNothing()
    {
        QVERIFY(OpenCamera());
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            Click(d->MaintainEnableBox());
            // setText puts a 5-character password in without keystrokes; OK rejects it and the
            // dialog stays open.
            d->MaintainPasswordEdit()->setText("abc12");
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            return 0;
        });
        RoleManageDlg dialog;
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages()[0].text, QString("The maintenance password is illegal."));
        // The rejected password stops the dialog before any write.
        QVERIFY(Writes().isEmpty());
    }

    // The writes stop at the first the camera refuses, and the box says which roles were written,
    // which one was refused and which were not written.
    void stopsAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("writes");   // calls that reached the camera, the failed one included
        QTest::addColumn<QString>("said");
        // Message for a refusal within the Technician's writes: later roles and the command are
        // listed as not written.
        const QString before = "Setting role authority failed.\nThe camera refused the Technician role. Injected failure.\n"
                               "Not written: the Maintainer role, the Operator role, the command that applies the roles.\n"
                               "The camera applies the roles only with that command: they stay as they were.";
        QTest::newRow("technician flag") << "SetBoolValue" << 1 << before;
        QTest::newRow("technician password") << "SetStringValue" << 2 << before;
        // With the Maintainer enabled, the command is call 8: Technician flag, password and
        // authority, Maintainer flag and password, Operator flag and password, then the command.
        QTest::newRow("command") << "ExecuteCommand" << 8
                                 << "Setting role authority failed.\nWritten to the camera: the Technician role, the "
                                    "Maintainer role, the Operator role.\nThe camera refused the command that applies "
                                    "the roles. Injected failure.\nThe camera applies the roles only with that command: "
                                    "they stay as they were.";
    }
    void stopsAtTheFirstFailure()
    {
        QFETCH(QString, operation);
        QFETCH(int, writes);
        QFETCH(QString, said);
        IYdDeviceControl* device = OpenCamera();
        QVERIFY(device);
        // Refuses only the first call of the given operation, so every earlier call succeeds.
        YdSimWorld::Instance().FailNext(kSerial, operation, 0x90006010u, "Injected failure.");
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            RoleManageDlg* d = qobject_cast<RoleManageDlg*>(w);
            // Turning the Maintainer on makes three roles to write, matching the counts in the
            // data rows.
            Click(d->MaintainEnableBox());
            QTest::mouseClick(d->cOKButton(), Qt::LeftButton);
            return -1;
        });
        RoleManageDlg dialog;
        QCOMPARE(dialog.exec(), 1);   // closes whatever the outcome
        const QStringList log = Writes();
        // The log ends at the refused call, marked "-> refused", and nothing follows it.
        QCOMPARE(log.size(), writes);
        QVERIFY(log.last().startsWith(operation));
        QVERIFY(log.last().endsWith("-> refused"));
        const QList<TVNCustomTest::MessageRecord> messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, QString("error"));
        QCOMPARE(messages[0].text, said);
        QCOMPARE(messages[0].title, QString("Prompt"));
        // One error message with a single button.
        QCOMPARE(messages[0].buttons, 1);
        // Nothing was committed: the Maintainer stays disabled for a new session.
        QVERIFY(!CanLogIn("Maintain", "main1234"));
        // The Technician's existing password still works after the failure.
        QVERIFY(CanLogIn("Technician", "tech1234"));
    }
};

// Builds the application and runs every private slot in order; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestRoleManageDlg)
#include "tst_rolemanagedlg.moc"
