// A dialog closed by the user while its camera work runs (the camera holds the call): the close is
// dropped, the work's window comes back, the client goes on handling events, and once the camera
// answers the work ends as ever and the dialog closes. A dialog the client closes under running
// work (its camera logged out) goes at once; its work ends later without anybody waiting for it.
#include <QtTest>

#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QResource>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "CameraSettings.h"
#include "IOSettings.h"
#include "IYdDeviceControl.h"
#include "LateGuard.h"
#include "LogFilterBar.h"
#include "LogTableView.h"
#include "LogUpdateThread.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdDeviceLogWidget.h"
#include "YdFileAccessThread.h"
#include "YdListenManager.h"
#include "YdLogOperateThread.h"
#include "YdMessageDefine.h"
#include "YdProgressWidget.h"
#include "YdRunningMgrWindow.h"
#include "YdSimWorld.h"
#include "ZRNFirmwareUpdateProgressDialog.h"
#include "ZRNFirmwareUpdateThread.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "helpers/MainWindowSim.h"
#include "helpers/IoSettingsCalls.h"
#include "helpers/SimCameras.h"
#include "TestWait.h"

namespace {

constexpr int kWorkMs = 60000;

enum class Work { ExportSettings, ImportSettings, Firmware, CameraLog };

// The camera stops answering one call until released; released at the latest when it goes.
class HeldCall
{
public:
    explicit HeldCall(const QString& operation)
        : m_operation(operation)
    {
        YdSimWorld::Instance().HoldCalls(m_operation, true);
    }
    ~HeldCall() { Release(); }
    void Release() { YdSimWorld::Instance().HoldCalls(m_operation, false); }

private:
    QString m_operation;
};

void OpenRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The GUI thread runs events: a timer started now fires.
bool TimerFires()
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    return QXK_WAIT_FOR(fired, "a timer of the client fired", 10000);
}

// A running worker of the dialogs' work (not their lists' refreshes) among the dialog's descendants.
QThread* RunningWork(QObject* dialog)
{
    for (QThread* thread : dialog->findChildren<QThread*>()) {
        const bool work = qobject_cast<YdAsyncOperateThread*>(thread) != nullptr
            || qobject_cast<YdFileAccessThread*>(thread) != nullptr
            || qobject_cast<ZRNFirmwareUpdateThread*>(thread) != nullptr
            || qobject_cast<YdLogOperateThread*>(thread) != nullptr;
        if (work && thread->isRunning())
            return thread;
    }
    return nullptr;
}

} // namespace

class tst_CloseUnderWork : public QObject
{
    Q_OBJECT

    VextraClient* m_window = nullptr;
    QTemporaryDir m_dir;

    IYdDeviceControl* Camera() const { return YdControlManager::Instance()->GetDevice(-1); }

    // Clicks a title bar button once the main window has enabled it (it does once the camera's
    // state is read); false when it stays disabled.
    bool OpenDialog(int button)
    {
        QPushButton* tool = m_window->ToolButton(button);
        if (!QXK_WAIT_FOR(tool->isEnabled(), "the title bar's button enabled", kWorkMs))
            return false;
        QTest::mouseClick(tool, Qt::LeftButton);
        return true;
    }

    // Starts the work as a user does in the dialog that is open; the work's own progress window,
    // if it comes, is left at once, as the window manager's close of it would (the kit's test mode
    // shows no window without an answer).
    void Start(Work work, TVNCustomMainWindow* dialog)
    {
        switch (work) {
        case Work::ExportSettings:
        case Work::ImportSettings: {
            OpenRow(dialog->findChild<QListWidget*>(QStringLiteral("lstNavigation")), 2);
            const bool exporting = work == Work::ExportSettings;
            TVNCustomTest::PushFileAnswer(m_dir.filePath(QStringLiteral("QuickSetting.tar.gz")));
            QTest::mouseClick(dialog->findChild<QPushButton*>(exporting ? QStringLiteral("btnExportSettings")
                                                                        : QStringLiteral("btnImportSettings")),
                              Qt::LeftButton);
            break;
        }
        case Work::Firmware: {
            const QString package = m_dir.filePath(QStringLiteral("fw.bin"));
            QFile file(package);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("YDSIMFW:SIM-C100:V1.3.0 build241001\nbody");
            file.close();
            OpenRow(dialog->findChild<QListWidget*>(QStringLiteral("lstNavigation")), 2);
            TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
                auto* upgrade = qobject_cast<ZRNFirmwareUpdateWidget*>(shown);
                if (upgrade == nullptr)
                    return 0;
                TVNCustomTest::PushFileAnswer(package);
                emit upgrade->FileField()->cSigSearchClicked();
                QTest::mouseClick(upgrade->cOKButton(), Qt::LeftButton);
                return 0;
            });
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFirmwareUpgrade")), Qt::LeftButton);
            break;
        }
        case Work::CameraLog: {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            QVERIFY(manager != nullptr);
            auto* page = manager->findChild<YdDeviceLogWidget*>();
            QVERIFY(page != nullptr);
            OpenRow(manager->List(), manager->Stack()->indexOf(page));
            TVNCustomTest::PushFileAnswer(m_dir.filePath(QStringLiteral("device_log.txt")));
            QTest::mouseClick(page->Bar().exportButton, Qt::LeftButton);
            break;
        }
        }
    }

    static QString HeldOperation(Work work)
    {
        switch (work) {
        case Work::ExportSettings:
            return QStringLiteral("ExportSettingsFile");
        case Work::ImportSettings:
            return QStringLiteral("ImportSettingsFile");
        case Work::Firmware:
            return QStringLiteral("GetUpgradeProgress");
        case Work::CameraLog:
            return QStringLiteral("GetAsyncProgress");
        }
        return QString();
    }

    // The window that shows the work's progress.
    static QWidget* WorkWindow(Work work, TVNCustomMainWindow* dialog)
    {
        switch (work) {
        case Work::ExportSettings:
        case Work::ImportSettings:
            return static_cast<CameraSettings*>(dialog)->Progress();
        case Work::Firmware: {
            auto* upgrade = static_cast<CameraSettings*>(dialog)->FirmwareDialog();
            return upgrade != nullptr ? upgrade->ProgressDialog() : nullptr;
        }
        case Work::CameraLog:
            return dialog->findChild<YdDeviceLogWidget*>()->ProgressDialog();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        TVNCustomTest::ClearMessages();
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
    }

    // Camera Settings (settings export, settings import, a firmware upgrade whose progress window
    // was closed) and Operation Management (the camera log's export) closed with their title
    // bar's x while the camera holds the work's call.
    void userCloseWaitsForTheWork_data()
    {
        QTest::addColumn<int>("work");
        // What the end of the work shows: a message's text, or the dialog that says where the file went.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("settings export") << int(Work::ExportSettings) << QStringLiteral("TVNCustomSaveDoneHintDlg");
        QTest::newRow("settings import") << int(Work::ImportSettings)
                                         << QStringLiteral("Importing setting file Successed.");
        QTest::newRow("firmware upgrade") << int(Work::Firmware)
                                          << QStringLiteral("Update firmware success! Please login again.");
        QTest::newRow("camera log export") << int(Work::CameraLog) << QStringLiteral("TVNCustomSaveDoneHintDlg");
    }
    void userCloseWaitsForTheWork()
    {
        QFETCH(int, work);
        QFETCH(QString, outcome);
        const Work kind = Work(work);
        const QString package = m_dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        QFile::remove(package);
        if (kind == Work::ImportSettings)
            QVERIFY(Camera()->ExportSettingsFile("QuickSetting", package));
        const int shownBefore = TVNCustomTest::ExecLog().count(outcome);
        auto outcomeShown = [&] {
            if (TVNCustomTest::ExecLog().count(outcome) > shownBefore)
                return true;
            for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages()) {
                if (m.text == outcome)
                    return true;
            }
            return false;
        };

        HeldCall held(HeldOperation(kind));
        bool started = false, stayed = false, workWindowBack = false, responsive = false, ranOn = false;
        bool ended = false, workWindowGone = false, closedAfter = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            Start(kind, dialog);
            QPointer<QThread> worker = RunningWork(dialog);
            started = worker != nullptr;
            if (!started)
                return 0;
            // The title bar's x, as the user closes the dialog.
            QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            stayed = dialog->isVisible();
            QWidget* window = WorkWindow(kind, dialog);
            workWindowBack = window != nullptr && window->isVisible();
            responsive = TimerFires();
            ranOn = !worker.isNull() && worker->isRunning();
            held.Release();
            ended = QXK_WAIT_FOR(outcomeShown() && RunningWork(dialog) == nullptr, "the work's end and its outcome",
                                 kWorkMs);
            workWindowGone = window == nullptr || !window->isVisible();
            // Its work done, the dialog closes (the upgrade's end has closed it already).
            if (dialog->isVisible())
                QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            closedAfter = !dialog->isVisible();
            return 0;
        });
        const bool opened =
            OpenDialog(kind == Work::CameraLog ? VextraClient::BtnOperation : VextraClient::BtnCameraSettings);
        held.Release();
        QVERIFY(opened);
        QVERIFY2(started, "the work running while the camera holds its call");
        QVERIFY2(stayed, "the dialog still open after its x while its work ran");
        QVERIFY2(workWindowBack, "the work's progress window up again after the dialog's x");
        QVERIFY(responsive);
        QVERIFY2(ranOn, "the work still running after the x");
        QVERIFY(ended);
        QVERIFY2(workWindowGone, "the progress window gone with its work");
        QVERIFY2(closedAfter, "the dialog closed by its x once the work had ended");
        if (kind == Work::ExportSettings)
            QVERIFY(QFile::exists(package));
    }

    // A dialog that goes while the camera holds a call of its worker: Camera Settings closed by
    // the client (its camera logged out) during the settings export, and Operation Management
    // closed with its x during a search of the camera's log (a read, which holds no close). The
    // dialog goes at once, nothing waits for the worker, which ends once the camera answers, does
    // what it was doing and leaves no thread behind.
    void goneDialogLeavesItsWorkerRunning_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("settings export, camera logged out") << false;
        QTest::newRow("camera log search, x") << true;
    }
    void goneDialogLeavesItsWorkerRunning()
    {
        QFETCH(bool, search);
        const QString package = m_dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        QFile::remove(package);
        HeldCall held(search ? QStringLiteral("GetDeviceLogJson") : HeldOperation(Work::ExportSettings));
        // A client that waited for the held call would never come back: the camera answers after
        // a while in any case, and the test then fails.
        LateGuard late([&] { held.Release(); });
        QPointer<QThread> worker;
        bool gone = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            if (search) {
                auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
                auto* page = manager != nullptr ? manager->findChild<YdDeviceLogWidget*>() : nullptr;
                if (page == nullptr)
                    return 0;
                OpenRow(manager->List(), manager->Stack()->indexOf(page));
                QTest::mouseClick(page->Bar().searchButton, Qt::LeftButton);
                LogTableView* table = page->Bar().table;
                if (!QXK_WAIT_FOR(table->Worker()->isRunning() && TVNCustomLoadingDialog::AnyLoading()
                                      && YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("GetDeviceLogJson")) > 0,
                                  "the search inside its held camera call", kWorkMs))
                    return 0;
                worker = table->Worker();
                QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            } else {
                Start(Work::ExportSettings, dialog);
                worker = RunningWork(dialog);
                if (worker == nullptr)
                    return 0;
                YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
            }
            gone = !dialog->isVisible();
            return 0;
        });
        const bool opened = OpenDialog(search ? VextraClient::BtnOperation : VextraClient::BtnCameraSettings);
        late.Back();
        QVERIFY(opened);
        QVERIFY2(!late.AnsweredLate(), "the client back from the dialog while the camera still held its worker's call");
        QVERIFY2(!worker.isNull(), "the worker running while the camera holds its call");
        QVERIFY2(gone, "the dialog closed");
        QVERIFY(TimerFires());
        QVERIFY2(worker->isRunning(), "the worker still under way");
        held.Release();
        QVERIFY(QXK_WAIT_FOR(worker.isNull(), "the worker's end, and its thread gone with it", kWorkMs));
        if (!search)
            QVERIFY(QFile::exists(package));
    }

    // IO Settings' Enable while the camera holds the table's write: the client goes on, the
    // loading window says what it waits for, the dialog's x is dropped until the write ends, and
    // the outcome shows then. Logged out meanwhile through the client, the camera takes the dialog
    // with it, and the write ends unshown under its loading window.
    void ioSwitchEnableHeldByTheCamera_data()
    {
        QTest::addColumn<bool>("logOut");
        QTest::newRow("title bar x") << false;
        QTest::newRow("camera logged out") << true;
    }
    void ioSwitchEnableHeldByTheCamera()
    {
        QFETCH(bool, logOut);
        HeldCall held(QStringLiteral("SetSwitchConfig"));
        LateGuard late([&] { held.Release(); });
        QPointer<IOSettings> dialog;
        QPointer<QThread> worker;
        bool back = false, started = false, said = false, stayed = false, responsive = false, ended = false;
        bool noted = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
            dialog = qobject_cast<IOSettings*>(shown);
            if (dialog == nullptr || !IoSettingsCalls::Ended(dialog))
                return 0;
            OpenRow(dialog->PageList(), IOSettings::PageProjectSwitch);
            if (!IoSettingsCalls::Ended(dialog))
                return 0;
            QTest::mouseClick(dialog->EnableButton(), Qt::LeftButton);
            back = true;
            worker = dialog->CameraWork();
            started = !worker.isNull();
            if (!QXK_WAIT_FOR(YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("SetSwitchConfig")) > 0,
                              "the write inside its held camera call", kWorkMs))
                return 0;
            said = TVNCustomLoadingDialog::Saying(QStringLiteral("Enable settings...")) != nullptr;
            if (logOut) {
                // The kit's test mode deletes the dialog once this answer returns.
                m_window->OnSigLogOutCamera();
                stayed = QXK_WAIT_FOR(dialog.isNull() || !dialog->isVisible(), "the dialog gone with its camera", kWorkMs);
                return 0;
            }
            QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            stayed = !dialog.isNull() && dialog->isVisible();
            responsive = TimerFires();
            held.Release();
            ended = QXK_WAIT_FOR(dialog->CameraWork() == nullptr && !TVNCustomLoadingDialog::AnyLoading(),
                                 "the write's end and its loading window gone", kWorkMs);
            noted = dialog->EnableResultLabel()->text() == QStringLiteral("Project switch settings are in effect.");
            QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            return 0;
        });
        const bool opened = OpenDialog(VextraClient::BtnIOSettings);
        late.Back();
        QVERIFY(opened);
        QVERIFY2(back && !late.AnsweredLate(), "the client back from Enable while the camera held the write");
        QVERIFY2(said, "the loading window says what it waits for");
        QVERIFY2(started, "the write running while the camera holds it");
        if (logOut) {
            QVERIFY(stayed);
            QVERIFY(QXK_WAIT_FOR(dialog.isNull(), "the dialog deleted", kWorkMs));
            QVERIFY(TimerFires());
            QVERIFY2(worker->isRunning() && TVNCustomLoadingDialog::Saying(QStringLiteral("Enable settings...")) != nullptr,
                     "the write and its loading window on after the dialog went");
            held.Release();
            QVERIFY(QXK_WAIT_FOR(worker.isNull(), "the write's end, and its thread gone with it", kWorkMs));
            QVERIFY(QXK_WAIT_FOR(!TVNCustomLoadingDialog::AnyLoading(), "the loading window gone", kWorkMs));
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            return;
        }
        QVERIFY2(stayed, "the dialog still open after its x while the write ran");
        QVERIFY(responsive);
        QVERIFY(ended);
        QVERIFY2(noted, "the page says that the settings are in effect");
        QVERIFY2(dialog.isNull() || !dialog->isVisible(), "the dialog closed by its x once the write had ended");
    }

    // A new search of the camera's log while the camera holds the previous one: the client goes
    // on at once (nothing waits for the held search), and once the camera answers the held search
    // ends, unshown, before the new one runs and fills the table.
    void newSearchFollowsTheHeldOne()
    {
        HeldCall held(QStringLiteral("GetDeviceLogJson"));
        LateGuard late([&] { held.Release(); });
        bool searchedAgain = false, timerFired = false, stillHeld = false, filled = false;
        int searches = -1;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            auto* manager = qobject_cast<YdRunningMgrWindow*>(dialog);
            auto* page = manager != nullptr ? manager->findChild<YdDeviceLogWidget*>() : nullptr;
            if (page == nullptr)
                return 0;
            OpenRow(manager->List(), manager->Stack()->indexOf(page));
            LogTableView* table = page->Bar().table;
            YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
            QTest::mouseClick(page->Bar().searchButton, Qt::LeftButton);
            if (!QXK_WAIT_FOR(table->Worker()->isRunning() && TVNCustomLoadingDialog::AnyLoading()
                                  && YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("GetDeviceLogJson")) > 0,
                              "the first search inside its held camera call", kWorkMs))
                return 0;
            QTest::mouseClick(page->Bar().searchButton, Qt::LeftButton);
            searchedAgain = true;
            late.Back();
            timerFired = TimerFires();
            stillHeld = table->Worker()->isRunning();
            held.Release();
            filled = QXK_WAIT_FOR(!table->Worker()->isRunning() && !TVNCustomLoadingDialog::AnyLoading()
                                      && table->model()->rowCount() > 0,
                                  "the new search's rows in the table", kWorkMs);
            searches = 0;
            for (const auto& call : YdSimWorld::Instance().CallLog(QStringLiteral("SIM0000001")))
                searches += call.operation == QLatin1String("GetDeviceLogJson") ? 1 : 0;
            QTest::mouseClick(dialog->cTitleBar()->cCloseButton(), Qt::LeftButton);
            return 0;
        });
        const bool opened = OpenDialog(VextraClient::BtnOperation);
        late.Back();
        QVERIFY(opened);
        QVERIFY2(searchedAgain, "the first search held in the camera");
        QVERIFY2(!late.AnsweredLate(), "the client back from the new search while the camera held the previous one");
        QVERIFY(timerFired);
        QVERIFY2(stillHeld, "the held search still under way");
        QVERIFY(filled);
        QCOMPARE(searches, 2);
    }
};

QTEST_MAIN(tst_CloseUnderWork)
#include "tst_closeunderwork.moc"
