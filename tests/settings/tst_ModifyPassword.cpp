// Change-password dialog against the simulated cameras, typed as a person would: the strength
// rule, the camera's checks, and the new password at the next login.

#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "HeldCall.h"
#include "IYdDeviceControl.h"
#include "MessageRecorder.h"
#include "ModifyPassword.h"
#include "PasswordStrengthWidget.h"
#include "SchemeSimFixture.h"
#include "SimulatedCameraCase.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdMessageDefine.h"
#include "YdSimWorld.h"
#include "YdWindowTickets.h"
#include "ZRNInterface.h"

namespace {

void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// OK, and the camera's answers to it handled.
bool Ok(ModifyPassword& d)
{
    d.cOnOKClicked();
    return QTest::qWaitFor([&d] { return d.Work() == nullptr; }, 20000);
}

QString LastMessage()
{
    const auto messages = TVNCustomTest::Messages();
    return messages.isEmpty() ? QString() : messages.last().text;
}

} // namespace

class tst_ModifyPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!PrepareSimulatedCameras())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { QVERIFY(SchemeSimFixture::FreshCamera()); }
    void cleanupTestCase() { SchemeSimFixture::ResetWorld(); }

    void strength_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::newRow("six lower") << "abcdef" << 0;
        QTest::newRow("four, all classes") << "aA1!" << 0;
        QTest::newRow("digits only") << "123456" << 0;
        QTest::newRow("lower and digits") << "abc123" << 1;
        QTest::newRow("upper and digits") << "ABC123" << 1;
        QTest::newRow("lower and special") << "abc!@#" << 2;
        QTest::newRow("digits and special") << "123#_~" << 2;
        QTest::newRow("lower and upper") << "abcDEF" << 2;
        QTest::newRow("three classes") << "abcDE1" << 3;
        QTest::newRow("four classes") << "aB1?xyz" << 3;
    }
    void strength()
    {
        QFETCH(QString, password);
        QFETCH(int, level);
        QCOMPARE(PasswordStrengthWidget::EvaluateStrength(password), level);
        ModifyPassword d;
        d.show();
        Type(d.NewEdit(), password);
        QCOMPARE(d.Strength()->GetLevel(), level);
    }

    void tipCoversNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENG";
        QTest::newRow("Chinese") << "CH";
    }
    // The password rule shown while the new password is typed covers no field, caption or button
    // of the dialog and stays inside it.
    void tipCoversNothing()
    {
        QFETCH(QString, language);
        ZRNInterface::setLanguage(language);
        const auto back = qScopeGuard([] { ZRNInterface::setLanguage(QStringLiteral("ENG")); });
        ModifyPassword d;
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.NewEdit()->setFocus();
        QTRY_VERIFY(d.TipBox()->isVisible());
        const QRect tip(d.TipBox()->mapTo(&d, QPoint(0, 0)), d.TipBox()->size());
        QVERIFY2(d.rect().contains(tip), "the tip inside the dialog");
        for (QWidget* w : d.findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr
                                 || (qobject_cast<QLabel*>(w) != nullptr && w != d.TipBox()) || w == d.Strength();
            if (!control || !w->isVisible() || d.TipBox()->isAncestorOf(w) || w->isAncestorOf(d.TipBox()))
                continue;
            const QRect at(w->mapTo(&d, QPoint(0, 0)), w->size());
            QVERIFY2(!tip.intersects(at), qPrintable(QStringLiteral("the tip at %1,%2 %3x%4 covers %5 \"%6\" at %7,%8 %9x%10")
                                                         .arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())
                                                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                                                         .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
        }
    }

    // The tip's room is there only while the tip shows: the window grows by it when the new
    // password is typed and gives it back when another field is, with no gap left under the field.
    void tipRoomOnlyWhileShown()
    {
        QFETCH(QString, language);
        ZRNInterface::setLanguage(language);
        const auto back = qScopeGuard([] { ZRNInterface::setLanguage(QStringLiteral("ENG")); });
        ModifyPassword d;
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.OldEdit()->setFocus();
        QTRY_VERIFY(d.OldEdit()->hasFocus());
        QVERIFY(!d.TipBox()->isVisible());
        // From the new password's field down to the strength bar under it.
        auto gap = [&d] {
            return d.Strength()->mapTo(&d, QPoint(0, 0)).y()
                   - d.NewEdit()->mapTo(&d, QPoint(0, d.NewEdit()->height())).y();
        };
        const int closed = d.height();
        const int closedGap = gap();
        QVERIFY2(closedGap < d.TipBox()->height(),
                 qPrintable(QStringLiteral("a gap of %1 px for the hidden tip under the field").arg(closedGap)));
        const QRect buttons(d.cOKButton()->mapTo(&d, QPoint(0, 0)), d.cOKButton()->size());
        QVERIFY2(d.rect().contains(buttons), "the OK button inside the dialog");

        d.NewEdit()->setFocus();
        QTRY_VERIFY(d.TipBox()->isVisible());
        QTRY_COMPARE(d.height(), closed + d.TipBox()->height() + 6);
        QCOMPARE(gap(), closedGap + d.TipBox()->height() + 6);
        QVERIFY(d.rect().contains(QRect(d.cOKButton()->mapTo(&d, QPoint(0, 0)), d.cOKButton()->size())));

        d.ConfirmEdit()->setFocus();
        QTRY_VERIFY(!d.TipBox()->isVisible());
        QTRY_COMPARE(d.height(), closed);
        QCOMPARE(gap(), closedGap);
    }
    void tipRoomOnlyWhileShown_data() { tipCoversNothing_data(); }

    // The eye that shows a typed password is drawn alone on its field, not on a push button's pale
    // box, which makes it read as switched off; it still shows and hides the password.
    void eyesStandOnTheirFields()
    {
        ModifyPassword d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QImage shown = d.grab().toImage();
        const QList<TVNPasswordLineEdit*> fields = d.findChildren<TVNPasswordLineEdit*>();
        QCOMPARE(fields.size(), 3);
        for (TVNPasswordLineEdit* field : fields) {
            auto* eye = field->findChild<QAbstractButton*>();
            QVERIFY(eye != nullptr && eye->isVisible());
            const QPoint at = eye->mapTo(&d, QPoint(0, 0));
            const QColor ground = shown.pixelColor(at.x() - 2, at.y() + eye->height() / 2);
            const QColor corner = shown.pixelColor(at.x() + 1, at.y() + 1);
            QVERIFY2(corner == ground, qPrintable(QStringLiteral("%1: a box of %2 on the field's %3")
                                                      .arg(field->objectName(), corner.name(), ground.name())));
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            eye->click();
            QCOMPARE(field->echoMode(), QLineEdit::Normal);
        }
    }

    // Refusals: the rule before any camera call, then the old password, then the confirmation.
    void refusals_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("short") << "admin123" << "aA1!" << "aA1!"
                               << "Password should be constituted by 6-15 letters, numbers and special characters" << false;
        QTest::newRow("one class") << "admin123" << "abcdefg" << "abcdefg"
                                   << "Please choose 2 out of 4 for upper and lower case letters, numbers and special characters"
                                   << false;
        QTest::newRow("wrong old, mismatch") << "nope1234" << "abc123" << "abc124" << "Incorrect old password." << true;
        QTest::newRow("mismatch") << "admin123" << "abc123" << "abc124"
                                  << "Confirm password is not the same as the new password." << true;
    }
    void refusals()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        ModifyPassword d;
        QSignalSpy logout(&d, &ModifyPassword::sigLogout);
        d.show();
        Type(d.OldEdit(), oldPassword);
        Type(d.NewEdit(), fresh);
        Type(d.ConfirmEdit(), confirm);
        YdSimWorld::Instance().ClearCallLog(SchemeSimFixture::Serial(1));
        QVERIFY(Ok(d));
        QCOMPARE(LastMessage(), message);
        QCOMPARE(TVNCustomTest::Messages().last().title, QStringLiteral("Alarm"));
        QCOMPARE(d.NewEdit()->text().isEmpty(), cleared);
        QCOMPARE(logout.count(), 0);
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
            QVERIFY(r.operation != QLatin1String("ModifyPassword"));
        if (!cleared) {   // the rule never reaches the camera
            for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)))
                QVERIFY(r.operation != QLatin1String("CheckPassword"));
        }
    }

    // A refused change shows the camera's text.
    void cameraRefusesTheChange()
    {
        ModifyPassword d;
        d.show();
        Type(d.OldEdit(), QStringLiteral("admin123"));
        Type(d.NewEdit(), QStringLiteral("abc123"));
        Type(d.ConfirmEdit(), QStringLiteral("abc123"));
        YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), QStringLiteral("ModifyPassword"), 0x80000001u,
                                        QStringLiteral("camera busy"));
        QVERIFY(Ok(d));
        QCOMPARE(LastMessage(), QStringLiteral("camera busy"));
        QVERIFY(d.OldEdit()->text().isEmpty());
    }

    // Success: logout signal first, then message 42, then the box; the next login takes the
    // new password only.
    void changeAndLogInAgain()
    {
        MessageRecorder bus;
        ModifyPassword d;
        QList<int> order;
        connect(&d, &ModifyPassword::sigLogout, this, [&] { order.append(-1); });
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        Type(d.OldEdit(), QStringLiteral("admin123"));
        QVERIFY(!d.TipBox()->isVisible());
        QTest::keyClick(d.OldEdit(), Qt::Key_Tab);   // the tip shows while the new password is typed
        QVERIFY(d.NewEdit()->hasFocus());
        QVERIFY(d.TipBox()->isVisible());
        QTest::keyClicks(d.NewEdit(), QStringLiteral("Fresh_pw1"));
        Type(d.ConfirmEdit(), QStringLiteral("Fresh_pw1"));
        QVERIFY(!d.TipBox()->isVisible());
        QVERIFY(Ok(d));
        QCOMPARE(order, QList<int>{-1});
        QVERIFY(bus.Has(YD_MSG_PASSWORD_CHANGED));
        QCOMPARE(LastMessage(), QStringLiteral("Change password success! Please login again"));
        QVERIFY(!d.isVisible());

        SchemeSimFixture::LogoutAll();
        QEB_STRUCT_DEVICE_INFO record;
        record.setIndex(1);
        IYdDeviceControl* camera = YdControlManager::Instance()->CreateDevice(&record);
        QVERIFY(camera);
        char user[16] = "Admin";
        QVERIFY(!camera->Login(user, "admin123", false));
        QVERIFY(camera->Login(user, "Fresh_pw1", false));
    }

    // The outcome follows the camera, however late it answers: a check or a change held and then
    // let go ends as the camera answered; a check the camera did not answer, or refused for another
    // reason, is never said as a wrong password, and then nothing is changed.
    void outcomeFollowsTheCamera_data()
    {
        QTest::addColumn<QString>("held");        // the call held until the dialog waits for it
        QTest::addColumn<QString>("refusal");     // a failure of the check: "busy", "offline"
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("changed");
        QTest::newRow("check held, then right") << "CheckPassword" << "" << "admin123"
                                                << "Change password success! Please login again" << true;
        QTest::newRow("check held, then wrong") << "CheckPassword" << "" << "nope1234" << "Incorrect old password." << false;
        QTest::newRow("change held, then made") << "ModifyPassword" << "" << "admin123"
                                                << "Change password success! Please login again" << true;
        QTest::newRow("check refused, camera busy")
            << "" << "busy" << "admin123"
            << "The old password could not be checked, and nothing was changed. The camera is busy with another operation."
            << false;
        QTest::newRow("camera offline") << "" << "offline" << "admin123"
                                        << "The old password could not be checked, and nothing was changed. The camera "
                                           "is offline."
                                        << false;
    }
    void outcomeFollowsTheCamera()
    {
        QFETCH(QString, held);
        QFETCH(QString, refusal);
        QFETCH(QString, oldPassword);
        QFETCH(QString, said);
        QFETCH(bool, changed);
        const QString serial = SchemeSimFixture::Serial(1);
        MessageRecorder bus;
        ModifyPassword d;
        QSignalSpy logout(&d, &ModifyPassword::sigLogout);
        d.show();
        Type(d.OldEdit(), oldPassword);
        Type(d.NewEdit(), QStringLiteral("Fresh_pw1"));
        Type(d.ConfirmEdit(), QStringLiteral("Fresh_pw1"));
        if (refusal == QLatin1String("busy"))
            YdSimWorld::Instance().FailNext(serial, QStringLiteral("CheckPassword"), 0x90006009u,
                                            QStringLiteral("The camera is busy with another operation."));
        else if (refusal == QLatin1String("offline"))
            YdSimWorld::Instance().Disconnect(serial);
        std::unique_ptr<HeldCall> hold(held.isEmpty() ? nullptr : new HeldCall(held));
        d.cOnOKClicked();
        if (hold) {
            // The dialog waits for the camera's answer without the client's thread doing so.
            QTRY_COMPARE_WITH_TIMEOUT(hold->Waiting(), 1, 10000);
            QVERIFY(d.Work() != nullptr);
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            hold->Back();
            hold->Release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(d.Work() == nullptr, 20000);
        QVERIFY(!hold || !hold->AnsweredLate());
        QCOMPARE(LastMessage(), said);
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(logout.count(), changed ? 1 : 0);
        QCOMPARE(bus.Has(YD_MSG_PASSWORD_CHANGED), changed);
        QCOMPARE(d.isVisible(), !changed);
        if (refusal == QLatin1String("offline"))
            return;
        // What the camera holds: the new password only when said so.
        IYdDeviceControl* other = nullptr;
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        QVERIFY(plugin->CreateDeviceControl(&other, 1) && other != nullptr);
        char user[16] = "Admin";
        QCOMPARE(other->Login(user, "Fresh_pw1", false), changed);
        other->Logout();
        plugin->DestroyDeviceControl(other);
    }

    // The camera gone while the dialog is up: said once, and the dialog goes (it once said it
    // again at every OK).
    void cameraGoneIsSaidOnce()
    {
        ModifyPassword d;
        d.show();
        Type(d.OldEdit(), QStringLiteral("admin123"));
        Type(d.NewEdit(), QStringLiteral("Fresh_pw1"));
        Type(d.ConfirmEdit(), QStringLiteral("Fresh_pw1"));
        SchemeSimFixture::LogoutAll();
        YdSimWorld::Instance().ClearCallLog(SchemeSimFixture::Serial(1));
        d.cOnOKClicked();
        d.cOnOKClicked();
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(LastMessage(), QStringLiteral("Nothing was done: the camera was disconnected or logged out while the "
                                               "window was open."));
        QVERIFY(!d.isVisible());
        QVERIFY(YdSimWorld::Instance().CallLog(SchemeSimFixture::Serial(1)).isEmpty());
    }
};

QTEST_MAIN(tst_ModifyPassword)
#include "tst_ModifyPassword.moc"
