/*
 * Exercises YdFileAccessProgressWidget, its YdFileAccessProgressBar and the YdProgressEasyWidget
 * singleton, which shows the dialog over a parent and polls a camera for progress. The dialog
 * slots set total and current sizes directly and read back the percent and amount texts and the
 * bar's state. The easy-widget slots check reuse per parent and what happens when the parent is
 * deleted. With the simulated camera plug-in they also follow a real scheme export and a held
 * progress read. cleanup hides the shared dialog and logs out and removes every device after each
 * slot, so a camera created in one slot never reaches the next.
 */
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <thread>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"
#include "YdUtilInteface.h"

#include "TVNCustomTest.h"
#include "HeldCall.h"
#include "TestWait.h"
#include "YdFileAccessProgressBar.h"
#include "YdFileAccessProgressWidget.h"
#include "YdProgressEasyWidget.h"

// The file-transfer progress dialog and the shared object that shows it over a window.
class TestFileAccessProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Enabled once before any widget exists; init resets it for each slot.
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }
    void cleanup()
    {
        // HideProgress also stops polling, as easyWidgetReusesDialogPerParent checks, so no poll
        // runs against the devices removed below.
        YdProgressEasyWidget::HideProgress();
        YdControlManager* manager = YdControlManager::Instance();
        // Logs out each device found, and removes the index even when GetDevice returns null.
        for (int index : manager->GetDeviceIndexList()) {
            if (IYdDeviceControl* device = manager->GetDevice(index))
                device->Logout();
            manager->RemoveDevice(index);
        }
        // Leaves the current camera index at -1 for the next slot.
        YdUtilInteface::SetCurrentCameraIndex(-1);
    }

    void freshDialogShowsZero_data()
    {
        // The flag picks the "imported." or "exported." suffix of the amount text.
        QTest::addColumn<bool>("importing");
        QTest::addColumn<QString>("amount");
        QTest::newRow("import") << true << "0/0 imported.";
        QTest::newRow("export") << false << "0/0 exported.";
    }
    void freshDialogShowsZero()
    {
        QFETCH(bool, importing);
        QFETCH(QString, amount);
        YdFileAccessProgressWidget dialog(importing);
        QCOMPARE(dialog.PercentText(), QString("0%"));
        QCOMPARE(dialog.AmountText(), amount);
        QCOMPARE(dialog.size(), QSize(350, 125));
        QCOMPARE(dialog.ProgressBar()->height(), 25);
    }

    void percentAndAmount_data()
    {
        QTest::addColumn<bool>("importing");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("amount");
        // Percent is truncated, not rounded: 999 × 100 / 1000 = 99.9 shows as 99%.
        QTest::newRow("999 of 1000 truncates") << true << qint64(1000) << qint64(999) << "99%" << "999/1000 imported.";
        QTest::newRow("all") << false << qint64(1000) << qint64(1000) << "100%" << "1000/1000 exported.";
        // 1 of 3 is 33.3 and shows as 33%.
        QTest::newRow("one third") << true << qint64(3) << qint64(1) << "33%" << "1/3 imported.";
        // Sizes beyond int range stay exact in the texts.
        QTest::newRow("6 GiB") << false << qint64(6442450944) << qint64(3221225472) << "50%"
                               << "3221225472/6442450944 exported.";
    }
    void percentAndAmount()
    {
        QFETCH(bool, importing);
        QFETCH(qint64, total);
        QFETCH(qint64, done);
        QFETCH(QString, percent);
        QFETCH(QString, amount);
        YdFileAccessProgressWidget dialog(importing);
        dialog.SetTotalSize(total);
        // A new total resets the shown amount to 0 of that total before any current size arrives.
        QCOMPARE(dialog.AmountText(), QString(importing ? "0/%1 imported." : "0/%1 exported.").arg(total));
        dialog.SetCurrentSize(done);
        QCOMPARE(dialog.PercentText(), percent);
        QCOMPARE(dialog.AmountText(), amount);
        // The bar keeps the raw qint64 byte count, not a percent.
        QCOMPARE(dialog.ProgressBar()->Current(), done);
    }

    void currentBeforeTotalChangesNothing()
    {
        YdFileAccessProgressWidget dialog(true);
        // While the total is still 0, a current size changes neither text nor the bar.
        dialog.SetCurrentSize(500);
        QCOMPARE(dialog.PercentText(), QString("0%"));
        QCOMPARE(dialog.AmountText(), QString("0/0 imported."));
        QCOMPARE(dialog.ProgressBar()->Current(), qint64(0));
    }

    void sameTotalDoesNotRewriteAmount()
    {
        YdFileAccessProgressWidget dialog(true);
        dialog.SetTotalSize(1000);
        dialog.SetCurrentSize(400);
        // Repeating the same total keeps the 400 already shown; only a different total, 2000,
        // starts the amount again from 0.
        dialog.SetTotalSize(1000);
        QCOMPARE(dialog.AmountText(), QString("400/1000 imported."));
        dialog.SetTotalSize(2000);
        QCOMPARE(dialog.AmountText(), QString("0/2000 imported."));
    }

    void barPaintsTheDoneShare()
    {
        YdFileAccessProgressWidget dialog(true);
        dialog.show();
        YdFileAccessProgressBar* bar = dialog.ProgressBar();
        // At width 200 with 250 of 1000 done, the fill is 50 px wide, so columns 10 and 45 are
        // filled and 60 is not. Row 12 lies inside the 25 px tall bar.
        bar->setFixedWidth(200);
        dialog.SetTotalSize(1000);
        dialog.SetCurrentSize(250);
        const QImage image = bar->grab().toImage();
        const QColor fill("#447FE2");
        QCOMPARE(image.pixelColor(10, 12), fill);
        QCOMPARE(image.pixelColor(45, 12), fill);
        QVERIFY(image.pixelColor(60, 12) != fill);
        // FilledWidth(done, total, width) gives 250 × 200 / 1000 = 50; a total of 0 gives 0
        // whatever is done.
        QCOMPARE(YdFileAccessProgressBar::FilledWidth(250, 1000, 200), 50);
        QCOMPARE(YdFileAccessProgressBar::FilledWidth(5, 0, 200), 0);
    }

    void hiddenBarStartsEmpty()
    {
        YdFileAccessProgressWidget dialog(false);
        dialog.show();
        dialog.SetTotalSize(100);
        dialog.SetCurrentSize(80);
        // Hiding resets the bar's total and current to 0, so the next show starts empty.
        dialog.hide();
        QCOMPARE(dialog.ProgressBar()->Total(), qint64(0));
        QCOMPARE(dialog.ProgressBar()->Current(), qint64(0));
        // The labels keep the last transfer's figures until the next reading.
        QCOMPARE(dialog.PercentText(), QString("80%"));
    }

    void easyWidgetReusesDialogPerParent()
    {
        QWidget first;
        QWidget second;
        // Even with no device, ShowProgress creates a modal dialog on the parent in import mode
        // and starts polling.
        YdProgressEasyWidget::ShowProgress(&first, nullptr);
        QPointer<YdFileAccessProgressWidget> dialog = YdProgressEasyWidget::Instance()->Dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->parentWidget(), &first);
        QVERIFY(dialog->IsImporting());
        QVERIFY(YdProgressEasyWidget::Instance()->IsPolling());

        // Hiding stops the poll but keeps the dialog object, which the QPointer still tracks.
        YdProgressEasyWidget::HideProgress();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!YdProgressEasyWidget::Instance()->IsPolling());

        // The same parent again gets the same dialog back.
        YdProgressEasyWidget::ShowProgress(&first, nullptr);
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog(), dialog.data());
        QVERIFY(dialog->isVisible());

        // A different parent gets a new dialog parented to it.
        YdProgressEasyWidget::ShowProgress(&second, nullptr);
        QVERIFY(YdProgressEasyWidget::Instance()->Dialog() != dialog.data());
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog()->parentWidget(), &second);
    }

    void easyWidgetSurvivesItsParent()
    {
        QWidget* parent = new QWidget;
        YdProgressEasyWidget::ShowProgress(parent, nullptr);
        QPointer<YdFileAccessProgressWidget> dialog = YdProgressEasyWidget::Instance()->Dialog();
        // Deleting the parent destroys the dialog with it. The singleton's pointer must then read
        // null, and HideProgress must still run afterwards.
        delete parent;
        QVERIFY(!dialog);
        QVERIFY(!YdProgressEasyWidget::Instance()->Dialog());
        YdProgressEasyWidget::HideProgress();

        // A later parent gets a fresh dialog.
        QWidget another;
        YdProgressEasyWidget::ShowProgress(&another, nullptr);
        QVERIFY(YdProgressEasyWidget::Instance()->Dialog());
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog()->parentWidget(), &another);
    }
    // A scheme export from simulated camera 1, watched through the shared object as the camera-log
    // export of the operation pages does.
    void easyWidgetFollowsATransfer()
    {
        YdControlManager* manager = YdControlManager::Instance();
        // The camera slots need the plug-in; without it they are skipped, not failed.
        if (!manager->GetPlugin())
            QSKIP("the device-control plug-in is not part of this build");
        // Resets the simulated state so transfers from earlier slots cannot show.
        YdSimWorld::Instance().Reset();
        YdSimClock::SetTimeScale(4.0);   // the transfer lasts about 1.2 s: several polls see it
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        IYdDeviceControl* device = manager->CreateDevice(&record);
        QVERIFY(device);
        char user[16] = "Admin";
        QVERIFY(device->Login(user, "admin123", false));

        QTemporaryDir folder;
        // A zero-filled 59-byte buffer; qstrncpy copies at most 58 characters and always
        // terminates.
        QByteArray name(59, '\0');
        qstrncpy(name.data(), "Bottle_Cap", 59);
        // The export size is also the total the dialog is expected to show.
        const quint32 size = device->GetExportSchemeSize(name.constData());
        QVERIFY(size > 0);

        QWidget window;
        window.show();
        // Polls this device while the export runs on another thread.
        YdProgressEasyWidget::ShowProgress(&window, device);
        YdFileAccessProgressWidget* dialog = YdProgressEasyWidget::Instance()->Dialog();
        // A plain thread, joined before its result is read (visible to race checkers); joined on an
        // early return too.
        bool exported = false;
        // name and size are captured by value; folder and exported are captured by reference and
        // outlive the thread because of the guard below.
        std::thread transfer([device, name, &folder, size, &exported] {
            exported = device->ExportSchemeFile(name.constData(), folder.filePath("a.otsln"), size);
        });
        const auto joinTransfer = qScopeGuard([&transfer] {
            if (transfer.joinable())
                transfer.join();
        });
        // Waits up to 5 s for a poll to pick up the transfer's total.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->ProgressBar()->Total(), qint64(size), 5000);
        // An export still reads "imported." because ShowProgress opens the dialog in import mode.
        QVERIFY(dialog->AmountText().endsWith(QString("/%1 imported.").arg(size)));
        transfer.join();
        QVERIFY(exported);
        // The join has finished the transfer, so a later poll must reach 100%.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->PercentText(), QString("100%"), 5000);
        QCOMPARE(dialog->AmountText(), QString("%1/%1 imported.").arg(size));
        // HideProgress sets the amount back to 0/0, while the percent label keeps 100%, as the
        // checks after the reshow confirm.
        YdProgressEasyWidget::HideProgress();
        QCOMPARE(dialog->AmountText(), QString("0/0 imported."));

        // Shown again before the next transfer: the finished transfer's reading is skipped once.
        YdProgressEasyWidget::ShowProgress(&window, device);
        QCOMPARE(YdProgressEasyWidget::Instance()->Dialog(), dialog);
        // Spying on the helper's poll timer lets the checks step poll by poll.
        QSignalSpy polls(YdProgressEasyWidget::Instance()->PollTimer(), &QTimer::timeout);
        QVERIFY(polls.wait(2000));
        QCOMPARE(dialog->AmountText(), QString("0/0 imported."));
        QCOMPARE(dialog->PercentText(), QString("100%"));
        // A later poll shows the finished transfer's full figures again.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->AmountText(), QString("%1/%1 imported.").arg(size), 5000);

        // The camera logs out while the dialog is up: later polls find no camera and change nothing.
        device->Logout();
        // Once the device is removed from the manager, the poll's lookup of camera 1 fails.
        manager->RemoveDevice(1);
        // 4 of 10 gives 40%. Two further polls must leave it so, and polling keeps running.
        dialog->SetTotalSize(10);
        dialog->SetCurrentSize(4);
        QVERIFY(polls.wait(2000));
        QVERIFY(polls.wait(2000));
        QCOMPARE(dialog->PercentText(), QString("40%"));
        QVERIFY(YdProgressEasyWidget::Instance()->IsPolling());
        // Back to real-time speed for the slots that follow.
        YdSimClock::SetTimeScale(1.0);
    }

    // The camera holds the progress read: the GUI thread runs on (a timer keeps ticking, the
    // helper's own polls come), the held read is not asked again while it waits (ticks skip instead
    // of piling up), and once it is answered the window shows the progress.
    void heldReadSkipsTicks()
    {
        YdControlManager* manager = YdControlManager::Instance();
        if (!manager->GetPlugin())
            QSKIP("the device-control plug-in is not part of this build");
        YdSimWorld::Instance().Reset();
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        IYdDeviceControl* device = manager->CreateDevice(&record);
        QVERIFY(device);
        char user[16] = "Admin";
        QVERIFY(device->Login(user, "admin123", false));
        QByteArray name(59, '\0');
        qstrncpy(name.data(), "Bottle_Cap", 59);
        const quint32 size = device->GetExportSchemeSize(name.constData());
        QVERIFY(size > 0);
        QTemporaryDir folder;
        // One full export first gives the camera a finished transfer for the held read to report.
        QVERIFY(device->ExportSchemeFile(name.constData(), folder.filePath("a.otsln"), size));

        int ticks = 0;
        QTimer timer;
        // Ticks every 20 ms on the GUI thread; the count only rises while its event loop is free.
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        QWidget window;
        window.show();
        // From here, calls named GetFileAccessProgress are held; Waiting() tells how many are
        // held.
        HeldCall held(QStringLiteral("GetFileAccessProgress"));
        YdProgressEasyWidget::ShowProgress(&window, device);
        YdFileAccessProgressWidget* dialog = YdProgressEasyWidget::Instance()->Dialog();
        // Hand-set values, so a later check can tell whether the held read's answer changed the
        // dialog.
        dialog->SetTotalSize(10);
        dialog->SetCurrentSize(4);
        QSignalSpy polls(YdProgressEasyWidget::Instance()->PollTimer(), &QTimer::timeout);
        QVERIFY(QXK_WAIT_FOR(held.Waiting() == 1, "the helper's progress read in the camera's hold", 10000));
        const int before = ticks;
        const int pollsBefore = polls.size();
        // More than 10 ticks (over 200 ms at 20 ms) and three more polls while the read is held
        // show that the GUI thread runs on. Waiting() staying at 1 afterwards shows that those
        // polls started no new read.
        QVERIFY(QXK_WAIT_FOR(polls.size() >= pollsBefore + 3 && ticks > before + 10,
                             "three polls and the GUI thread's ticks while the read is held", 10000));
        held.Back();
        QVERIFY2(!held.AnsweredLate(), "the GUI thread waited for the held read");
        QCOMPARE(held.Waiting(), 1);
        // Still 40%: the answer to the held read changed nothing shown.
        QCOMPARE(dialog->PercentText(), QString("40%"));
        // The reading after the release: the second one shows (the first is the last transfer's).
        held.Release();
        // Polling goes on after the release until a reading shows the finished export's full size.
        QVERIFY(QXK_WAIT_FOR(dialog->AmountText() == QString("%1/%1 imported.").arg(size),
                             "the progress read after the release", 10000));
    }
};

// Creates the application the dialogs need and runs every slot.
QTEST_MAIN(TestFileAccessProgress)
#include "tst_fileaccessprogress.moc"
