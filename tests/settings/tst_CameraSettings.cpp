// Camera settings dialog against the simulated cameras, driven as a person would: the three
// pages, the user ID, the clock by hand and by NTP, settings packages, reboot and the
// sub-dialogs' logout.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include "ChosenRowShade.h"
#include "CameraSettings.h"
#include "IYdDeviceControl.h"
#include "MessageRecorder.h"
#include "ModifyPassword.h"
#include "SchemeSimFixture.h"
#include "SimulatedCameraCase.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomTest.h"
#include "HeldCall.h"
#include "TestWait.h"
#include "YdAsyncOperateThread.h"
#include "YdControlManager.h"
#include "YdFileAccessThread.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdProgressWidget.h"
#include "TVNCustomPushButton.h"
#include "YdReadNotice.h"
#include "YdSimWorld.h"
#include "ZRNFirmwareUpdateWidget.h"
#include "TVNCustomFolderSelectWidget.h"
#include "ZRNInterface.h"

namespace {

// Looks up a descendant of the dialog by object name and type. findChild returns null for a wrong
// name or type, and callers dereference the result without a check, so these names must match the
// dialog's object names.
template <class T>
T* Find(CameraSettings& d, const char* name)
{
    return d.findChild<T*>(QLatin1String(name));
}

// Collects the arguments of each call camera 1's simulator logged under the given operation.
// Because init clears the log before the dialog is built, the list's size is how often that
// operation ran during this test.
QStringList Calls(const QString& operation)
{
    QStringList out;
    for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
        if (r.operation == operation)
            out.append(r.arguments);
    return out;
}

// Returns the text of the newest recorded message box, or a null QString when there is none. A
// QTRY comparison against an expected text therefore keeps polling until the box appears, and an
// expected null text passes with no box at all.
QString LastMessage()
{
    const auto messages = TVNCustomTest::Messages();
    return messages.isEmpty() ? QString() : messages.last().text;
}

// Reads the feature's current value straight from the device GetDevice(-1) returns. Checks built
// on it see what the camera holds, not what the dialog shows.
qint64 IntValue(const char* feature)
{
    IntValueInfo v;
    YdControlManager::Instance()->GetDevice(-1)->GetIntValue(feature, &v, true);
    return v.nCurValue;
}

// String counterpart of IntValue, again read from the device rather than from the dialog's
// widgets.
QString StringValue(const char* feature)
{
    QString text;
    YdControlManager::Instance()->GetDevice(-1)->GetStringValue(feature, &text, nullptr, true);
    return text;
}

// Clicks the centre of the row's rectangle in the list's viewport, so the page changes through the
// list's own mouse handling as it would for a user. The dialog must be shown for the row to have a
// rectangle.
void ClickItem(CameraSettings& d, int row)
{
    auto* list = Find<QListWidget>(d, "lstNavigation");
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Clears the field with Select All and Delete, then types key by key, so the field's input rules
// see each keystroke. This is why typing "256" leaves "25" in ntpTime.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// Each slot builds its own CameraSettings on the stack. init hands every slot a fresh camera and
// an empty call log, so no slot depends on another's writes.
class tst_CameraSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Switches the kit to test mode with a fixed font and English before any dialog exists.
        // The whole class is skipped when the device-control plug-in is absent.
        if (!PrepareSimulatedCameras())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init()
    {
        // The call log is cleared before the dialog is built, so Calls also counts the calls the
        // dialog makes while constructing.
        QVERIFY(SchemeSimFixture::FreshCamera());
        YdSimWorld::Instance().ClearCallLog(SchemeSimFixture::Serial(1));
    }
    // Resets the simulated world once, after the last slot.
    void cleanupTestCase() { SchemeSimFixture::ResetWorld(); }

    // The information page shows the camera; the navigation switches pages and hides Save on
    // the third.
    void pagesAndInformation()
    {
        CameraSettings d(nullptr);
        // The labels are filled from the camera's reads, so nothing is checked until Reading()
        // turns false, waiting at most 20000 ms.
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        QCOMPARE(d.CurrentPage(), 0);
        // Joins every label's text with '|', so one contains() per value finds it whichever label
        // holds it.
        const QString texts = [&] {
            QStringList all;
            for (TVNCustomLabel* l : d.findChildren<TVNCustomLabel*>())
                all.append(l->text());
            return all.join(QLatin1Char('|'));
        }();
        QVERIFY(texts.contains(QStringLiteral("SIM-C100")));
        QVERIFY(texts.contains(QStringLiteral("SIM0000001")));
        QVERIFY(texts.contains(QStringLiteral("127.1.1.101")));
        QVERIFY(texts.contains(QStringLiteral("V1.2.0 build240501")));
        auto* save = Find<QPushButton>(d, "btnSave");
        // Visits rows 2, 1, 0 in that order. The dialog opens on page 0, so starting at 2 makes
        // every click a real change of page, and the last step proves the way back to page 0.
        const struct { int row; const char* page; bool save; } steps[] = {
            {2, "pageMore", false}, {1, "pageTime", true}, {0, "pageInfo", true}};
        for (const auto& step : steps) {
            ClickItem(d, step.row);
            QCOMPARE(d.CurrentPage(), step.row);
            QVERIFY(Find<QWidget>(d, step.page)->isVisible());
            QCOMPARE(save->isVisible(), step.save);
        }
    }

    void pagesNeedNoScrolling_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENG";
        QTest::newRow("Chinese") << "CH";
    }
    // On a desktop that holds the dialog whole (1366 x 768) no page shows a vertical scroll bar:
    // each fits the dialog's body.
    void pagesNeedNoScrolling()
    {
        QFETCH(QString, language);
        // Makes both rectangles SetScreen takes 1366 x 768. The guard restores empty rectangles
        // and English when the slot returns, including the early return of a failing QVERIFY.
        const QRect desk(0, 0, 1366, 768);
        SysPort::Test::SetScreen(desk, desk);
        ZRNInterface::setLanguage(language);
        const auto back = qScopeGuard([] {
            SysPort::Test::SetScreen(QRect(), QRect());
            ZRNInterface::setLanguage(QStringLiteral("ENG"));
        });
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* scroll = Find<QScrollArea>(d, "scrollPages");
        QVERIFY(scroll != nullptr);
        // Row 1 is measured twice because the time page shows the calendar in manual mode and the
        // server field in NTP mode, and the two heights differ.
        const struct { int row; bool ntp; const char* page; } pages[] = {
            {0, false, "Camera Info"}, {1, false, "Check Time, by hand"}, {1, true, "Check Time, NTP"}, {2, false, "More Settings"}};
        for (const auto& page : pages) {
            ClickItem(d, page.row);
            if (page.row == 1)
                QTest::mouseClick(Find<QRadioButton>(d, page.ntp ? "rdoNtp" : "rdoManual"), Qt::LeftButton);
            // Lets the layout and the scroll area settle, so the scroll bar's visibility reflects
            // the newly chosen page.
            QCoreApplication::processEvents();
            // On failure, names the page with the content's minimum height and the viewport's
            // height, for example "More Settings: a scroll bar over 620 px of 600".
            QVERIFY2(!scroll->verticalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("%1: a scroll bar over %2 px of %3").arg(QLatin1String(page.page))
                                    .arg(scroll->widget()->minimumSizeHint().height()).arg(scroll->viewport()->height())));
        }
    }

    // The chosen page stays shaded in the page list while the keyboard is in a field of the page.
    void chosenPageStaysShaded()
    {
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* list = Find<QListWidget>(d, "lstNavigation");
        // Chooses the time page directly; the shading check below depends only on the chosen row,
        // not on how it was chosen.
        list->setCurrentRow(1);
        QWidget* field = nullptr;
        // QAbstractSpinBox also covers date-time editors. The first visible, enabled one is taken
        // as the field that holds the keyboard.
        for (QAbstractSpinBox* candidate : d.findChildren<QAbstractSpinBox*>())
            if (field == nullptr && candidate->isVisible() && candidate->isEnabled())
                field = candidate;
        QVERIFY2(field != nullptr, "a field on the time page");
        // An empty string from ChosenRowShade::Fault means the check passed; otherwise it is the
        // failure text.
        const QString fault = ChosenRowShade::Fault(list, field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The arrow keys in the page list switch the page as a click does.
    void arrowKeysSwitchPages()
    {
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        auto* list = Find<QListWidget>(d, "lstNavigation");
        auto* save = Find<QPushButton>(d, "btnSave");
        // The key clicks go to the list, so it needs focus before the first one.
        list->setFocus();
        // Each step starts from the row the previous step left: Down 0 to 1, Down 1 to 2, Up 2 to
        // 1, Home 1 to 0. Reordering the steps changes every expected row.
        const struct { Qt::Key key; int row; const char* page; bool save; } steps[] = {
            {Qt::Key_Down, 1, "pageTime", true}, {Qt::Key_Down, 2, "pageMore", false}, {Qt::Key_Up, 1, "pageTime", true},
            {Qt::Key_Home, 0, "pageInfo", true}};
        for (const auto& step : steps) {
            QTest::keyClick(list, step.key);
            QCOMPARE(list->currentRow(), step.row);
            QCOMPARE(d.CurrentPage(), step.row);
            QVERIFY2(Find<QWidget>(d, step.page)->isVisible(), step.page);
            QCOMPARE(save->isVisible(), step.save);
        }
    }

    // The limit counts UTF-8 bytes; an unchanged ID sends nothing.
    void userIdLimits_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        // An empty ID means the field is left as read, so Save has nothing to rename, and the
        // expected null message matches LastMessage() with no box shown.
        QTest::newRow("unchanged") << QString() << QString() << false;
        QTest::newRow("15 ASCII") << "Line_7_Station1" << "User ID renamed." << true;
        QTest::newRow("16 ASCII") << "Line_7_Station12" << "User ID should contain less than 15 characters." << false;
        // Eight U+00E9 characters are within 15 characters but take 2 UTF-8 bytes each, 16 bytes
        // in all. The row is refused, which shows the limit counts bytes.
        QTest::newRow("8 two-byte") << QString(8, QChar(0x00E9)) << "User ID should contain less than 15 characters." << false;
    }
    void userIdLimits()
    {
        QFETCH(QString, userId);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        // The field is filled only for rows with an ID; the "unchanged" row keeps the value the
        // dialog read.
        if (!userId.isEmpty())
            Find<TVNCustomLineEdit>(d, "edtUserId")->setText(userId);
        QTest::mouseClick(Find<QPushButton>(d, "btnSave"), Qt::LeftButton);
        // Written on a worker: the message comes at its end.
        QTRY_COMPARE_WITH_TIMEOUT(LastMessage(), message, 20000);
        // SetUserId reaches the camera exactly once for an accepted ID and never for a refused or
        // unchanged one.
        QCOMPARE(Calls(QStringLiteral("SetUserId")).size(), sent ? 1 : 0);
        if (sent) {
            // Reads the device information back from the camera to prove the new name was stored,
            // not just accepted by the dialog.
            QEB_STRUCT_DEVICE_INFO info;
            QVERIFY(YdControlManager::Instance()->GetDevice(-1)->GetDeviceInfo(&info));
            QCOMPARE(info.userName(), userId);
        }
    }

    // Manual: the calendar's time becomes the camera's clock, without progress (the writes on a
    // worker under a loading window), and the page says so.
    void manualTime()
    {
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 1);
        // On a fresh camera the time page opens in manual mode; the test depends on that.
        QVERIFY(Find<QRadioButton>(d, "rdoManual")->isChecked());
        Find<TVNCustomCalendar>(d, "calCorrectedTime")->cSetDateTime(QStringLiteral("2031-05-06 07:08:09"));
        QTest::mouseClick(Find<QPushButton>(d, "btnSave"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(LastMessage(), QStringLiteral("The camera's time is set."), 20000);
        // Exactly one box was shown, the success message, with no error box before it.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QVERIFY(!TVNCustomTest::ExecLog().contains(QStringLiteral("YdProgressWidget")));
        // Compares only up to "07:0", so the camera's clock may run on from 07:08:09 to as late as
        // 07:09:59 and still match.
        QVERIFY(StringValue("OtDeviceTime").startsWith(QStringLiteral("2031-05-06 07:0")));
        // the page shows the camera's clock within a second
        QTRY_VERIFY(Find<TVNCustomLabel>(d, "lblDeviceTime")->text().startsWith(QStringLiteral("2031-05-06")));

        // "Synchronize with PC": the calendar follows the PC's clock and cannot be edited
        auto* calendar = Find<TVNCustomCalendar>(d, "calCorrectedTime");
        auto* sync = Find<QCheckBox>(d, "chkSyncPc");
        // Aims 8 px from the left, at the box's indicator, rather than at the widget's centre.
        QTest::mouseClick(sync, Qt::LeftButton, Qt::NoModifier, QPoint(8, sync->height() / 2));
        QVERIFY(sync->isChecked());
        QVERIFY(!calendar->isEnabled());
        // The calendar must be within 2 seconds of the PC's clock when the box is ticked.
        QVERIFY(qAbs(calendar->cGetStartDateTime().secsTo(QDateTime::currentDateTime())) <= 2);
        // A second click clears the box and gives the calendar back to the user.
        QTest::mouseClick(sync, Qt::LeftButton, Qt::NoModifier, QPoint(8, sync->height() / 2));
        QVERIFY(calendar->isEnabled());
    }

    // NTP: a complete address is written and synchronised under the progress dialog; a partial
    // one is refused before any camera call.
    void ntpTime()
    {
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 1);
        QTest::mouseClick(Find<QRadioButton>(d, "rdoNtp"), Qt::LeftButton);
        auto* server = Find<TVNCustomLineEdit>(d, "edtNtpServer");
        QVERIFY(server->isVisible());
        // In NTP mode the calendar is hidden and the server field is shown instead.
        QVERIFY(!Find<TVNCustomCalendar>(d, "calCorrectedTime")->isVisible());

        // "192.168" has only two parts, so it is an incomplete address.
        Type(server, QStringLiteral("192.168"));
        QTest::mouseClick(Find<QPushButton>(d, "btnSave"), Qt::LeftButton);
        // Checked without waiting: the refusal happens on the click itself, before any worker
        // starts.
        QCOMPARE(LastMessage(), QStringLiteral("Setting time failed."));
        // Neither the mode (an enum) nor the server address (an integer) may have reached the
        // camera.
        QVERIFY(Calls(QStringLiteral("SetEnumValue")).isEmpty());
        QVERIFY(Calls(QStringLiteral("SetIntValue")).isEmpty());

        Type(server, QStringLiteral("256"));
        // The third digit is refused because 256 exceeds a part's range, so "25" remains.
        QCOMPARE(server->text(), QStringLiteral("25"));
        Type(server, QStringLiteral("127.0.0.123"));
        // Drops the earlier failure box, so the emptiness check after the save sees only this
        // save's messages.
        TVNCustomTest::ClearMessages();
        QTest::mouseClick(Find<QPushButton>(d, "btnSave"), Qt::LeftButton);
        // Checked without waiting: the progress window is already in the exec log when the click
        // returns.
        QVERIFY(TVNCustomTest::ExecLog().contains(QStringLiteral("YdProgressWidget")));
        // the writes are the worker's, under the progress window
        QTRY_VERIFY_WITH_TIMEOUT(!d.AsyncWorker()->isRunning(), 20000);
        // The parts 127, 0, 0, 123 packed high byte first give 0x7F00007B, so the typed address is
        // stored as one integer.
        QCOMPARE(IntValue("OtDeviceNTPServerIP"), qint64(0x7F00007B));
        // A successful NTP save shows no box; on failure the newest box's text is printed.
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), qPrintable(LastMessage()));
        EnumValueInfo type;
        QVERIFY(YdControlManager::Instance()->GetDevice(-1)->GetEnumValue("OtDeviceCalibrationType", &type, true));
        QCOMPARE(type.nCurValue, 2u);
    }

    // A package exported and imported again brings the time settings back and re-reads them.
    void settingsRoundTrip()
    {
        // The directory and the exported package are removed when the slot returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(-1);
        // Written before the dialog exists, so the dialog reads this value and the export captures
        // it.
        QVERIFY(camera->SetIntValue("OtDeviceNTPServerIP", 0x7F000005));
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        // Queues the path the next file dialog answers with; the export button opens one.
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(Find<QPushButton>(d, "btnExportSettings"), Qt::LeftButton);
        // The file must exist and the file worker must have ended before the package is used.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path) && !d.FileWorker()->isRunning(), 20000);
        QTRY_VERIFY(TVNCustomTest::ExecLog().contains(QStringLiteral("TVNCustomSaveDoneHintDlg")));

        // Changes the camera's value after the export, so only a working import can bring
        // 0x7F000005 back.
        QVERIFY(camera->SetIntValue("OtDeviceNTPServerIP", 0x7F000009));
        // a wrong suffix is ignored without a word
        MessageRecorder bus;
        // Upper-case "TAR.GZ" does not pass the suffix check. The missing stop-run request shows
        // the import never began.
        TVNCustomTest::PushFileAnswer(dir.filePath(QStringLiteral("backup.TAR.GZ")));
        QTest::mouseClick(Find<QPushButton>(d, "btnImportSettings"), Qt::LeftButton);
        QVERIFY(!bus.Has(YD_MSG_REQ_STOP_RUN));

        TVNCustomTest::ClearMessages();
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(Find<QPushButton>(d, "btnImportSettings"), Qt::LeftButton);
        // The stop-run request is checked without waiting: it is broadcast before the import's
        // work starts.
        QVERIFY(bus.Has(YD_MSG_REQ_STOP_RUN));
        QTRY_COMPARE_WITH_TIMEOUT(LastMessage(), QStringLiteral("Importing setting file Successed."), 20000);
        QCOMPARE(IntValue("OtDeviceNTPServerIP"), qint64(0x7F000005));
        QCOMPARE(Find<TVNCustomLineEdit>(d, "edtNtpServer")->text(), QStringLiteral("127.0.0.5"));
        // Lets the async worker end before d is destroyed when the slot returns.
        QTRY_VERIFY_WITH_TIMEOUT(!d.AsyncWorker()->isRunning(), 20000);
    }

    // The settings' import runs on after the camera's progress stopped being read (a camera held in
    // its import): its progress window stays until the import ends, then goes.
    void importWindowGoesWithTheImport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("QuickSetting.tar.gz"));
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(Find<QPushButton>(d, "btnExportSettings"), Qt::LeftButton);
        // The export supplies a package that the held import below can read.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path) && !d.FileWorker()->isRunning(), 20000);
        QTRY_VERIFY(TVNCustomTest::ExecLog().contains(QStringLiteral("TVNCustomSaveDoneHintDlg")));

        TVNCustomTest::ClearMessages();
        // The simulator holds each ImportSettingsFile call until the hold is lifted, so the import
        // outlasts the progress reading.
        YdSimWorld::Instance().HoldCalls(QStringLiteral("ImportSettingsFile"), true);
        // Starts as a failure text, so if the answer never sees the dialog's progress window, the
        // check after the click fails with it.
        QString fault = QStringLiteral("no progress window");
        bool gone = false;
        // Runs while a window is exec'd. Windows other than d.Progress() are passed with 0 at
        // once.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* shown) {
            if (shown != d.Progress())
                return 0;
            // Waits for the progress reading to end while the import is still held.
            if (!QTest::qWaitFor([&d] { return !d.AsyncWorker()->isRunning(); }, 20000)) {
                fault = QStringLiteral("waited 20 s for the end of the progress reading");
                return 0;
            }
            // Lets the dialog react to the end of the progress reading before the window's
            // visibility is judged.
            QCoreApplication::processEvents();
            // A window hidden while the file worker still runs is the failure. Otherwise the fault
            // is cleared.
            fault = !shown->isVisible() && d.FileWorker()->isRunning() ? QStringLiteral("it went while the import runs") : QString();
            // Releases the import, then expects the window to hide and the file worker to end
            // within 20 s.
            YdSimWorld::Instance().HoldCalls(QStringLiteral("ImportSettingsFile"), false);
            gone = QTest::qWaitFor([shown, &d] { return !shown->isVisible() && !d.FileWorker()->isRunning(); }, 20000);
            return 0;
        });
        TVNCustomTest::PushFileAnswer(path);
        QTest::mouseClick(Find<QPushButton>(d, "btnImportSettings"), Qt::LeftButton);
        // Lifts the hold also when the answer returned early, so a held import can still finish
        // before the checks.
        YdSimWorld::Instance().HoldCalls(QStringLiteral("ImportSettingsFile"), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(gone, "the progress window gone with the import");
        QTRY_COMPARE_WITH_TIMEOUT(LastMessage(), QStringLiteral("Importing setting file Successed."), 20000);
    }

    void exportFailure()
    {
        QTemporaryDir dir;
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        // FailNext makes the camera refuse the next ExportSettingsFile with this code and an empty
        // text.
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), QStringLiteral("ExportSettingsFile"), 0x80000001u,
                                        QString());
        TVNCustomTest::PushFileAnswer(dir.filePath(QStringLiteral("x.tar.gz")));
        QTest::mouseClick(Find<QPushButton>(d, "btnExportSettings"), Qt::LeftButton);
        // The error box may come from a worker, so the slot waits for any message before checking
        // its title and kind.
        QTRY_VERIFY_WITH_TIMEOUT(!TVNCustomTest::Messages().isEmpty(), 20000);
        QCOMPARE(TVNCustomTest::Messages().last().title, QStringLiteral("Prompt"));
        QCOMPARE(TVNCustomTest::Messages().last().kind, QStringLiteral("error"));
    }

    // A page whose values the camera did not give is said unread beside Save, its fields are
    // off, and Save writes nothing of it (it once wrote the calendar's own time over the camera's
    // clock); Read Again reads it, and Save then writes as usual.
    void unreadPageIsNotWritten_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("part");
        // Each row fails one read the dialog makes at construction and names the page that read
        // fills and the part the notice names.
        QTest::newRow("clock mode") << "GetEnumValue" << 1 << "the time settings";
        QTest::newRow("device information") << "GetDeviceInfo" << 0 << "the camera's information";
    }
    void unreadPageIsNotWritten()
    {
        QFETCH(QString, failing);
        QFETCH(int, page);
        QFETCH(QString, part);
        // Armed before the dialog is built, so the dialog's own first read is the one that fails.
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), failing, 0x90006010u, QStringLiteral("Injected failure."));
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, page);
        QCOMPARE(d.ReadNotice()->Text(),
                 QStringLiteral("Not read from the camera: %1. Nothing of it is written until it is read.").arg(part));
        // The time page's field is the calendar; the information page's field is the user ID.
        QWidget* field = page == 1 ? static_cast<QWidget*>(Find<TVNCustomCalendar>(d, "calCorrectedTime"))
                                   : Find<TVNCustomLineEdit>(d, "edtUserId");
        QVERIFY(!field->isEnabled());
        // setText works on a disabled field, so Save has a changed ID it could write if it ignored
        // the notice.
        if (page == 0)
            Find<TVNCustomLineEdit>(d, "edtUserId")->setText(QStringLiteral("Renamed"));
        // Clears the log so the loop below sees only the calls Save makes.
        YdSimWorld::Instance().ClearCallLog(SchemeSimFixture::Serial(1));
        QTest::mouseClick(Find<QPushButton>(d, "btnSave"), Qt::LeftButton);
        // Save on an unread page opens no loading window.
        QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
        // No call whose name begins with Set, and no ExecuteCommand, may reach the camera.
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
            QVERIFY2(!r.operation.startsWith(QLatin1String("Set")) && r.operation != QLatin1String("ExecuteCommand"),
                     qPrintable(r.operation));
        QVERIFY(TVNCustomTest::Messages().isEmpty());

        QTest::mouseClick(d.ReadNotice()->ReadAgainButton(), Qt::LeftButton);
        // The re-read is expected to succeed, which empties the notice and enables the field.
        QVERIFY(QXK_WAIT_FOR(!d.Reading() && d.ReadNotice()->Text().isEmpty(), "the page read again", 20000));
        QVERIFY(field->isEnabled());
        if (page == 1) {
            QVERIFY(Find<QRadioButton>(d, "rdoManual")->isChecked());
            Find<TVNCustomCalendar>(d, "calCorrectedTime")->cSetDateTime(QStringLiteral("2031-05-06 07:08:09"));
        } else {
            Find<TVNCustomLineEdit>(d, "edtUserId")->setText(QStringLiteral("Renamed"));
        }
        QTest::mouseClick(Find<QPushButton>(d, "btnSave"), Qt::LeftButton);
        // After the read, Save writes as usual and reports the page's own success text.
        QTRY_COMPARE_WITH_TIMEOUT(LastMessage(), page == 1 ? QStringLiteral("The camera's time is set.")
                                                           : QStringLiteral("User ID renamed."), 20000);
    }

    // Cancel does nothing; OK reboots, logs out (36) and closes; the camera comes back.
    void reboot()
    {
        // Created before the dialog, so it sees every message up to the logout.
        MessageRecorder bus;
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        // The answer 2 to the confirmation leaves the dialog open and the camera not rebooted.
        TVNCustomTest::PushMessageAnswer(2);
        QTest::mouseClick(Find<QPushButton>(d, "btnReboot"), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QVERIFY(Calls(QStringLiteral("Reboot")).isEmpty());
        // No answer is queued for this box, and the reboot follows, so the kit's default answer
        // confirms it.
        QTest::mouseClick(Find<QPushButton>(d, "btnReboot"), Qt::LeftButton);
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Be sure to reboot?"));
        // Asked on a worker: the logout follows its end.
        QVERIFY(QXK_WAIT_FOR(bus.Has(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA) && !d.isVisible(), "the logout after the reboot", 20000));
        // Exactly one Reboot, so the cancelled first question sent nothing.
        QCOMPARE(Calls(QStringLiteral("Reboot")).size(), 1);
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Be sure to reboot?"));
        // Drops all logins, so the camera must be logged in afresh once it is back.
        SchemeSimFixture::LogoutAll();
        // Back from its reboot: five seconds of the camera's clock, longer on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(SchemeSimFixture::Login(1) != nullptr, 60000);
    }

    // The camera holds the reboot: the dialog stays, held, under the write's loading window, and
    // once the camera answers the login ends and the dialog goes.
    void rebootHeldByTheCamera()
    {
        MessageRecorder bus;
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        // Holds the camera's Reboot calls until released; 1 confirms the question.
        HeldCall held(QStringLiteral("Reboot"));
        TVNCustomTest::PushMessageAnswer(1);
        QTest::mouseClick(Find<QPushButton>(d, "btnReboot"), Qt::LeftButton);
        // Waits until exactly one Reboot call sits in the hold.
        QVERIFY(QXK_WAIT_FOR(held.Waiting() == 1, "the reboot inside the camera's hold", 10000));
        held.Back();
        // The click must have returned while the reboot was still held.
        QVERIFY2(!held.AnsweredLate(), "the click waited for the held reboot");
        // While the reboot is held, a loading window is up with the reboot's label.
        QVERIFY(TVNCustomLoadingDialog::AnyLoading());
        QCOMPARE(TVNCustomLoadingDialog::Latest()->labelText(),
                 QStringLiteral("Rebooting the camera..."));
        // Its x and Esc end in done().
        d.done(0);
        // done(0) must not close the dialog while the reboot is held, and no logout has happened
        // yet.
        QVERIFY2(d.isVisible(), "the dialog closed under the reboot");
        QVERIFY(!bus.Has(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA));
        // Releases the reboot; the logout, the hidden dialog and the end of the loading window
        // must then all follow.
        held.Release();
        QVERIFY(QXK_WAIT_FOR(bus.Has(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA) && !d.isVisible()
                                 && !TVNCustomLoadingDialog::AnyLoading(),
                             "the logout after the reboot, its loading window gone", 20000));
        SchemeSimFixture::LogoutAll();
        // Back from its reboot: five seconds of the camera's clock, longer on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(SchemeSimFixture::Login(1) != nullptr, 60000);
    }

    // The password dialog is one object; message 35 while it is open closes it and the dialog.
    void passwordDialogAndLoggedOut()
    {
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        bool wasOpen = false;
        // While the password dialog is exec'd, records whether it is a visible ModifyPassword,
        // then broadcasts the logged-out message into that open window.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            wasOpen = w->isVisible() && qobject_cast<ModifyPassword*>(w) != nullptr;
            YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_LOGGED_OUT, nullptr);
            return 0;
        });
        QTest::mouseClick(Find<QPushButton>(d, "btnPasswordSettings"), Qt::LeftButton);
        QVERIFY(wasOpen);
        // The broadcast closed both the password dialog and the settings dialog.
        QVERIFY(!d.PasswordDialog()->isVisible());
        QVERIFY(!d.isVisible());
        ModifyPassword* first = d.PasswordDialog();
        QTest::mouseClick(Find<QPushButton>(d, "btnPasswordSettings"), Qt::LeftButton);
        // A second click reuses the first ModifyPassword object rather than creating another.
        QCOMPARE(d.PasswordDialog(), first);
        // Opening the password dialog creates no firmware dialog; FirmwareDialog() is null until
        // its own button is used.
        QVERIFY(d.FirmwareDialog() == nullptr);
    }

    // An upgrade started from "More Settings" runs to 100 % and ends the login (36) and the dialog.
    void firmwareUpgradeLogsOut()
    {
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("fw.dav"));
        QFile file(package);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The package's only content is this text line. The version it names is what
        // DeviceFirmwareVersion reports at the end.
        file.write("YDSIMFW:SIM-C100:V1.4.0\n");
        file.close();
        MessageRecorder bus;
        QWidget main;
        main.show();
        // Makes main the kit's main dialog, so the outcome box can take it as parent.
        TVNCustom::setMainDialog(&main);
        CameraSettings d(nullptr);
        QVERIFY(QXK_WAIT_FOR(!d.Reading(), "the dialog's reads of the camera", 20000));
        d.show();
        ClickItem(d, 2);
        // When the upgrade window is exec'd, queues the package path, lets the search button's
        // file dialog take it, then presses OK. Other windows pass with 0.
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* upgrade = qobject_cast<ZRNFirmwareUpdateWidget*>(w);
            if (upgrade == nullptr)
                return 0;
            TVNCustomTest::PushFileAnswer(package);
            QTest::mouseClick(upgrade->FileField()->cSearchButton(), Qt::LeftButton);
            upgrade->cOnOKClicked();
            return 0;
        });
        QTest::mouseClick(Find<QPushButton>(d, "btnFirmwareUpgrade"), Qt::LeftButton);
        // The upgrade window is created on its button and kept by the dialog.
        QVERIFY(d.FirmwareDialog() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(bus.Has(YD_MSG_REQ_LOGOUT_CURRENT_CAMERA), 20000);
        QVERIFY(!d.isVisible());
        QCOMPARE(TVNCustomTest::Messages().last().text, QStringLiteral("Update firmware success! Please login again."));
        // Shown over the main window: the upgrade dialog had hidden itself, and the settings dialog
        // closes with the logout while the outcome stays.
        QCOMPARE(TVNCustomTest::Messages().last().parent.data(), &main);
        // main lives on this slot's stack, so the kit must not keep pointing at it after the slot
        // returns.
        TVNCustom::setMainDialog(nullptr);
        QCOMPARE(StringValue("DeviceFirmwareVersion"), QStringLiteral("V1.4.0"));
    }
};

// Builds the test executable's main() around tst_CameraSettings.
QTEST_MAIN(tst_CameraSettings)
#include "tst_CameraSettings.moc"
