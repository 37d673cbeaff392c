/*
 * Exercises the password-reset dialog against the simulated cameras. Each test writes a key file
 * into a temporary folder and queues its path as the answer to the dialog's file prompt with
 * TVNCustomTest::PushFileAnswer, then clicks Import. The result is judged by three things: the
 * messages recorded, the ResetPasswordByKeyFile calls each simulated serial logs, and which device
 * objects the control manager still holds. init clears the captured UI state and both serials'
 * call logs so counts start at zero, and cleanup logs every camera out and clears the current
 * camera index so one test's login does not reach the next.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "LoginTestSupport.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdLoginCredentials.h"
#include "YdResetWidget.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

using namespace LoginTestSupport;

// Password reset with a key file against the simulated cameras.
class tst_YdResetWidget : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so key files from every test share one folder; reused
    // names such as reset.key are overwritten, and QTemporaryDir removes the folder when it is
    // destroyed.
    QTemporaryDir m_dir;

    // Writes the bytes to a file of that name in the temporary folder and returns its path; if the
    // file cannot be opened, the path is returned all the same, with no file behind it.
    QString KeyFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // Counts only the ResetPasswordByKeyFile entries in the serial's log: each comparison adds 1
    // or 0, so a log of five calls with two resets gives 2.
    static int ResetCalls(const QString& serial)
    {
        int n = 0;
        for (const YdSimWorld::CallRecord& call : YdSimWorld::Instance().CallLog(serial))
            n += call.operation == QLatin1String("ResetPasswordByKeyFile");
        return n;
    }

    // Makes the manager's object for the camera and logs it in with role 1 and the shared test
    // password; returns null if either the creation or the login fails, so callers check for null.
    static IYdDeviceControl* LoginAdmin(int index)
    {
        QEB_STRUCT_DEVICE_INFO record = Record(index);
        IYdDeviceControl* device = YdControlManager::Instance()->CreateDevice(&record);
        const YdLoginCredentials credentials(1, QStringLiteral("admin123"));
        if (!device || !device->Login(credentials.UserName(), credentials.Password(), false))
            return nullptr;
        return device;
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
        // Without the plug-in no camera object can be made, so the whole class is skipped instead
        // of failing in every test.
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
    }
    // The log writer is idle before the process ends.
    void cleanupTestCase() { QEB_LOG_Flush(2000); }
    void init()
    {
        TVNCustomTest::Reset();
        // The reset counts compared later are absolute, so the logs of both serials these tests
        // touch must start empty.
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000002"));
    }
    void cleanup()
    {
        LogoutAll();
        // resetWithAKeyFile makes camera 1 the current one; -1 clears that, so the next test
        // starts with no current camera.
        YdUtilInteface::SetCurrentCameraIndex(-1);
    }

    void serialIsShown()
    {
        YdResetWidget dialog;
        dialog.SetDeviceInfo(Record(2));
        QCOMPARE(dialog.SerialLabel()->text(), QStringLiteral("SIM0000002"));
        // A record whose serial is emptied must clear the label, not leave the serial shown
        // before.
        QEB_STRUCT_DEVICE_INFO empty = Record(2);
        empty.setSerial(QString());
        dialog.SetDeviceInfo(empty);
        QCOMPARE(dialog.SerialLabel()->text(), QString());
    }

    void resetWithAKeyFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("good") << QByteArray("issued for support\nYDSIMKEY:SIM0000002\n") << "information"
                              << "The password is reset.";
        QTest::newRow("other camera's key") << QByteArray("YDSIMKEY:SIM0000001\n") << "error"
                                            << "Resetting password failed.";
        QTest::newRow("damaged") << QByteArray("\x01\x02YDSIMK\xff") << "error" << "Resetting password failed.";
        QTest::newRow("missing file") << QByteArray() << "error" << "Resetting password failed.";
    }
    void resetWithAKeyFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // An empty row means no file is written, so the path names a file in the folder that never
        // exists.
        const QString path = content.isEmpty() ? m_dir.filePath("missing.key") : KeyFile("reset.key", content);
        // The current camera is another, logged-in one: it must stay untouched.
        IYdDeviceControl* current = LoginAdmin(1);
        QVERIFY(current != nullptr);
        YdUtilInteface::SetCurrentCameraIndex(1);

        YdResetWidget dialog;
        dialog.SetDeviceInfo(Record(2));
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton);
        // One import gives exactly one message: the result prompt, titled Prompt, of the row's
        // kind and text.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).kind, kind);
        QCOMPARE(TVNCustomTest::Messages().at(0).text, text);
        QCOMPARE(TVNCustomTest::Messages().at(0).title, QStringLiteral("Prompt"));
        // The reset is asked of the shown camera, serial 2, even when the key names serial 1, and
        // never of the current camera.
        QCOMPARE(ResetCalls("SIM0000002"), 1);
        QCOMPARE(ResetCalls("SIM0000001"), 0);
        // The object made for the reset is gone; the current camera's object lives on.
        QVERIFY(YdControlManager::Instance()->GetDevice(2) == nullptr);
        QCOMPARE(YdControlManager::Instance()->GetDevice(1), current);
        QCOMPARE(current->GetLoginRoleName(), QStringLiteral("Admin"));

        // A second attempt works on a fresh object.
        TVNCustomTest::PushFileAnswer(path);
        // Messages and call counts are not cleared between the two imports, so both are
        // cumulative: two reset calls and two messages.
        QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton);
        QCOMPARE(ResetCalls("SIM0000002"), 2);
        QCOMPARE(TVNCustomTest::Messages().size(), 2);
    }

    // The shown camera is logged in: its object is used and kept.
    void resetOfALoggedInCameraKeepsItsObject()
    {
        IYdDeviceControl* device = LoginAdmin(1);
        QVERIFY(device != nullptr);
        YdResetWidget dialog;
        dialog.SetDeviceInfo(Record(1));
        TVNCustomTest::PushFileAnswer(KeyFile("one.key", "YDSIMKEY:SIM0000001\n"));
        QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton);
        // value(0) yields an empty record when no message came, so a missing message fails the
        // comparison instead of reading out of range.
        QCOMPARE(TVNCustomTest::Messages().value(0).text, QStringLiteral("The password is reset."));
        QCOMPARE(YdControlManager::Instance()->GetDevice(1), device);
        QCOMPARE(device->GetLoginRoleName(), QStringLiteral("Admin"));
    }

    void cancelAndCloseTouchNoCamera()
    {
        YdResetWidget dialog;
        dialog.SetDeviceInfo(Record(2));
        dialog.show();
        QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton); // file dialog cancelled
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QCOMPARE(ResetCalls("SIM0000002"), 0);
        QVERIFY(YdControlManager::Instance()->GetDevice(2) == nullptr);

        // No camera shown: nothing is asked of any camera.
        YdResetWidget none;
        TVNCustomTest::PushFileAnswer(KeyFile("x.key", "YDSIMKEY:SIM0000002\n"));
        // The key file names serial 2, but no device info was set, so there is no camera to reset
        // and no message appears.
        QTest::mouseClick(none.ImportButton(), Qt::LeftButton);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }
};

QTEST_MAIN(tst_YdResetWidget)
#include "tst_YdResetWidget.moc"
