#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>

#include <QtCore/QTemporaryDir>

#include "QDataExportProcess.h"
#include "QLocalCfg.h"
#include "IYdDeviceControl.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoginButton.h"
#include "VextraClient.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "helpers/SimCameras.h"

// The main window against the simulated cameras of the device-control plug-in.
class tst_MainWindowSim : public QObject
{
    Q_OBJECT

private:
    static QString usage(IYdDeviceControl* camera, const char* feature)
    {
        IntValueInfo value;
        if (!camera->GetIntValue(feature, &value, true))
            return QStringLiteral("--");
        return QString::number(value.nCurValue / 100.0, 'f', 2) + QLatin1Char('%');
    }

private slots:
    void initTestCase()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup()
    {
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

    void usageOfSimulatedCamera()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QVERIFY(!w.ResUsageMenuButton()->isHidden());
        QVERIFY(w.ResUsageMenuButton()->isEnabled());
        emit w.ResUsageMenu()->aboutToShow();
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const QString cpu = usage(camera, "OtDeviceCpuUsage");
        QVERIFY(QRegularExpression("^\\d{1,3}\\.\\d\\d%$").match(cpu).hasMatch());
        QCOMPARE(w.findChild<QAction*>("CPUUsageAction")->text(), "CPU Usage: " + cpu);
        QCOMPARE(w.findChild<QAction*>("MemoryUsageAction")->text(),
                 "Memory Usage: " + usage(camera, "OtDeviceMemUsage"));
        QCOMPARE(w.findChild<QAction*>("MmzUsageAction")->text(),
                 "Smart Memory Usage: " + usage(camera, "OtDeviceMmzUsage"));
        emit w.ResUsageMenu()->aboutToHide();
    }

    // A person picks a camera in the login dialog, types the password and logs in.
    void loginThroughTheDialog_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("right password") << "admin123" << true << false;
        QTest::newRow("wrong password") << "admin124" << false << false;
        QTest::newRow("right password, Return") << "admin123" << true << true;
    }
    void loginThroughTheDialog()
    {
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        QFETCH(bool, byReturn);
        // Every simulated camera exports its run data when it logs in.
        QTemporaryDir exportFolder;
        DATA_EXPORT_INFO exportInfo;
        exportInfo.nState = 2;
        exportInfo.strFolder = exportFolder.path();
        for (int i = 1; i <= 5; ++i)
            QLocalCfg::GetInstance()->SetDataExportInfo(QStringLiteral("SIM000000%1").arg(i), exportInfo);
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        int chosen = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* login = qobject_cast<YdLoginWindow*>(dialog);
            YdDeviceTree* tree = login != nullptr ? login->DeviceOptWidget()->DeviceTree() : nullptr;
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); tree != nullptr && *it != nullptr && item == nullptr; ++it) {
                if (tree->isCameraItem(*it))
                    item = *it;
            }
            if (item == nullptr)
                return 0;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            chosen = item->data(0, YdDeviceTree::RoleIndex).toInt();
            YdLoginOptWidget* panel = login->LoginOptWidget();
            panel->RoleCombo()->setCurrentIndex(0);
            QTest::keyClicks(panel->PasswordEdit(), password);
            if (byReturn)
                QTest::keyClick(panel->PasswordEdit(), Qt::Key_Return);
            else
                QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return !panel->IsLoginThreadRunning(); }, 20000))
                QTest::qFail("the login did not end", __FILE__, __LINE__);
            QCoreApplication::processEvents();
            return 0;
        });
        w.ShowLoginWindow();
        QVERIFY(chosen >= 0);
        QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList().contains(chosen), loggedIn);
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), loggedIn ? chosen : -1);
        QCOMPARE(w.CameraCombo()->count(), loggedIn ? 1 : 0);
        QCOMPARE(w.RoleMenuButton()->isHidden(), !loggedIn);
        // A refused login shows its reason in the dialog, not in a message box.
        QCOMPARE(TVNCustomTest::Messages().size(), 0);
        QCOMPARE(w.LoginWindow()->LoginOptWidget()->ErrorLabel()->text().isEmpty(), loggedIn);
        if (loggedIn)
            QCOMPARE(w.RoleMenuButton()->toolTip(), QString("Administrator"));
        // A login takes up the camera's stored run-data export setting.
        const QString serial = w.LoginWindow()->GetDeviceInfo().serial();
        QDataExportProcess* process = QDataExportProcess::Find(serial);
        QCOMPARE(process != nullptr, loggedIn);
        if (process)
            QCOMPARE(process->GetFolder(), exportFolder.path());
        qDeleteAll(QDataExportProcess::Processes());
        QDataExportProcess::Processes().clear();
    }

    void technicianRightsOfSimulatedCamera()
    {
        VextraClient w;
        QVERIFY(w.Init());
        QVERIFY(SimCameras::Login(2, "Technician"));
        w.OnSigLogin(2);
        QCOMPARE(w.RoleMenuButton()->toolTip(), QString("Technician"));
        const QStringList rights = YdControlManager::Instance()->GetDevice(2)->GetPermissionList().split(',');
        QCOMPARE(w.ToolButton(VextraClient::BtnCommunication)->isEnabled(), rights.contains("2"));
        QCOMPARE(w.ToolButton(VextraClient::BtnCameraSettings)->isEnabled(), rights.contains("1"));
        QCOMPARE(w.ToolButton(VextraClient::BtnIOSettings)->isEnabled(), rights.contains("4"));
    }

    void closeLogsSimulatedCamerasOut()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QVERIFY(SimCameras::Login(1, "Admin"));
        w.OnSigLogin(1);
        QVERIFY(SimCameras::Login(3, "Admin"));
        w.OnSigLogin(3);
        QCOMPARE(w.CameraCombo()->count(), 2);

        TVNCustomTest::PushMessageAnswer(0);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(YdControlManager::Instance()->GetDeviceIndexList().size(), 2);

        TVNCustomTest::PushMessageAnswer(1);
        QVERIFY(!w.close());
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(YdControlManager::Instance()->GetDeviceIndexList().isEmpty());
        QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), -1);
        // The cameras' sessions were ended: a new object must log in again.
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        IYdDeviceControl* again = YdControlManager::Instance()->CreateDevice(&record);
        QVERIFY(again != nullptr);
        QVERIFY(again->GetLoginRoleName().isEmpty());
    }
};

QTEST_MAIN(tst_MainWindowSim)
#include "tst_mainwindowsim.moc"
