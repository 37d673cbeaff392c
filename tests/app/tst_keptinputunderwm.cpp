// A click the user made on camera 1's Bottle_Cap, read by the client only once the camera's
// switch by its inputs to Count_Parts has put up "Scheme switching...": the loading window keeps
// it back and hands it on once the switch is over. It acts for what the user clicked on, not for
// what is shown by then: nothing reaches Count_Parts, and the user is told once. Under a window
// manager (openbox on a virtual display of this program's own), with the click sent through the X
// server: only input the display stamped before the loading window came is kept back.

#include <QtTest>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QResource>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "COneRenderRunInfoWidget.h"
#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdMultiClient.h"
#include "YdMultiOneRender.h"
#include "YdMultiRenderWidget.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"
#include "YdWriteTicket.h"
#include "ZRNInterface.h"
#include "helpers/Hand.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"
#include "helpers/SwitchChecks.h"
#include "helpers/WindowManagerCase.h"
#include "helpers/WindowManagerDisplay.h"
#include "helpers/WindowManagerTestMain.h"

namespace {

const QString kSerial = QStringLiteral("SIM0000001");
const QString kHeldBack = QStringLiteral("Nothing was written to the camera");

using SwitchChecks::FaultLines;
using SwitchChecks::NoteFaultLine;

QStringList Calls()
{
    QStringList out;
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(kSerial))
        out.append(r.operation);
    return out;
}

TVNCustomMessageBox* ShownBox(const QString& start)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<TVNCustomMessageBox*>(w);
        if (box != nullptr && box->isVisible() && box->cText().startsWith(start))
            return box;
    }
    return nullptr;
}

bool Loading()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TVNCustomLoadingDialog*>(w) != nullptr)
            return true;
    return false;
}

} // namespace

class tst_KeptInputUnderWm : public WindowManagerCase
{
    Q_OBJECT

public:
    using WindowManagerCase::WindowManagerCase;

private:

    // Runs the steps on a thread of their own while this thread runs the client; once they end,
    // every modal window still open is closed so that the client's loops return here.
    QString Drive(const std::function<bool(Hand&)>& steps)
    {
        return DriveSteps(steps, &ClosePopup);
    }

    void CloseWindow()
    {
        if (m_window != nullptr) {
            if (YdMultiClient* monitor = m_window->MultiClient())
                monitor->hide();
            m_window->hide();
        }
        delete m_window.data();
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
    }

private slots:
    void initTestCase()
    {
        if (!m_notReady.isEmpty())
            QSKIP(qPrintable(m_notReady));
        QVERIFY2(m_failed.isEmpty(), qPrintable(m_failed));
        UseClientLook();
        // The kit's test mode stays off: loading windows hold input as they do for a user.
        QVERIFY(!TVNCustomTest::IsEnabled());
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("The simulated cameras are not part of this build.");
        YdWriteTicket::SetFaultListener(&NoteFaultLine);
    }

    void cleanup() { CloseWindow(); }

    // The click lands on a button of camera 1's cell in the monitor, or of the main window; the
    // button writes to the scheme the window shows (the failure prompt's text).
    void clickKeptBackDuringTheSwitch_data()
    {
        QTest::addColumn<bool>("cell");
        QTest::newRow("a monitor cell") << true;
        QTest::newRow("the main window") << false;
    }
    void clickKeptBackDuringTheSwitch()
    {
        QFETCH(bool, cell);
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera != nullptr);
        QVERIFY(camera->SetSwitchConfig(
            R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"));
        FaultLines().clear();
        // What the click did: made on the GUI thread, read by the steps.
        std::atomic<bool> clicked{false};
        std::atomic<bool> written{false};
        QPointer<QPushButton> button;
        QPointer<QWidget> holder; // the window part the switch's loading window is shown for
        const QString failure = Drive([&](Hand& hand) {
            VextraClient* w = m_window;
            if (cell) {
                if (!hand.Click([w] { return w->ToolButton(VextraClient::BtnMonitoring); }, QStringLiteral("Camera Monitoring"))
                    || !hand.WaitFor(
                        [w] {
                            YdMultiClient* monitor = w->MultiClient();
                            return monitor->isVisible() && !w->isVisible() && !monitor->RunStateFuture().isRunning()
                                   && !Loading() && monitor->Grid()->FindRender(1) != nullptr;
                        },
                        QStringLiteral("the monitor with camera 1's cell")))
                    return false;
            }
            Hand::Do([&] {
                QWidget* parent = cell ? static_cast<QWidget*>(w->MultiClient()->Grid()->FindRender(1)) : w->cCentralWidget();
                holder = cell ? parent : static_cast<QWidget*>(w);
                button = new QPushButton(QStringLiteral("Prompt NG"), parent);
                button->setGeometry(10, 40, 100, 30);
                button->raise();
                button->show();
                QObject::connect(button.data(), &QPushButton::clicked, [&clicked, &written, camera] {
                    clicked = true;
                    written = camera->SetNGOutputConfig(true, QStringLiteral("NG!"));
                });
            });
            if (!hand.WaitFor([&] { return button != nullptr && button->isVisible() && Hand::Exposed(button); },
                              QStringLiteral("the button shown"))
                || !hand.Settled(QStringLiteral("before the click")))
                return false;
            const QPoint at = Hand::OnGui([&] { return button->mapToGlobal(button->rect().center()); });
            YdSimWorld::Instance().ClearCallLog(kSerial);
            // The client busy while the click is made and the camera switches; it handles the
            // switch's announcement first (the loading window comes up), then reads the click.
            auto sent = std::make_shared<std::atomic<bool>>(false);
            auto shown = std::make_shared<std::atomic<bool>>(false);
            QPointer<QWidget> target = holder;
            QMetaObject::invokeMethod(
                qApp,
                [sent, shown, target] {
                    QElapsedTimer busy;
                    busy.start();
                    while (!sent->load() && !busy.hasExpired(20000))
                        QThread::msleep(10);
                    while (target != nullptr && !TVNCustomLoadingDialog::AnyLoading() && !busy.hasExpired(40000)) {
                        QCoreApplication::sendPostedEvents(target, QEvent::MetaCall);
                        QThread::msleep(5);
                    }
                    shown->store(TVNCustomLoadingDialog::AnyLoading());
                },
                Qt::QueuedConnection);
            const bool made = hand.Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
            // The switch's end a while after its start: on a loaded machine the client may get to
            // its busy spell only once the switch had begun, and must not find it ended too.
            YdSimClock::SetTimeScale(8);
            YdSimWorld::Instance().SetInputLevels(kSerial, 0x2);
            YdSimClock::SetTimeScale(1);
            sent->store(true);
            if (!made)
                return false;
            if (!hand.WaitFor([shown] { return shown->load(); }, QStringLiteral("\"Scheme switching...\" up before the click was read")))
                return false;
            // The switch shown, its window gone; the click kept back has been handed on.
            const bool over = hand.WaitFor(
                [w, cell] {
                    if (Loading())
                        return false;
                    if (cell) {
                        auto* shownCell = qobject_cast<YdMultiOneRender*>(w->MultiClient()->Grid()->FindRender(1));
                        return shownCell != nullptr && shownCell->GetHeader()->GetSchemeName() == QLatin1String("Count_Parts");
                    }
                    return w->CurrentSchemeName() == QLatin1String("Count_Parts");
                },
                QStringLiteral("the switch to Count_Parts shown"));
            if (!over)
                return false;
            if (cell) {
                // handed on: the button got it, under the ticket of when it was made
                if (!hand.WaitFor([&clicked] { return clicked.load(); }, QStringLiteral("the kept click handed on to the button")))
                    return false;
                if (written) {
                    hand.Fail(QStringLiteral("the click made on Bottle_Cap, handed on after the switch, wrote to Count_Parts"));
                    return false;
                }
                if (!hand.WaitFor([] { return ShownBox(kHeldBack) != nullptr; }, QStringLiteral("the box saying nothing was written")))
                    return false;
                Hand::Do([] {
                    if (TVNCustomMessageBox* box = ShownBox(kHeldBack))
                        box->close();
                });
            } else {
                // The switch's "Scheme Switch Success." stands over the main window as the click is
                // handed on: dropped, as the window system drops a click on a window under a modal one.
                const auto notice = [] { return QApplication::activeModalWidget(); };
                if (!hand.WaitFor([notice] { return notice() != nullptr; }, QStringLiteral("the switch's own notice"))
                    || !hand.DisplayKeyboardOn(notice, QStringLiteral("the switch's own notice"))
                    || !hand.Key(QStringLiteral("Return"))
                    || !hand.WaitFor([notice] { return notice() == nullptr && !Loading(); },
                                     QStringLiteral("the switch's own notice answered")))
                    return false;
            }
            return true;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCoreApplication::processEvents();
        QCOMPARE(SwitchedTo(), QStringLiteral("Count_Parts"));
        QVERIFY2(!written && !Calls().contains(QStringLiteral("SetNGOutputConfig")),
                 qPrintable(QStringLiteral("the click made on Bottle_Cap wrote to Count_Parts: %1").arg(Calls().join(QLatin1Char(' ')))));
        QVERIFY2(FaultLines().isEmpty(), qPrintable(FaultLines().join(QLatin1Char('\n'))));
        delete button.data();
    }

private:
    static QString SwitchedTo()
    {
        auto camera = YdSimWorld::Instance().CameraBySerial(kSerial);
        if (!camera)
            return QString();
        std::lock_guard<std::mutex> lock(camera->mutex);
        return camera->loaded.name;
    }
};

int main(int argc, char** argv)
{
    return WindowManagerTestMain<tst_KeptInputUnderWm>(argc, argv, {750, 769, false});
}

#include "tst_keptinputunderwm.moc"
