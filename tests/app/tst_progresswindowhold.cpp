#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "IYdDeviceControl.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "VextraClient.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdProgressWidget.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdSimWorld.h"
#include "helpers/ClientTestMain.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

// The main window's and a monitor cell's progress windows while the camera's operation runs on (stalled): their own
// close (the window manager's, Esc) leaves them up over their work, past the bound they say that
// the camera does not answer and a close asks "Exit now?", and they go when the work ends.
namespace {

const char* const kCameraSilent = "The camera does not answer.";

QStringList CameraSchemes(IYdDeviceControl* camera)
{
    char* text = nullptr;
    quint32 length = 0;
    QStringList names;
    if (camera == nullptr || !camera->GetSchemeList(&text, &length) || text == nullptr)
        return names;
    for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray())
        names.append(v.toObject().value("Name").toString());
    return names;
}

// What the window says, all its labels.
QString Said(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts.join(QLatin1Char(' '));
}

int ExitAsks()
{
    int n = 0;
    for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
        n += m.kind == QLatin1String("ask") && m.text == QLatin1String("Exit now?") ? 1 : 0;
    return n;
}

// The window manager's close of the window (Alt+F4, a taskbar's close), as Qt hands it on.
void CloseFromWindowManager(QWidget* window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

} // namespace

class tst_ProgressWindowHold : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;

    // The operation started as a user does; `during` runs while its progress window is up.
    void StartWork(const QString& work, const std::function<void(YdProgressWidget*)>& during)
    {
        TVNCustomTest::ExecResponder progress = [during](TVNCustomMainWindow* shown) {
            auto* window = qobject_cast<YdProgressWidget*>(shown);
            if (window == nullptr)
                return 0;
            during(window);
            return 0;
        };
        if (work == QLatin1String("Save As")) {
            m_window->TurnToSchemeEditWidget(false);
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* shown) {
                auto* dialog = qobject_cast<SchemeNameDialog*>(shown);
                if (dialog == nullptr)
                    return 0;
                dialog->GetNameEdit()->clear();
                QTest::keyClicks(dialog->GetNameEdit(), QStringLiteral("Bottle_Cap_2"));
                dialog->cOnOKClicked();
                return 1;
            });
            TVNCustomTest::PushExecAnswer(progress);
            QTest::mouseClick(m_window->findChild<TVNCustomPushButton*>("SaveSchemeAs"), Qt::LeftButton);
            return;
        }
        if (work == QLatin1String("monitor cell's save")) {
            // The Save of the cell's project dialog, in the monitor the user opened.
            QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
            YdMultiClient* monitor = m_window->MultiClient();
            QVERIFY(QXK_WAIT_FOR(monitor->isVisible() && !monitor->RunStateFuture().isRunning(), "the monitor", 20000));
            auto* cell = qobject_cast<YdMultiOneRender*>(monitor->Grid()->FindRender(1));
            QVERIFY2(cell != nullptr, "camera 1's cell");
            TVNCustomTest::PushExecAnswer(progress);
            cell->OnSaveScheme(true);
            return;
        }
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QString other;
        for (const QString& name : CameraSchemes(camera)) {
            if (name != camera->GetCurrentSchemeName())
                other = name;
        }
        QVERIFY2(!other.isEmpty(), "a second project on the camera");
        // Project Management's switch, its progress window over Project Management.
        TVNCustomTest::PushExecAnswer([other](TVNCustomMainWindow* shown) {
            if (auto* manager = qobject_cast<SchemeManagerWidget*>(shown))
                manager->StartSwitchScheme(other);
            return 0;
        });
        TVNCustomTest::PushExecAnswer(progress);
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        TVNCustomTest::Reset();
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin");
        QVERIFY(m_window != nullptr);
        YdSimWorld::Instance().StallAsync(QStringLiteral("SIM0000001"), true);
    }
    void cleanup()
    {
        YdSimWorld::Instance().StallAsync(QStringLiteral("SIM0000001"), false);
        TVNCustomLoadingDialog::SetAnswerBoundMs(0);
        delete m_window;
        m_window = nullptr;
        if (YdControlManager::Instance() != nullptr)
            SimCameras::LogoutAll();
    }

    // Before the bound a close of the progress window does nothing and asks nothing; past it the
    // window says why it waits on and the close asks "Exit now?" (answered Cancel: it stays). It
    // goes once the camera's operation ends.
    void staysWithItsWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("pastBound");
        QTest::addColumn<bool>("minimized");
        for (const char* work : {"Save As", "project switch", "monitor cell's save"}) {
            QTest::addRow("%s, before the bound", work) << QString::fromLatin1(work) << false << false;
            QTest::addRow("%s, past the bound", work) << QString::fromLatin1(work) << true << false;
        }
        QTest::addRow("monitor cell's save, minimized and restored past the bound")
            << QStringLiteral("monitor cell's save") << true << true;
    }
    void staysWithItsWork()
    {
        QFETCH(QString, work);
        QFETCH(bool, pastBound);
        QFETCH(bool, minimized);
        TVNCustomLoadingDialog::SetAnswerBoundMs(pastBound ? 200 : 0);
        bool reached = false;
        bool wentAtTheEnd = false;
        StartWork(work, [&](YdProgressWidget* window) {
            QObject* owner = window->parent();
            QPointer<YdAsyncOperateThread> worker =
                owner != nullptr ? owner->findChild<YdAsyncOperateThread*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
            if (worker == nullptr || !QTest::qWaitFor([worker] { return worker->isRunning(); }, 20000)) {
                QTest::qFail("the operation's worker did not start", __FILE__, __LINE__);
                return;
            }
            reached = true;
            if (pastBound
                && !QTest::qWaitFor([window] { return Said(window).contains(QLatin1String(kCameraSilent)); }, 20000)) {
                QTest::qFail(qPrintable(QStringLiteral("waited 20 s for the words past the bound; it says: %1").arg(Said(window))),
                             __FILE__, __LINE__);
                return;
            }
            if (minimized) {
                // The window it holds minimized and restored (a taskbar's click): it stays up.
                QWidget* held = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
                if (held == nullptr) {
                    QTest::qFail("the window the progress window holds", __FILE__, __LINE__);
                    return;
                }
                held->showMinimized();
                QCoreApplication::processEvents();
                held->showNormal();
                if (!QTest::qWaitFor([window] { return window->isVisible(); }, 5000)) {
                    QTest::qFail("the progress window gone after minimize and restore", __FILE__, __LINE__);
                    return;
                }
            }
            TVNCustomTest::PushMessageAnswer(0);
            CloseFromWindowManager(window);
            QTest::keyClick(window, Qt::Key_Escape);
            if (pastBound) {
                if (!QTest::qWaitFor([] { return ExitAsks() == 1; }, 20000)) {
                    QTest::qFail("waited 20 s for \"Exit now?\" after the close past the bound", __FILE__, __LINE__);
                    return;
                }
            } else {
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                if (ExitAsks() != 0 || Said(window).contains(QLatin1String(kCameraSilent))) {
                    QTest::qFail("a close before the bound asked or said that the camera does not answer", __FILE__, __LINE__);
                    return;
                }
            }
            if (!window->isVisible() || !worker->isRunning()) {
                QTest::qFail("the progress window went while its work runs", __FILE__, __LINE__);
                return;
            }
            YdSimWorld::Instance().StallAsync(QStringLiteral("SIM0000001"), false);
            wentAtTheEnd = QTest::qWaitFor([window, worker] { return !window->isVisible() && (worker.isNull() || !worker->isRunning()); }, 20000);
        });
        QVERIFY2(reached, "the operation's progress window");
        QVERIFY2(wentAtTheEnd, "the progress window gone with the operation's end");
        QCOMPARE(ExitAsks(), pastBound ? 1 : 0);
    }
};

QXK_CLIENT_TEST_MAIN(tst_ProgressWindowHold)
#include "tst_progresswindowhold.moc"
