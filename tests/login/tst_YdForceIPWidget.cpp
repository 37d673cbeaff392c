// The Edit IP Address dialog on its own: the values it proposes, the checks of each field and
// the result it hands back. Adapter 192.168.1.10/24 throughout; no address is pinged here (the check's
// answer, where one is wanted, comes from the test).

#include <QtTest/QtTest>

#include <atomic>

#include "LateGuard.h"
#include "LoginTestSupport.h"
#include "Ping.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomRadioButton.h"
#include "TVNCustomTest.h"
#include "YdForceIPWidget.h"
#include "ZRNInterface.h"

namespace {

// Goes through the same ZRNInterface::strIP2IntIP conversion that CameraParams uses, so an
// expected address compares with the dialog's nIp in the same form.
quint32 Ip(const char* text)
{
    return ZRNInterface::strIP2IntIP(QString::fromLatin1(text));
}

// The camera's settings as the owner hands them over, beside the adapter 192.168.1.10/24.
FORCE_IP_PARAMS CameraParams(int bits, const QString& ip, const QString& mask, const QString& gateway)
{
    FORCE_IP_PARAMS in;
    in.nIpConfig = bits;
    in.nIp = ZRNInterface::strIP2IntIP(ip);
    in.nMask = ZRNInterface::strIP2IntIP(mask);
    in.nGateway = ZRNInterface::strIP2IntIP(gateway);
    in.nNicIp = Ip("192.168.1.10");
    in.nNicMask = Ip("255.255.255.0");
    return in;
}

// "-" for a hidden hint, else its tooltip.
QString Hints(YdForceIPWidget& dialog)
{
    // Walks the hint buttons in field order 0, 1, 2 (address, mask, gateway) and joins them with
    // '|', so "-|-|-" means no hint at all. isVisibleTo(&dialog) judges visibility relative to the
    // dialog, which still works in fieldChecks, where the dialog is never shown.
    QStringList out;
    for (int field = 0; field < 3; ++field) {
        TVNCustomPushButton* hint = dialog.HintButton(field);
        out << (hint->isVisibleTo(&dialog) ? hint->toolTip() : QStringLiteral("-"));
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

// Each slot builds its own dialog, feeds it camera parameters through SetIpParams and then acts on
// its widgets the way a user would. TVNCustomTest records the message boxes this produces.
class TstYdForceIPWidget : public QObject
{
    Q_OBJECT
private slots:
    // Switches the widget kit into its test mode once, and fixes the font so that texts and sizes
    // do not depend on the machine.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    // Clears what TVNCustomTest recorded, so a message or queued answer from one test or row
    // cannot show up in the next.
    void init() { TVNCustomTest::Reset(); }

    void fieldChecks_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("cameraIp");
        QTest::addColumn<QString>("cameraMask");
        QTest::addColumn<QString>("cameraGateway");
        QTest::addColumn<QString>("typedIp");   // empty: as proposed
        QTest::addColumn<QString>("typedMask");
        QTest::addColumn<QStringList>("shown"); // ip, mask, gateway edits after typing
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("hints");
        QTest::newRow("camera in another network: adapter's values proposed")
            << 1 << "10.0.0.5" << "255.0.0.0" << "10.0.0.1" << "" << ""
            << QStringList{"192.168.1.", "255.255.255.0", "192.168.1.254"} << false
            << "Make sure the IP address is valid.|-|Camera gateway mismatches with camera IP address.";
        // typedIp holds the whole address, because fieldChecks clears the proposed "192.168.1."
        // before typing.
        QTest::newRow("last octet typed")
            << 1 << "10.0.0.5" << "255.0.0.0" << "10.0.0.1" << "192.168.1.23" << ""
            << QStringList{"192.168.1.23", "255.255.255.0", "192.168.1.254"} << true << "-|-|-";
        QTest::newRow("camera in the adapter's network keeps its values")
            << 1 << "192.168.1.20" << "255.255.255.0" << "192.168.1.1" << "" << ""
            << QStringList{"192.168.1.20", "255.255.255.0", "192.168.1.1"} << true << "-|-|-";
        // Only the mask changes from the row above, yet all three fields are flagged and OK goes
        // off.
        QTest::newRow("all ones mask")
            << 1 << "192.168.1.20" << "255.255.255.0" << "192.168.1.1" << "" << "255.255.255.255"
            << QStringList{"192.168.1.20", "255.255.255.255", "192.168.1.1"} << false
            << "Camera IP address mismatches with camera gateway.|Check subnet mask."
               "|Camera gateway mismatches with camera IP address.";
        // A zero mask flags the mask alone; the address and the gateway stay unmarked, but OK is
        // still off.
        QTest::newRow("zero mask")
            << 1 << "192.168.1.20" << "255.255.255.0" << "192.168.1.1" << "" << "0.0.0.0"
            << QStringList{"192.168.1.20", "0.0.0.0", "192.168.1.1"} << false << "-|Check subnet mask.|-";
        QTest::newRow("own subnet, not the adapter's: warnings only")
            << 1 << "192.168.1.20" << "255.255.255.0" << "192.168.1.1" << "192.168.2.5" << "255.255.0.0"
            << QStringList{"192.168.2.5", "255.255.0.0", "192.168.1.1"} << true
            << "This IP address is not accessible. Continue?"
               "|The subnet mask of camera is not the same as the subnet mask of NIC.|-";
        // The proposed values match the first row, but here OK is on and no hint shows.
        // fieldChecks' last check expects the address edit to be disabled, because bits is not 1.
        QTest::newRow("DHCP camera: fields off, no hints")
            << 2 << "192.168.1.20" << "255.255.255.0" << "192.168.1.1" << "" << ""
            << QStringList{"192.168.1.", "255.255.255.0", "192.168.1.254"} << true << "-|-|-";
    }
    void fieldChecks()
    {
        QFETCH(int, bits);
        QFETCH(QString, cameraIp);
        QFETCH(QString, cameraMask);
        QFETCH(QString, cameraGateway);
        QFETCH(QString, typedIp);
        QFETCH(QString, typedMask);
        QFETCH(QStringList, shown);
        QFETCH(bool, ok);
        QFETCH(QString, hints);
        // Init must succeed before SetIpParams, and every test builds the dialog in this order.
        YdForceIPWidget dialog;
        QVERIFY(dialog.Init());
        const FORCE_IP_PARAMS in = CameraParams(bits, cameraIp, cameraMask, cameraGateway);
        dialog.SetIpParams(in);
        QCOMPARE(dialog.NoticeLabel()->text(),
                 QString("Edit the IP address to connect to the camera.\n192.168.1.1 - 192.168.1.254"));
        // The mask goes in first; the expected hints of the mixed rows are those seen once both
        // typed values are in place.
        if (!typedMask.isEmpty())
            dialog.Edit(YdForceIPWidget::FieldMask)->setText(typedMask);
        // clear() removes the proposed text so the typed address replaces it rather than extending
        // it. keyClicks sends one key at a time, so the edit's input handling runs as it would for
        // a user.
        if (!typedIp.isEmpty()) {
            dialog.Edit(YdForceIPWidget::FieldIp)->clear();
            QTest::keyClicks(dialog.Edit(YdForceIPWidget::FieldIp), typedIp);
        }
        QStringList texts;
        // Reads the three edits by index in the same order as the shown column: address, mask,
        // gateway.
        for (int field = 0; field < 3; ++field)
            texts << dialog.Edit(field)->text();
        QCOMPARE(texts, shown);
        QCOMPARE(dialog.cOKButton()->isEnabled(), ok);
        QCOMPARE(Hints(dialog), hints);
        // The address is editable only in the static case, bits 1.
        QCOMPARE(dialog.Edit(YdForceIPWidget::FieldIp)->isEnabled(), bits == 1);
    }

    // What the owner reads back after OK; the flags start as the owner set them (false).
    void result_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("typedIp");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("typeChanged");
        QTest::addColumn<bool>("ipChanged");
        // Each radio always yields the same type value, whatever the starting bits. typeChanged is
        // set only when the radio differs from the starting setting, and ipChanged only when a
        // static address was typed.
        QTest::newRow("static kept") << 1 << "static" << "" << 0x05000000 << false << false;
        QTest::newRow("static, new address") << 1 << "static" << "192.168.1.30" << 0x05000000 << false << true;
        QTest::newRow("DHCP to static") << 2 << "static" << "192.168.1.30" << 0x05000000 << true << true;
        // Under DHCP the malformed "192.168" does not keep OK off, and it is not reported as a
        // changed address.
        QTest::newRow("static to DHCP, bad address left") << 1 << "dhcp" << "192.168" << 0x06000000 << true
                                                         << false;
        QTest::newRow("DHCP kept") << 2 << "dhcp" << "" << 0x06000000 << false << false;
        QTest::newRow("LLA kept") << 0 << "lla" << "" << 0x04000000 << false << false;
        QTest::newRow("DHCP to LLA") << 2 << "lla" << "" << 0x04000000 << true << false;
    }
    void result()
    {
        QFETCH(int, bits);
        QFETCH(QString, radio);
        QFETCH(QString, typedIp);
        QFETCH(int, type);
        QFETCH(bool, typeChanged);
        QFETCH(bool, ipChanged);
        YdForceIPWidget dialog;
        QVERIFY(dialog.Init());
        const FORCE_IP_PARAMS in = CameraParams(bits, "192.168.1.20", "255.255.255.0", "192.168.1.1");
        dialog.SetIpParams(in);
        dialog.show();
        // Any radio text other than "static" or "dhcp" selects the LLA button.
        TVNCustomRadioButton* choice = radio == "static" ? dialog.StaticRadio()
                                     : radio == "dhcp"   ? dialog.DhcpRadio()
                                                         : dialog.LlaRadio();
        QTest::mouseClick(choice, Qt::LeftButton);
        if (!typedIp.isEmpty())
            dialog.Edit(YdForceIPWidget::FieldIp)->setText(typedIp);
        QVERIFY(dialog.cOKButton()->isEnabled());
        // GetIpParams fills this through the pointer; the row's expectations assume the flags
        // start false.
        FORCE_IP_PARAMS out;
        dialog.GetIpParams(&out);
        QCOMPARE(out.nIpConfig, type);
        QCOMPARE(out.bTypeChanged, typeChanged);
        QCOMPARE(out.bIpChanged, ipChanged);
        // The address is checked only for static: either the camera's original nIp or the typed
        // one.
        if (radio == "static")
            QCOMPARE(out.nIp, typedIp.isEmpty() ? in.nIp : Ip(qPrintable(typedIp)));
    }

    // Opened on a static address, the keyboard is in the address field: what is typed lands there.
    void keysGoIntoTheAddress()
    {
        YdForceIPWidget dialog;
        QVERIFY(dialog.Init());
        dialog.SetIpParams(CameraParams(1, "192.168.1.20", "255.255.255.0", "192.168.1.1"));
        dialog.show();
        // Until the window is active there is no focus widget, and the key clicks below would have
        // no target.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(QApplication::focusWidget() != nullptr);
        // The address opens selected: a new one typed takes its place.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("192.168.1.77"));
        // The whole field equals the typed text, which shows the selected address was replaced
        // rather than extended.
        QCOMPARE(dialog.Edit(YdForceIPWidget::FieldIp)->text(), QStringLiteral("192.168.1.77"));
    }

    // A line under the fields says in words why a field is marked; Return with OK off does what
    // the OK button does: nothing.
    void reasonLineAndReturnWhileOff_data()
    {
        QTest::addColumn<QString>("typedIp");
        QTest::addColumn<QString>("typedMask");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reason");
        QTest::newRow("incomplete address") << "192.168.1." << "" << false << "Make sure the IP address is valid.";
        QTest::newRow("outside the interface's range") << "192.168.2.5" << "255.255.0.0" << true
            << "The address is outside the network interface's range 192.168.1.1 - 192.168.1.254: "
               "this computer cannot reach the camera there.";
        // An address and mask inside the adapter's own network leave the reason line empty.
        QTest::newRow("all in the interface's network") << "192.168.1.30" << "255.255.255.0" << true << "";
        QTest::newRow("mask only differs") << "192.168.1.30" << "255.255.254.0" << true
            << "The subnet mask of camera is not the same as the subnet mask of NIC.";
    }
    void reasonLineAndReturnWhileOff()
    {
        QFETCH(QString, typedIp);
        QFETCH(QString, typedMask);
        QFETCH(bool, ok);
        QFETCH(QString, reason);
        YdForceIPWidget dialog;
        QVERIFY(dialog.Init());
        const FORCE_IP_PARAMS in = CameraParams(1, "192.168.1.20", "255.255.255.0", "192.168.1.1");
        dialog.SetIpParams(in);
        dialog.show();
        if (!typedMask.isEmpty())
            dialog.Edit(YdForceIPWidget::FieldMask)->setText(typedMask);
        dialog.Edit(YdForceIPWidget::FieldIp)->setText(typedIp);
        QCOMPARE(dialog.cOKButton()->isEnabled(), ok);
        QCOMPARE(dialog.ReasonLabel()->text(), reason);
        // The label counts as visible even when its text is empty, as in the "all in the
        // interface's network" row.
        QVERIFY(dialog.ReasonLabel()->isVisible());
        // Only rows with OK disabled go on to the Return and DHCP checks.
        if (ok)
            return;
        QTest::keyClick(&dialog, Qt::Key_Return);
        // On failure, the first recorded message's text is printed; value(0) gives an empty entry
        // when there is none.
        QVERIFY2(TVNCustomTest::Messages().isEmpty(), qPrintable(TVNCustomTest::Messages().value(0).text));
        QVERIFY(!dialog.IsPinging());
        // Back to DHCP: nothing to explain.
        QTest::mouseClick(dialog.DhcpRadio(), Qt::LeftButton);
        QVERIFY(dialog.ReasonLabel()->text().isEmpty());
    }

    // QXK_SCREENSHOT_DIR: the dialog with an error and with an address outside the interface's range.
    void screenshotReasonLine()
    {
        // Screenshots are taken only when LoginTestSupport::ScreenshotDir returns a directory;
        // otherwise the test is skipped.
        const QString dir = LoginTestSupport::ScreenshotDir();
        if (dir.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        // The translator is removed after the loop, so a language ScreenshotLanguage set up for
        // the pictures does not carry into later tests; lang goes into each file name.
        QTranslator zh;
        const QString lang = LoginTestSupport::ScreenshotLanguage(&zh);
        const struct
        {
            const char* name;
            const char* ip;
        } cases[] = {{"incomplete", "192.168.1."}, {"outside-range", "192.168.2.5"}};
        for (const auto& c : cases) {
            YdForceIPWidget dialog;
            QVERIFY(dialog.Init());
            const FORCE_IP_PARAMS in = CameraParams(1, "192.168.1.20", "255.255.255.0", "192.168.1.1");
            dialog.SetIpParams(in);
            dialog.show();
            if (QLatin1String(c.name) == QLatin1String("outside-range"))
                dialog.Edit(YdForceIPWidget::FieldMask)->setText("255.255.0.0");
            dialog.Edit(YdForceIPWidget::FieldIp)->setText(QString::fromLatin1(c.ip));
            // Lets pending layout and repaint run, so the grab shows the hints and reason line for
            // the address just set.
            QCoreApplication::processEvents();
            dialog.grab().save(QStringLiteral("%1/edit-ip-%2-%3.png").arg(dir, QLatin1String(c.name), lang));
        }
        QCoreApplication::removeTranslator(&zh);
    }

    // Cancel while the address check still waits for its answer: the dialog closes at once and
    // goes without waiting for the check, which ends on its own later, its result unused.
    void cancelWhileTheCheckWaits()
    {
        // entered tells the test the check has reached the resolver; release is what lets the
        // resolver return.
        std::atomic<bool> entered{false}, release{false};
        // The installed resolver blocks, polling every 5 ms, until release is set, so the address
        // check stays in progress for as long as the test needs.
        SysPort::Ping::SetResolver([&](const QString&) {
            entered = true;
            while (!release.load())
                QThread::msleep(5);
            return 0;
        });
        // Runs on every way out of the test, including a failed QVERIFY: it frees the blocked
        // resolver and removes it, so no thread stays stuck and later tests get the default
        // resolver.
        const auto restore = qScopeGuard([&release] {
            release = true;
            SysPort::Ping::SetResolver(nullptr);
        });
        // Made on the heap so the test can delete it while the check's thread is still blocked.
        auto* dialog = new YdForceIPWidget;
        QVERIFY(dialog->Init());
        dialog->SetIpParams(CameraParams(1, "192.168.1.20", "255.255.255.0", "192.168.1.1"));
        dialog->show();
        dialog->Edit(YdForceIPWidget::FieldIp)->setText("192.168.1.23");
        // Return acts like OK here: the /24 address is valid, so the check starts.
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(dialog->IsPinging());
        // QPointer goes null once the thread object is destroyed, which the final wait relies on.
        QPointer<QThread> check = dialog->findChild<QThread*>();
        QVERIFY(check != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return entered.load(); }, 10000));
        // A dialog that waited for the check would not come back: the answer comes after a while
        // in any case, and the test then fails.
        LateGuard late([&] { release = true; });
        dialog->cOnCancelCliked();
        // Read before delete, while the dialog still exists.
        const bool closed = !dialog->isVisible() && !dialog->IsPinging();
        delete dialog;
        late.Back();
        QVERIFY2(!late.AnsweredLate(), "Cancel or the dialog's end waited for the address check");
        QVERIFY(closed);
        // Deleting the dialog must not stop or destroy the thread; it is still blocked in the
        // resolver.
        QVERIFY2(!check.isNull() && check->isRunning(), "the check still under way");
        release = true;
        // Once released, the resolver returns, and the thread object must go away within 10 s.
        QTRY_VERIFY2_WITH_TIMEOUT(check.isNull(), "the check's end, and its thread gone", 10000);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // Outside the adapter's network OK asks first; declining starts no ping.
    void askBeforeAnUnreachableAddress()
    {
        YdForceIPWidget dialog;
        QVERIFY(dialog.Init());
        const FORCE_IP_PARAMS in = CameraParams(1, "192.168.1.20", "255.255.0.0", "192.168.1.1");
        dialog.SetIpParams(in);
        dialog.Edit(YdForceIPWidget::FieldIp)->setText("192.168.2.5");
        // Queues the answer for the next message box; per the test's comment, 0 declines.
        TVNCustomTest::PushMessageAnswer(0);
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Exactly one box, of kind "ask"; no error box follows the declined question.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).kind, QString("ask"));
        QCOMPARE(TVNCustomTest::Messages().at(0).text, QString("This IP address is not accessible. Continue?"));
        QVERIFY(!dialog.IsPinging());
        QVERIFY(dialog.cOKButton()->isEnabled());
    }
};

QTEST_MAIN(TstYdForceIPWidget)
#include "tst_YdForceIPWidget.moc"
