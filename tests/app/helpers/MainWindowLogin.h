#pragma once

// The main window against the simulated cameras of the device-control plug-in, logged in through
// its login dialog as a person does, and the user's files the client keeps: what the tests of the
// logins, the remembered passwords and the settings file share.

#include <QtTest>

#include <QAction>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>

#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include <QSettings>
#include <QTcpServer>

#include "ClientDataLock.h"
#include "FolderLock.h"
#include "FtpServer.h"
#include "LocalFileWriter.h"
#include "LocalLoginInfo.h"
#include "ModifyPassword.h"
#include "SwitchUserRoleDlg.h"
#include "QDataExportProcess.h"
#include "QLocalCfg.h"
#include "QebLog.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdResultTypes.h"
#include "ZeFtpServerWidget.h"
#include "IYdDeviceControl.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"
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
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "SimCameras.h"
#include "TestWait.h"
#include "YdSimCamera.h"
#include "SchemeRunWidget.h"
#include "YdCentralWindow.h"
#include "YdLabelEdit.h"

namespace MainWindowLogin {

class Fixture : public QObject
{
protected:
    static QString usage(IYdDeviceControl* camera, const char* feature)
    {
        IntValueInfo value;
        if (!camera->GetIntValue(feature, &value, true))
            return QStringLiteral("--");
        return QString::number(value.nCurValue / 100.0, 'f', 2) + QLatin1Char('%');
    }

    // Opens the login dialog over the window and clicks the first camera of its list, or the camera
    // `index`; `then` runs with the panel while the dialog is shown. The camera's index, -1 when
    // there was none.
    static int withLoginPanel(VextraClient& w, const std::function<void(YdLoginOptWidget*)>& then, int index = -1)
    {
        int chosen = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* login = qobject_cast<YdLoginWindow*>(dialog);
            YdDeviceTree* tree = login != nullptr ? login->DeviceOptWidget()->DeviceTree() : nullptr;
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); tree != nullptr && *it != nullptr && item == nullptr; ++it) {
                if (tree->isCameraItem(*it) && (index < 0 || (*it)->data(0, YdDeviceTree::RoleIndex).toInt() == index))
                    item = *it;
            }
            if (item == nullptr)
                return 0;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            chosen = item->data(0, YdDeviceTree::RoleIndex).toInt();
            then(login->LoginOptWidget());
            return 0;
        });
        w.ShowLoginWindow();
        return chosen;
    }

    // Types the password and clicks the login button; true when the login ended.
    static bool logIn(YdLoginOptWidget* panel, const QString& password)
    {
        panel->RoleCombo()->setCurrentIndex(0);
        QTest::keyClicks(panel->PasswordEdit(), password);
        QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
        const bool ended = QTest::qWaitFor([&] { return !panel->IsLoginThreadRunning(); }, 20000);
        QCoreApplication::processEvents();
        return ended;
    }

    // The next Switch Role dialog answered as a user does: the role chosen, the password typed,
    // Return.
    static void answerSwitchRole(const QString& role, const QString& password)
    {
        TVNCustomTest::PushExecAnswer([role, password](TVNCustomMainWindow* window) {
            auto* dialog = static_cast<SwitchUserRoleDlg*>(window);
            dialog->RoleCombo()->setCurrentText(role);
            QTest::keyClicks(dialog->PasswordEdit(), password);
            QTest::keyClick(dialog, Qt::Key_Return);
            return -1;
        });
    }

    static QList<TVNCustomTest::MessageRecord> messagesContaining(const QString& text)
    {
        QList<TVNCustomTest::MessageRecord> found;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages()) {
            if (m.text.contains(text) || m.text2.contains(text))
                found << m;
        }
        return found;
    }

    // Logs the first camera of the login dialog in with the role, the password and "Remember me";
    // its serial number, empty when the login did not end.
    static QString logInAs(VextraClient& w, int role, const QString& password, bool remember)
    {
        bool ended = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            panel->RoleCombo()->setCurrentIndex(role - 1);
            panel->PasswordEdit()->clear();
            QTest::keyClicks(panel->PasswordEdit(), password);
            if (panel->RememberBox()->isChecked() != remember)
                QTest::mouseClick(panel->RememberBox(), Qt::LeftButton);
            QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
            ended = QTest::qWaitFor([&] { return !panel->IsLoginThreadRunning(); }, 20000);
            QCoreApplication::processEvents();
        });
        return ended && YdUtilInteface::GetCurrentCameraIndex() != -1 ? w.LoginWindow()->GetDeviceInfo().serial() : QString();
    }

    static QString rememberedPassword(const QString& serial, int role)
    {
        char out[17] = {};
        const QByteArray key = serial.toUtf8();
        return LocalLoginInfo::GetInstance()->GetLoginPassword(key.constData(), out, role) ? QString::fromUtf8(out)
                                                                                         : QString();
    }

    static void forgetRememberedLogins()
    {
        QFile::remove(LocalLoginInfo::FilePath());
        LocalLoginInfo::DestroyInstance();
        LocalLoginInfo::GetInstance()->LoadLoginInfo();
    }

    // For initTestCase: false when the simulated cameras are not part of this build.
    static bool Start()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        return YdControlManager::Instance()->GetPlugin() != nullptr;
    }
    // For cleanup.
    static void Close()
    {
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }
};

} // namespace MainWindowLogin
