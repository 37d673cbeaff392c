#include <QtTest>

#include "helpers/MainWindowLogin.h"

using namespace MainWindowLogin;

// A login the camera does not answer yet: the login dialog shown again (the main window minimized
// and restored) keeps the password typed for it, and the login, once the camera answers, goes
// on with it.
class tst_LoginKeepsInput : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup()
    {
        YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), false);
        Close();
    }

    void typedPasswordStaysWhileTheLoginRuns()
    {
        VextraClient w;
        QVERIFY(w.Init());
        w.show();
        QString kept = QStringLiteral("<none>");
        bool running = false, ended = false;
        withLoginPanel(w, [&](YdLoginOptWidget* panel) {
            panel->RoleCombo()->setCurrentIndex(0);
            QTest::keyClicks(panel->PasswordEdit(), QStringLiteral("admin123"));
            YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), true);
            QTest::mouseClick(panel->LoginButton(), Qt::LeftButton);
            running = panel->IsLoginThreadRunning();
            // What minimizing and restoring the main window does to it.
            QWidget* login = panel->window();
            login->hide();
            login->show();
            QCoreApplication::processEvents();
            kept = panel->PasswordEdit()->text();
            YdSimWorld::Instance().HoldCalls(QStringLiteral("Login"), false);
            ended = QXK_WAIT_FOR(!panel->IsLoginThreadRunning(), "the login's end", 20000);
        });
        QVERIFY2(running, "the login under way while the camera holds it");
        QCOMPARE(kept, QStringLiteral("admin123"));
        QVERIFY(ended);
        QVERIFY(QXK_WAIT_FOR(YdUtilInteface::GetCurrentCameraIndex() != -1, "the camera logged in", 20000));
    }
};

QTEST_MAIN(tst_LoginKeepsInput)
#include "tst_loginkeepsinput.moc"
