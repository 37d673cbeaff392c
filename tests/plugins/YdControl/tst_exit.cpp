#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include "SimFixture.h"
#include "YdSimWorld.h"

// A closed object handed out during the run; workers may hold such a pointer until the plug-in
// root goes, after the application object.
IYdDeviceControl* g_shell = nullptr;

// A process that ends while cameras still run camera-side (the client logs out and quits without
// stopping them) must leave cleanly: the world's threads stop before the process's statics go.
static int RunChild()
{
    for (int index : {1, 2}) {
        IYdDeviceControl* c = SimFixture::Open(index);
        if (!c)
            return 2;
        YdSimWorld::Instance().SetFrameRate(QStringLiteral("SIM000000%1").arg(index), 200);
        if (!c->StartRun(true))
            return 3;
        QThread::msleep(30);
        SimFixture::Close(c); // logged out, the camera keeps running
    }
    QThread::msleep(20);
    g_shell = SimFixture::Open(1, QString());
    SimFixture::Close(g_shell);
    return 0;
}

class TstExit : public QObject
{
    Q_OBJECT

private slots:
    void exitWhileCamerasRun()
    {
        for (int i = 0; i < 12; ++i) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        int rc = 0;
        {
            QCoreApplication app(argc, argv);
            rc = RunChild();
        }
        // the application object is gone; the shell still answers
        if (rc == 0 && (g_shell == nullptr || g_shell->GetDeviceIndex() != 1 || g_shell->Logout()))
            rc = 4;
        return rc;
    }
    QCoreApplication app(argc, argv);
    TstExit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_exit.moc"
