// The communication dialog against the simulated cameras, driven as a person would: protocol
// rows, add and delete, enable boxes, a protocol page's reference menu, and the FTP service
// started from its row and fed by curl.

#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QSettings>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <memory>

#include "ChosenRowShade.h"
#include "ClosedObjectCalls.h"
#include "CrossContrast.h"
#include "CommunicationParamWidget.h"
#include "CommunicationSettingDlg.h"
#include "FtpServer.h"
#include "IYdDeviceControl.h"
#include "QLocalCfg.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "TVNCustomPushButton.h"
#include "YdReadNotice.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "ZeFtpServerWidget.h"

namespace {

// Camera serial from its index, zero-padded to 7 digits: 2 gives "SIM0000002".
QString Serial(int index)
{
    return QStringLiteral("SIM%1").arg(index, 7, 10, QLatin1Char('0'));
}

// Arguments of each logged call of one camera under one operation, in call order.
QStringList Calls(int index, const QString& operation)
{
    QStringList out;
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(Serial(index)))
        if (r.operation == operation)
            out.append(r.arguments);
    return out;
}

// Builds the enable name from the module's name, for example "tcpserver" gives "tcpserver_enable".
// on starts false, so the result is false unless the call sets it.
bool ProtocolEnabled(IYdDeviceControl* camera, const MODULE_INFO& module)
{
    bool on = false;
    camera->GetCommProtocolEnable(module.nModuleID, (module.strModuleName + QStringLiteral("_enable")).toLatin1().constData(), &on);
    return on;
}

// Upper-cases only the first letter: "tcpserver" gives "Tcpserver", and an empty string stays
// empty.
QString Cap(const QString& type)
{
    return type.left(1).toUpper() + type.mid(1);
}

// Port 0 lets the system choose a free port. The probe closes when it goes out of scope, freeing
// the port for the FTP settings; if listen fails, serverPort() is 0.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::AnyIPv4, 0);
    return probe.serverPort();
}

// Message texts in the order shown, so comparing with a list checks both their number and their
// order.
QStringList MessageTexts()
{
    QStringList out;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        out.append(m.text);
    return out;
}

} // namespace

class tst_CommunicationSettingDlg : public QObject
{
    Q_OBJECT

private:
    IYdDeviceControl* m_camera = nullptr;
    // Lives as long as the test object; it holds the FTP saving folder and the files that curl
    // uploads.
    QTemporaryDir m_dir;

    // Logs a simulated camera in as Admin and makes it the current one.
    IYdDeviceControl* loginCamera(int index)
    {
        // The record carries only the index; CreateDevice builds the simulated camera from it.
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(index);
        IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
        char user[16] = "Admin";
        // Null when the camera cannot be created or the login fails, so callers QVERIFY the
        // result.
        if (camera == nullptr || !camera->Login(user, "admin123", false))
            return nullptr;
        // The dialog works on the current camera, so the index must be set before it is built.
        YdUtilInteface::SetCurrentCameraIndex(index);
        // Clears the login's calls, so Calls sees only what the dialog does.
        YdSimWorld::Instance().ClearCallLog(Serial(index));
        return camera;
    }
    static QListWidget* list(CommunicationSettingDlg& d) { return d.findChild<QListWidget*>(QStringLiteral("lstProtocols")); }
    static QStackedWidget* stack(CommunicationSettingDlg& d) { return d.findChild<QStackedWidget*>(QStringLiteral("stackPages")); }
    static QPushButton* button(CommunicationSettingDlg& d, const char* name) { return d.findChild<QPushButton*>(QLatin1String(name)); }
    static TVNCustomCheckBox* box(CommunicationSettingDlg& d, int row)
    {
        // The row's check box is a child of the widget set on the row's item; findChild takes the
        // first one.
        return list(d)->itemWidget(list(d)->item(row))->findChild<TVNCustomCheckBox*>();
    }
    static QString rowText(CommunicationSettingDlg& d, int row)
    {
        // The row's name is the first QLabel in the row's widget.
        return list(d)->itemWidget(list(d)->item(row))->findChild<QLabel*>()->text();
    }
    void useFtpSettings(int port, const QString& user, const QString& password)
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetFtpPort(port);
        cfg->SetFtpUserName(user);
        cfg->SetFtpPassword(password);
        cfg->SetFtpOutputFolder(m_dir.path() + QStringLiteral("/ftp/in")); // missing: created at the start
        // Stored off, so building the dialog does not start the service;
        // hiddenConstructionStartsTheService shows that a stored "on" starts it.
        cfg->SetFtpEnable(false);
    }

private slots:
    void initTestCase()
    {
        // Same start-up as the settings dialog's tests, but checked through GetPlugin.
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        // Empties the kit's records and the simulated world, then gives every slot a fresh free
        // port and known credentials.
        TVNCustomTest::Reset();
        YdSimWorld::Instance().Reset();
        useFtpSettings(FreePort(), QStringLiteral("camera"), QStringLiteral("pw-1234"));
    }
    void cleanup()
    {
        // Stops the service and logs out and removes each device, so no slot inherits a running
        // service or a camera. deleteNamesTheConditionReadingIt also calls this to make the camera
        // vanish mid-dialog.
        ZeFtpServerWidget::StopFtpServer();
        YdControlManager* manager = YdControlManager::Instance();
        for (int index : manager->GetDeviceIndexList()) {
            if (IYdDeviceControl* camera = manager->GetDevice(index))
                camera->Logout();
            manager->RemoveDevice(index);
        }
        YdUtilInteface::SetCurrentCameraIndex(-1);
    }

    // Camera 2's scheme has a protocol: one row after "FTP Service", named from the name map,
    // its page beside it, and the state just read written back at construction.
    void protocolRows()
    {
        IYdDeviceControl* camera = loginCamera(2);
        QVERIFY(camera);
        const QList<MODULE_INFO> modules = camera->GetCommModuleList();
        // Camera 2's scheme holds one module; camera 1's holds none.
        QCOMPARE(modules.size(), 1);
        const MODULE_INFO tcp = modules.first();

        CommunicationSettingDlg d;
        QCOMPARE(list(d)->count(), 2);
        QCOMPARE(stack(d)->count(), 2);
        QCOMPARE(rowText(d, 0), QStringLiteral("FTP Service"));
        // The row's name is the module type's display name followed by its module ID.
        QCOMPARE(rowText(d, 1), QStringLiteral("TCP Server%1").arg(tcp.nModuleID));
        QCOMPARE(list(d)->item(1)->data(Qt::UserRole).toInt(), tcp.nModuleID);
        // The box carries the module's type and ID, for example "tcpserver_200".
        QCOMPARE(box(d, 1)->cUserData().toString(), QStringLiteral("tcpserver_%1").arg(tcp.nModuleID));
        QCOMPARE(list(d)->currentRow(), 0);
        QVERIFY(!button(d, "btnDelete")->isEnabled());
        // Building the dialog writes back the state it read: exactly one SetCommProtocolEnable
        // with the ID, the enable name and false.
        QCOMPARE(Calls(2, QStringLiteral("SetCommProtocolEnable")),
                 QStringList{QStringLiteral("%1,tcpserver_enable,false").arg(tcp.nModuleID)});

        // Choosing the protocol row enables Delete and shows that module's parameter page.
        list(d)->setCurrentRow(1);
        QVERIFY(button(d, "btnDelete")->isEnabled());
        auto* page = qobject_cast<CommunicationParamWidget*>(stack(d)->currentWidget());
        QVERIFY(page);
        QCOMPARE(page->Module().nModuleID, tcp.nModuleID);
        QVERIFY(page->Editor() != nullptr);
    }

    // The chosen protocol stays shaded in the list while the keyboard is in a field of its page.
    void chosenRowStaysShaded()
    {
        QVERIFY(loginCamera(2));
        CommunicationSettingDlg d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        list(d)->setCurrentRow(1);
        QWidget* field = nullptr;
        for (QLineEdit* candidate : stack(d)->currentWidget()->findChildren<QLineEdit*>())
            if (field == nullptr && candidate->isVisible() && candidate->isEnabled())
                field = candidate;
        QVERIFY2(field != nullptr, "a field on the protocol's page");
        const QString fault = ChosenRowShade::Fault(list(d), field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Add and Delete over the list are their pictures alone on the white head: dark while they
    // work, light while Delete has nothing to delete.
    void headButtonsReadAsTheyWork()
    {
        QVERIFY(loginCamera(2));
        CommunicationSettingDlg d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Parks the cursor outside the dialog, so no hover state changes how the buttons' pictures
        // are drawn.
        QCursor::setPos(d.mapToGlobal(QPoint(-50, -50)));
        list(d)->setCurrentRow(1);
        // With the protocol row chosen, both buttons work and must read as working.
        for (const char* name : {"btnAdd", "btnDelete"}) {
            const QString fault = CrossContrast::PictureFault(button(d, name));
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), fault)));
        }
        list(d)->setCurrentRow(0);
        QVERIFY(!button(d, "btnDelete")->isEnabled());
        // Delete is disabled on the FTP row, so its picture is expected to fail the contrast
        // check.
        QVERIFY2(!CrossContrast::PictureFault(button(d, "btnDelete")).isEmpty(), "a Delete with nothing to delete reads as off");
    }

    // A camera without protocols: only the FTP row, delete disabled, no empty-list page.
    void schemeWithoutProtocols()
    {
        // Camera 1 has no protocols, so only the FTP row and its page exist.
        QVERIFY(loginCamera(1));
        CommunicationSettingDlg d;
        QCOMPARE(list(d)->count(), 1);
        QCOMPARE(stack(d)->count(), 1);
        QVERIFY(qobject_cast<ZeFtpServerWidget*>(stack(d)->currentWidget()));
        QVERIFY(!button(d, "btnDelete")->isEnabled());
    }

    // A state that could not be read is not written back (it would switch the protocol off): it
    // is said under the list, its box is off, and Read Again reads it.
    void failedReadIsNotWrittenBack()
    {
        IYdDeviceControl* camera = loginCamera(2);
        QVERIFY(camera);
        const MODULE_INFO tcp = camera->GetCommModuleList().first();
        // The camera holds "on", so a write-back of the failed read's false would visibly switch
        // it off.
        QVERIFY(camera->SetCommProtocolEnable(tcp.nModuleID, "tcpserver_enable", true));
        // Fails only the dialog's first state read; the log is cleared so the checks below count
        // only the dialog's calls.
        YdSimWorld::Instance().FailNext(Serial(2), QStringLiteral("GetCommProtocolEnable"), 0x80000001u, QStringLiteral("busy"));
        YdSimWorld::Instance().ClearCallLog(Serial(2));
        {
            CommunicationSettingDlg d;
            // The unread state shows unchecked and disabled, and nothing is written to the camera.
            QVERIFY(!box(d, 1)->isChecked());
            QVERIFY(!box(d, 1)->isEnabled());
            QVERIFY2(d.ReadNotice()->Text().startsWith(QStringLiteral("Not read from the camera: the state of ")),
                     qPrintable(d.ReadNotice()->Text()));
            QVERIFY(Calls(2, QStringLiteral("SetCommProtocolEnable")).isEmpty());
            // Read Again works synchronously: the notice is empty and the box shows the camera's
            // "on" as soon as the click returns.
            QTest::mouseClick(d.ReadNotice()->ReadAgainButton(), Qt::LeftButton);
            QVERIFY(d.ReadNotice()->Text().isEmpty());
            QVERIFY(box(d, 1)->isEnabled());
            QVERIFY(box(d, 1)->isChecked());
        }
        // Even after the dialog is destroyed at the end of the scope, nothing was written and the
        // camera's protocol is still on.
        QVERIFY(Calls(2, QStringLiteral("SetCommProtocolEnable")).isEmpty());
        QVERIFY(ProtocolEnabled(camera, tcp));
    }

    void addAndDelete()
    {
        IYdDeviceControl* camera = loginCamera(1);
        QVERIFY(camera);
        // In continuous run mode, each add and each delete must ask the run to stop; the listener
        // counts those requests.
        YdUtilInteface::SetRunMode(RUN_MODE_CONTINUOUS);
        int stopRequests = 0;
        struct Listener : IYdListen {
            int* count;
            // Adds 1 only for the stop-continuous-run request; the bool converts to 0 or 1.
            void notify(int id, void*) override { *count += id == YD_MSG_REQ_STOP_CONTINUOUS_RUN; }
        } listener;
        listener.count = &stopRequests;
        YdListenManager::Instance()->AddListener(&listener, 1);

        CommunicationSettingDlg d;
        // The add button's menu answers "udp".
        TVNCustomTest::PushMenuAnswer(QStringLiteral("udp"));
        QTest::mouseClick(button(d, "btnAdd"), Qt::LeftButton);
        QCOMPARE(camera->GetCommModuleList().size(), 1);
        const MODULE_INFO udp = camera->GetCommModuleList().first();
        QCOMPARE(udp.strModuleName, QStringLiteral("udp"));
        QCOMPARE(list(d)->count(), 2);
        // The new module's row and its page become current at once.
        QCOMPARE(list(d)->currentRow(), 1);
        QCOMPARE(stack(d)->currentIndex(), 1);
        QCOMPARE(rowText(d, 1), QStringLiteral("UDP%1").arg(udp.nModuleID));
        QVERIFY(!box(d, 1)->isChecked());
        // One stop request for the add; the delete below makes it 2.
        QCOMPARE(stopRequests, 1);

        QTest::mouseClick(button(d, "btnDelete"), Qt::LeftButton);
        QVERIFY(camera->GetCommModuleList().isEmpty());
        QCOMPARE(list(d)->count(), 1);
        QCOMPARE(stack(d)->count(), 1);
        QCOMPARE(list(d)->currentRow(), 0);
        QVERIFY(!button(d, "btnDelete")->isEnabled());
        QCOMPARE(stopRequests, 2);
        QVERIFY(TVNCustomTest::Messages().isEmpty());

        // Removes the stack listener before it goes out of scope and resets the run mode for later
        // slots.
        YdListenManager::Instance()->RemoveListener(&listener);
        YdUtilInteface::SetRunMode(0);
    }

    // A branch's condition and the name of a saved picture read the protocol's received string:
    // Delete names both first. No keeps the protocol and its readers; yes deletes it and empties
    // them, and the client's copy of the condition and every page listening forget it at once.
    // The camera gone (its object with it) while the question is up: yes deletes nothing and asks
    // the object that is gone nothing more.
    void deleteNamesTheConditionReadingIt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cameraGone");
        QTest::newRow("no") << 0 << false;
        QTest::newRow("yes") << 1 << false;
        QTest::newRow("yes, the camera gone meanwhile") << 1 << true;
    }
    void deleteNamesTheConditionReadingIt()
    {
        QFETCH(int, answer);
        QFETCH(bool, cameraGone);
        IYdDeviceControl* camera = loginCamera(1);
        QVERIFY(camera);
        // The simulator hands out these IDs: 200 for the TCP server and 16 for the branch; the
        // expected messages name them.
        QCOMPARE(camera->CreateModule(QStringLiteral("tcpserver"), 0).nModuleID, 200);
        QCOMPARE(camera->CreateModuleIn(QStringLiteral("ifmodule"), -1, 0).nModuleID, 16);
        char name[64] = "StrBranch";
        QVERIFY(camera->SetModuleCustomName(16, name));
        // Binds branch 16's condition to module 200's ReceivedString on the camera.
        QVERIFY(camera->SetSubParam(1, 16, "SINGLE_if_sub_status", 200, "ReceivedString"));
        // a picture named after the text received: a link, once emptied without a word
        QVERIFY(camera->SetSubParam(1, 5, "M5.SaveimageNameSource", 200, "ReceivedString"));
        // The client keeps its own copy of branch conditions. Entry 16 mirrors the camera's
        // binding, so a delete must empty both.
        BranchConditionMap* map = YdUtilInteface::GetBranchConditionMap();
        map->clear();
        (*map)[16].strSubStatus = QStringLiteral("200 tcpserver.ReceivedString");
        int deletions = 0;
        struct Listener : IYdListen {
            int* count;
            // Counts each module-deleted message, which every listening page receives.
            void notify(int id, void*) override { *count += id == YD_MSG_MODULE_DELETED; }
        } listener;
        listener.count = &deletions;
        YdListenManager::Instance()->AddListener(&listener, 1);

        CommunicationSettingDlg d;
        list(d)->setCurrentRow(1);
        if (cameraGone) {
            // While the question is up, logs every camera out and removes it, marks the serial,
            // then answers.
            TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
                cleanup();
                ClosedObjectCalls::Mark(Serial(1));
                return answer;
            });
        } else {
            TVNCustomTest::PushMessageAnswer(answer);
        }
        QTest::mouseClick(button(d, "btnDelete"), Qt::LeftButton);
        // Removed right after the click, so the count covers only this delete.
        YdListenManager::Instance()->RemoveListener(&listener);
        QStringList said{QStringLiteral("Deleting TCP Server200 empties what reads it:\n"
                                        "Picture Name From of Save Image reads TCP Server200.\n"
                                        "The condition of StrBranch 16 reads TCP Server200.\n"
                                        "Delete it all the same?")};
        // the yes given after the camera went is answered with why nothing was deleted
        if (cameraGone)
            said << QStringLiteral("Nothing was done: the camera was disconnected or logged out while the window was open.");
        // The question names each reader before asking. When the camera went, a second box says
        // why nothing was done.
        QCOMPARE(MessageTexts(), said);
        if (cameraGone) {
            // The camera is gone and ClosedObjectCalls recorded no call to it after Mark; the row,
            // the client's condition and the deletion count are all unchanged.
            QVERIFY(YdControlManager::Instance()->GetDevice(-1) == nullptr);
            QCOMPARE(ClosedObjectCalls::Of(Serial(1)), QStringList());
            QCOMPARE(list(d)->count(), 2);
            QVERIFY(!(*map)[16].strSubStatus.isEmpty());
            QCOMPARE(deletions, 0);
            // The map outlives the slot, so it is emptied before every return.
            map->clear();
            return;
        }
        // Only the answer 1 deletes; 0 keeps the module and its readers.
        const bool kept = answer != 1;
        QCOMPARE(camera->GetCommModuleList().size(), kept ? 1 : 0);
        QCOMPARE(list(d)->count(), kept ? 2 : 1);
        QJsonObject json;
        // The branch's condition can be read only while the module it reads still exists.
        QCOMPARE(camera->GetSubStatusJson(16, "SINGLE_if_sub_status", 1, &json), kept);
        QCOMPARE((*map)[16].strSubStatus.isEmpty(), !kept);
        QString picture;
        QVERIFY(camera->GetStringValue("M5.SaveimageNameSource", &picture));
        // After the delete, the picture's name source reads "null".
        QCOMPARE(picture, kept ? QStringLiteral("200 tcpserver.ReceivedString") : QStringLiteral("null"));
        QCOMPARE(deletions, kept ? 0 : 1);
        map->clear();
    }

    void refusedAddShowsTheCameraText()
    {
        QVERIFY(loginCamera(1));
        CommunicationSettingDlg d;
        // The next CreateModule fails with the camera's own text; the box shows that text as it
        // stands and no row is added.
        YdSimWorld::Instance().FailNext(Serial(1), QStringLiteral("CreateModule"), 0x80000002u, QStringLiteral("Scheme is full"));
        TVNCustomTest::PushMenuAnswer(QStringLiteral("modbus"));
        QTest::mouseClick(button(d, "btnAdd"), Qt::LeftButton);
        QCOMPARE(list(d)->count(), 1);
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Scheme is full")});
    }

    // The box reaches the camera; a refused change puts the box back and says so.
    void enableBox()
    {
        IYdDeviceControl* camera = loginCamera(2);
        QVERIFY(camera);
        const MODULE_INFO tcp = camera->GetCommModuleList().first();
        CommunicationSettingDlg d;
        TVNCustomCheckBox* check = box(d, 1);
        // One click writes "on" to the camera.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QVERIFY(ProtocolEnabled(camera, tcp));

        // The next write is refused, so the box goes back to checked and exactly one failure box
        // appears.
        YdSimWorld::Instance().FailNext(Serial(2), QStringLiteral("SetCommProtocolEnable"), 0x80000001u, QStringLiteral("busy"));
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QVERIFY(ProtocolEnabled(camera, tcp));
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Change communication state failed!")});
    }

    // Each kind of protocol asks for what it needs: a TCP client its server, UDP its remote
    // peer, a serial port its line settings, Modbus its unit and registers.
    void protocolPagesHaveTheirParameters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("labels");
        // Each row lists a type's parameter names and their labels, in the same order.
        QTest::newRow("tcp server") << "tcpserver" << QStringList{"TcpserverPort"} << QStringList{"Port"};
        QTest::newRow("tcp client") << "tcpclient" << QStringList{"TcpclientServerIp", "TcpclientServerPort"}
                                    << QStringList{"Server Address", "Server Port"};
        QTest::newRow("udp") << "udp" << QStringList{"UdpLocalPort", "UdpRemoteIp", "UdpRemotePort"}
                             << QStringList{"Local Port", "Remote Address", "Remote Port"};
        QTest::newRow("serial port") << "serialport"
                                     << QStringList{"SerialportBaudRate", "SerialportDataBits", "SerialportParity", "SerialportStopBits"}
                                     << QStringList{"Baud Rate", "Data Bits", "Parity", "Stop Bits"};
        QTest::newRow("modbus") << "modbus"
                                << QStringList{"ModbusPort", "ModbusUnitId", "ModbusStartRegister", "ModbusRegisterCount"}
                                << QStringList{"Port", "Unit ID", "First Register", "Register Count"};
    }
    void protocolPagesHaveTheirParameters()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, labels);
        QVERIFY(loginCamera(1));
        CommunicationSettingDlg d;
        TVNCustomTest::PushMenuAnswer(type);
        QTest::mouseClick(button(d, "btnAdd"), Qt::LeftButton);
        auto* page = qobject_cast<CommunicationParamWidget*>(stack(d)->currentWidget());
        QVERIFY(page && page->Editor());
        for (int i = 0; i < rows.size(); ++i) {
            // A parameter's row is named "row_" plus the parameter's name, and its label is the
            // row's first QLabel.
            QWidget* row = page->findChild<QWidget*>("row_" + rows.at(i));
            QVERIFY2(row, qPrintable(rows.at(i)));
            QCOMPARE(row->findChild<QLabel*>()->text(), labels.at(i));
        }
        // every kind keeps its switch, the text it sends and the text it received
        for (const QString& common : {type + "_enable", Cap(type) + "OutputData", QStringLiteral("ReceivedString")})
            QVERIFY2(page->findChild<QWidget*>("row_" + common), qPrintable(common));
        // the port of a kind that has none is not offered
        if (type != "tcpserver" && type != "modbus")
            QVERIFY(page->findChild<QWidget*>("row_" + Cap(type) + "Port") == nullptr);
    }

    // The serial port's line settings are choices; an address that is none is refused by the
    // camera and the page says so and shows the stored address again.
    void protocolPageValues()
    {
        IYdDeviceControl* camera = loginCamera(1);
        QVERIFY(camera);
        CommunicationSettingDlg d;
        TVNCustomTest::PushMenuAnswer(QStringLiteral("serialport"));
        QTest::mouseClick(button(d, "btnAdd"), Qt::LeftButton);
        auto* serial = qobject_cast<CommunicationParamWidget*>(stack(d)->currentWidget());
        QVERIFY(serial);
        // A row's editor is named "edit"; for line settings it is a combo box: 5 baud rates with
        // 115200 chosen.
        auto* baud = serial->findChild<QWidget*>("row_SerialportBaudRate")->findChild<QComboBox*>("edit");
        QVERIFY(baud);
        QCOMPARE(baud->count(), 5);
        QCOMPARE(baud->currentText(), QStringLiteral("115200"));
        auto* parity = serial->findChild<QWidget*>("row_SerialportParity")->findChild<QComboBox*>("edit");
        // Index 2 of the parity choices is "Even".
        QCOMPARE(parity->itemText(2), QStringLiteral("Even"));

        TVNCustomTest::PushMenuAnswer(QStringLiteral("tcpclient"));
        QTest::mouseClick(button(d, "btnAdd"), Qt::LeftButton);
        auto* client = qobject_cast<CommunicationParamWidget*>(stack(d)->currentWidget());
        QVERIFY(client);
        auto* address = client->findChild<QWidget*>("row_TcpclientServerIp")->findChild<QLineEdit*>("edit");
        QVERIFY(address);
        // A new TCP client points at 127.0.0.1.
        QCOMPARE(address->text(), QStringLiteral("127.0.0.1"));
        address->setFocus();
        address->selectAll();
        // The selection is replaced by the typed text; 300 is no valid part, and Return commits it
        // to the camera.
        QTest::keyClicks(address, QStringLiteral("127.0.0.300"));
        QTest::keyClick(address, Qt::Key_Return);
        // The camera refused, so the stored address is shown again.
        QCOMPARE(address->text(), QStringLiteral("127.0.0.1"));
        // The dialog was never shown, so isVisible() would be false for every widget; isHidden()
        // checks the label's own flag.
        QVERIFY(!client->findChild<QLabel*>("lblStatus")->isHidden());
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("127.0.0.42"));
        QTest::keyClick(address, Qt::Key_Return);
        QCOMPARE(address->text(), QStringLiteral("127.0.0.42"));
        // The last module is the TCP client just added; its parameter key is "M" plus the ID plus
        // the name.
        const int id = camera->GetCommModuleList().last().nModuleID;
        QString value;
        QVERIFY(camera->GetStringValue(QStringLiteral("M%1.TcpclientServerIp").arg(id).toLatin1().constData(), &value));
        QCOMPARE(value, QStringLiteral("127.0.0.42"));
    }

    // The row's switch and the page's "Enable" are one setting: either changes the other.
    void rowSwitchAndPageEnableFollowEachOther()
    {
        IYdDeviceControl* camera = loginCamera(2);
        QVERIFY(camera);
        const MODULE_INFO tcp = camera->GetCommModuleList().first();
        CommunicationSettingDlg d;
        list(d)->setCurrentRow(1);
        auto* page = qobject_cast<CommunicationParamWidget*>(stack(d)->currentWidget());
        QVERIFY(page);
        auto* enable = page->findChild<QWidget*>("row_tcpserver_enable")->findChild<QCheckBox*>("edit");
        QVERIFY(enable);
        // Construction wrote "off" back for camera 2's protocol, so the page's box starts
        // unchecked.
        QVERIFY(!enable->isChecked());

        QTest::mouseClick(box(d, 1), Qt::LeftButton);
        QVERIFY(ProtocolEnabled(camera, tcp));
        QVERIFY(enable->isChecked());

        // Each change on the page reaches the camera and the row's box, in both directions.
        enable->click();
        QVERIFY(!ProtocolEnabled(camera, tcp));
        QVERIFY(!box(d, 1)->isChecked());
        enable->click();
        QVERIFY(ProtocolEnabled(camera, tcp));
        QVERIFY(box(d, 1)->isChecked());
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // The protocol page's reference button opens the menu of published results; the choice is
    // stored on the camera and shown by the page.
    void subParameterReference()
    {
        IYdDeviceControl* camera = loginCamera(2);
        QVERIFY(camera);
        const MODULE_INFO tcp = camera->GetCommModuleList().first();
        CommunicationSettingDlg d;
        list(d)->setCurrentRow(1);
        auto* page = qobject_cast<CommunicationParamWidget*>(stack(d)->currentWidget());
        QVERIFY(page && page->Editor());
        auto* pick = page->findChild<QPushButton*>(QStringLiteral("btnLink"));
        QVERIFY(pick);
        // The reference menu answers "Count".
        TVNCustomTest::PushMenuAnswer(QStringLiteral("Count"));
        QTest::mouseClick(pick, Qt::LeftButton);
        const QStringList stored = Calls(2, QStringLiteral("SetSubParam"));
        QCOMPARE(stored.size(), 1);
        // Stored as "1,<id>,M<id>.TcpserverOutputData,<publisher ID>,Count"; the fourth field is
        // the publishing module's ID.
        QVERIFY2(QRegularExpression(QStringLiteral("^1,%1,M%1\\.TcpserverOutputData,\\d+,Count$").arg(tcp.nModuleID)).match(stored.first()).hasMatch(),
                 qPrintable(stored.first()));
        // Read back from the camera.
        QJsonObject binding;
        QVERIFY(camera->GetSubStatusJson(tcp.nModuleID, "TcpserverOutputData", 1, &binding));
        const QJsonObject data = binding.value(QStringLiteral("data")).toObject();
        // The camera's binding names the same publisher ID and parameter as the stored call.
        QCOMPARE(data.value(QStringLiteral("PubModuleID")).toInt(), stored.first().section(QLatin1Char(','), 3, 3).toInt());
        QCOMPARE(data.value(QStringLiteral("PubParamName")).toString(), QStringLiteral("Count"));
        QVERIFY(Calls(2, QStringLiteral("SetStringValueRaw")).isEmpty()); // a sub_param row stores the reference only
        QVERIFY(TVNCustomTest::Messages().isEmpty());

        // Nothing to choose from: a warning instead of an empty menu, and nothing written.
        YdSimWorld::Instance().FailNext(Serial(2), QStringLiteral("GetModuleParamJson"), 0x80000001u, QStringLiteral("busy"));
        TVNCustomTest::PushMenuAnswer(QStringLiteral("Count"));
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("No supported communication modes.")});
        QCOMPARE(Calls(2, QStringLiteral("SetSubParam")).size(), 1);
    }

    // Switching the FTP row on starts the service with the stored settings; curl uploads into
    // the saving folder; switching it off stops it.
    void ftpServiceFromTheDialog()
    {
        QVERIFY(loginCamera(1));
        // Without curl, the upload part is skipped and only the start and stop are checked.
        const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        CommunicationSettingDlg d;
        // The FTP page is always the stack's first page.
        auto* ftpPage = qobject_cast<ZeFtpServerWidget*>(stack(d)->widget(0));
        QVERIFY(ftpPage);
        // The password is masked and the port is limited to 1..65535.
        QCOMPARE(ftpPage->findChild<QLineEdit*>(QStringLiteral("editFtpPassword"))->echoMode(), QLineEdit::Password);
        QCOMPARE(ftpPage->findChild<QSpinBox*>(QStringLiteral("spinFtpPort"))->minimum(), 1);
        QCOMPARE(ftpPage->findChild<QSpinBox*>(QStringLiteral("spinFtpPort"))->maximum(), 65535);

        QTest::mouseClick(box(d, 0), Qt::LeftButton);
        QVERIFY(ZeFtpServerWidget::IsFtpServerRunning());
        QVERIFY(QLocalCfg::GetInstance()->GetFtpEnable());
        // In the settings file at once, not only when the client ends in order.
        QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Enable").toBool(), true);
        QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Port").toInt(),
                 QLocalCfg::GetInstance()->GetFtpPort());
        // While the service runs, its user field is disabled.
        QVERIFY(!ftpPage->findChild<QLineEdit*>(QStringLiteral("editFtpUser"))->isEnabled());
        FtpServer* server = ZeFtpServerWidget::CurrentServer();
        QVERIFY(server->isListening());

        if (!curl.isEmpty()) {
            const QString file = m_dir.path() + QStringLiteral("/report.txt");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("inspection report\n");
            f.close();
            QProcess p;
            // -T uploads the file to the server's root; the user and password are the ones init
            // stored.
            p.start(curl, {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-T"), file,
                           QStringLiteral("ftp://127.0.0.1:%1/").arg(server->serverPort()), QStringLiteral("--user"),
                           QStringLiteral("camera:pw-1234")});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            // The file lands in the saving folder, which did not exist before the start.
            QFile received(QLocalCfg::GetInstance()->GetFtpOutputFolder() + QStringLiteral("/report.txt"));
            QVERIFY(received.open(QIODevice::ReadOnly));
            QCOMPARE(received.readAll(), QByteArray("inspection report\n"));
        }

        // A second click stops the service, stores "off" in memory and in the file, and enables
        // the editors again.
        QTest::mouseClick(box(d, 0), Qt::LeftButton);
        QVERIFY(!ZeFtpServerWidget::IsFtpServerRunning());
        QVERIFY(!QLocalCfg::GetInstance()->GetFtpEnable());
        QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Enable").toBool(), false);
        QVERIFY(ftpPage->findChild<QLineEdit*>(QStringLiteral("editFtpUser"))->isEnabled());
    }

    // A start that fails (port in use; a cleared password, which the server refuses; a saving
    // path that cannot be a folder) leaves the box unchecked, the setting off, the editors
    // enabled, and says why. Once the cause is gone, the next click starts the service.
    void ftpStartFails_data()
    {
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("folderBlocked");
        QTest::addColumn<QString>("reason"); // %1: the port, %2: the saving path
        QTest::newRow("port in use") << true << QStringLiteral("pw-1234") << false
                                     << QStringLiteral("Port %1 is already in use by another program.");
        // A null password is stored as an empty string, which the server refuses.
        QTest::newRow("cleared password") << false << QString() << false << QStringLiteral("Enter a user name and a password.");
        QTest::newRow("saving path is a file") << false << QStringLiteral("pw-1234") << true
                                               << QStringLiteral("The saving path \"%2\" is not a folder and cannot be created.");
    }
    void ftpStartFails()
    {
        QFETCH(bool, portTaken);
        QFETCH(QString, password);
        QFETCH(bool, folderBlocked);
        QFETCH(QString, reason);
        // Held through a pointer so it can be freed halfway through the test, which releases the
        // port.
        auto holder = std::make_unique<QTcpServer>();
        if (portTaken) {
            // Listens on a system-chosen port and makes that port the FTP setting, so the service
            // cannot bind it.
            QVERIFY(holder->listen(QHostAddress::AnyIPv4, 0));
            QLocalCfg::GetInstance()->SetFtpPort(holder->serverPort());
        }
        // A file where a folder is needed, so the saving folder beneath it cannot be created.
        const QString blocker = m_dir.path() + QStringLiteral("/blocker");
        if (folderBlocked) {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QLocalCfg::GetInstance()->SetFtpOutputFolder(blocker + QStringLiteral("/in"));
        }
        QVERIFY(loginCamera(1));
        CommunicationSettingDlg d;
        auto* ftpPage = qobject_cast<ZeFtpServerWidget*>(stack(d)->widget(0));
        ftpPage->findChild<QLineEdit*>(QStringLiteral("editFtpPassword"))->setText(password);
        QTest::mouseClick(box(d, 0), Qt::LeftButton);
        QVERIFY(!box(d, 0)->isChecked());
        QVERIFY(!ZeFtpServerWidget::IsFtpServerRunning());
        QVERIFY(!QLocalCfg::GetInstance()->GetFtpEnable());
        // The typed password is stored even though the start failed; a null one is stored as "".
        QCOMPARE(QLocalCfg::GetInstance()->GetFtpPassword(), password.isNull() ? QStringLiteral("") : password);
        QVERIFY(ftpPage->findChild<QLineEdit*>(QStringLiteral("editFtpUser"))->isEnabled());
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Creating FTP service failed.")});
        // replace() is used instead of arg() because the reasons use %1, %2 or neither, and arg()
        // fills the lowest placeholder: arg(port) would put the port into "%2". With port 50123
        // the first reason reads "Port 50123 is already in use by another program.".
        QCOMPARE(TVNCustomTest::Messages().at(0).text2,
                 QString(reason)
                     .replace(QStringLiteral("%1"), QString::number(QLocalCfg::GetInstance()->GetFtpPort()))
                     .replace(QStringLiteral("%2"), QLocalCfg::GetInstance()->GetFtpOutputFolder()));

        // The cause removed, one click starts the service and the box shows it.
        holder.reset();
        QFile::remove(blocker);
        ftpPage->findChild<QLineEdit*>(QStringLiteral("editFtpPassword"))->setText(QStringLiteral("pw-1234"));
        QTest::mouseClick(box(d, 0), Qt::LeftButton);
        QVERIFY(box(d, 0)->isChecked());
        QVERIFY(ZeFtpServerWidget::IsFtpServerRunning());
        QVERIFY(ZeFtpServerWidget::CurrentServer()->isListening());
        QVERIFY(QLocalCfg::GetInstance()->GetFtpEnable());
        // The successful start adds no box to the one failure box.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QTest::mouseClick(box(d, 0), Qt::LeftButton);
        QVERIFY(!box(d, 0)->isChecked());
        QVERIFY(!ZeFtpServerWidget::IsFtpServerRunning());
    }

    // The main window's hidden construction after a login starts an enabled service; a failure
    // there shows no box of the dialog's own but hands its reason to the window, and the stored
    // choice stays on for the next start.
    void hiddenConstructionStartsTheService()
    {
        QVERIFY(loginCamera(1));
        // With "on" stored, building the dialog starts the service without any click.
        QLocalCfg::GetInstance()->SetFtpEnable(true);
        {
            CommunicationSettingDlg d;
            d.close();
        }
        QVERIFY(ZeFtpServerWidget::IsFtpServerRunning());
        // Starting the service created the missing saving folder.
        QVERIFY(QDir(QLocalCfg::GetInstance()->GetFtpOutputFolder()).exists());
        ZeFtpServerWidget::StopFtpServer();

        // The port is taken for the second construction, so its start fails.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
        QLocalCfg::GetInstance()->SetFtpPort(holder.serverPort());
        {
            CommunicationSettingDlg d;
            QVERIFY(!box(d, 0)->isChecked());
            // The failure is kept on the dialog for the main window instead of being shown as a
            // box.
            QCOMPARE(d.FtpStartFailure(), QStringLiteral("Creating FTP service failed."));
            QCOMPARE(d.FtpStartFailureReason(),
                     QStringLiteral("Port %1 is already in use by another program.").arg(holder.serverPort()));
        }
        QVERIFY(!ZeFtpServerWidget::IsFtpServerRunning());
        // The stored choice stays on, in memory and in the settings file, for the next start.
        QVERIFY(QLocalCfg::GetInstance()->GetFtpEnable());
        QCOMPARE(QSettings(QLocalCfg::CfgFilePath(), QSettings::IniFormat).value("FtpServer/Enable").toBool(), true);
        // Lets queued events run, so a box posted by the failed start would have been recorded by
        // now.
        QCoreApplication::processEvents();
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QLocalCfg::GetInstance()->SetFtpEnable(false);
    }

    // Chinese texts are narrower: the list and the dialog shrink by 40 pixels.
    void widthFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("dialogWidth");
        // The Chinese list and dialog are 40 px narrower than the English ones: 275 against 315,
        // and 766 against 806.
        QTest::newRow("CH") << QStringLiteral("CH") << 275 << 766;
        QTest::newRow("ENG") << QStringLiteral("ENG") << 315 << 806;
    }
    void widthFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, listWidth);
        QFETCH(int, dialogWidth);
        QVERIFY(loginCamera(1));
        // The language is read while the dialog is built, so it is restored at once for the later
        // slots while the widths stay.
        ZRNInterface::setLanguage(language);
        CommunicationSettingDlg d;
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        QCOMPARE(list(d)->width(), listWidth);
        // Only the width depends on the language; the height is 532 in both.
        QCOMPARE(d.size(), QSize(dialogWidth, 532));
    }

    void closesWhenTheCameraLogsOut()
    {
        QVERIFY(loginCamera(1));
        CommunicationSettingDlg d;
        d.show();
        QVERIFY(d.isVisible());
        // Broadcasting the logged-out message hides the dialog before the broadcast returns.
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
        QVERIFY(!d.isVisible());
    }
};

// Builds the test executable's main() around tst_CommunicationSettingDlg.
QTEST_MAIN(tst_CommunicationSettingDlg)
#include "tst_CommunicationSettingDlg.moc"
