// What the start found is said in the first window while it is up: over the login dialog,
// before any login.

#include <QtTest>
#include <QFile>
#include <QPointer>

#include "QLocalCfg.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdLoginWindow.h"
#include "helpers/SimCameras.h"

class tst_StartNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }

    // A settings file with a key written twice: its notice comes over the login dialog at once,
    // not after a login or after the dialog is closed.
    void damagedSettingsSaidOverTheLoginDialog()
    {
        QVERIFY(QLocalCfg::GetInstance()->SaveCfg());
        QLocalCfg::DestroyInstance();
        QFile file(QLocalCfg::CfgFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        const int port = bytes.indexOf("\nPort=");
        QVERIFY2(port > 0, bytes.constData());
        bytes.insert(port + 1, "Port=2121\n");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();

        QVERIFY(QLocalCfg::GetInstance() != nullptr);
        TVNCustomTest::Reset();
        VextraClient w;
        QVERIFY(w.Init());
        w.ShowAtStart();
        QList<TVNCustomTest::MessageRecord> saidWhileUp;
        bool loginUp = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            loginUp = dialog == w.LoginWindow() && dialog->isVisible();
            if (!QTest::qWaitFor([] { return !TVNCustomTest::Messages().isEmpty(); }, 5000))
                return 0;
            saidWhileUp = TVNCustomTest::Messages();
            return 0;
        });
        w.ShowLoginWindow();
        QVERIFY(loginUp);
        QVERIFY2(!saidWhileUp.isEmpty(), "the notice of the damaged settings file while the login dialog is up");
        QVERIFY2(saidWhileUp.first().text.startsWith("The settings file "), qPrintable(saidWhileUp.first().text));
        QVERIFY2(saidWhileUp.first().text.contains("Written more than once in the file; the last value is used: FTP service (Port)."),
                 qPrintable(saidWhileUp.first().text));
        QCOMPARE(saidWhileUp.first().parent.data(), static_cast<QWidget*>(w.LoginWindow()));
        // Said once.
        QTest::qWait(50);
        QCOMPARE(TVNCustomTest::Messages().size(), saidWhileUp.size());
        for (const QString& name : QDir(QFileInfo(QLocalCfg::CfgFilePath()).absolutePath())
                                       .entryList({"LocalConfig.ini.damaged-*"}, QDir::Files))
            QFile::remove(QFileInfo(QLocalCfg::CfgFilePath()).absoluteDir().filePath(name));
    }
};

QTEST_MAIN(tst_StartNotices)
#include "tst_startnotices.moc"
