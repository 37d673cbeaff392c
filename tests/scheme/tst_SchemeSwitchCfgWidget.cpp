#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "IYdDeviceControl.h"
#include "LateGuard.h"
#include "SchemeSimFixture.h"
#include "SchemeSwitchCfgWidget.h"
#include "SwitchLineCfgRefreshThread.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdWindowTickets.h"
#include "YdControlManager.h"
#include "YdReadNotice.h"
#include "YdSimWorld.h"

// The auto-switch dialog against a simulated camera: opened for a scheme, filled in and confirmed
// with Return as a person would, and read back from the camera's scheme list.
class tst_SchemeSwitchCfgWidget : public QObject
{
    Q_OBJECT

private:
    static QJsonObject cameraRecord(const QString& name)
    {
        IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(-1);
        char* text = nullptr;
        quint32 length = 0;
        if (device == nullptr || !device->GetSchemeList(&text, &length))
            return {};
        const QJsonArray data = QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray();
        for (const QJsonValue& v : data)
            if (v.toObject().value("Name").toString() == name)
                return v.toObject();
        return {};
    }

    // Waits for the switch lines the dialog reads when it opens.
    static bool waitForLines(SchemeSwitchCfgWidget* w)
    {
        return w->RefreshThread()->wait(10000)
            && QTest::qWaitFor([w] { return !w->SwitchLineLabel()->text().isEmpty(); }, 10000);
    }

    static void chooseMode(SchemeSwitchCfgWidget* w, int value)
    {
        w->ModeCombo()->setCurrentIndex(w->ModeCombo()->findData(uint(value)));
    }

    static void typeInto(TVNCustomLineEdit* edit, const QString& text)
    {
        edit->clear();
        edit->setText(text); // the validator refuses nothing typed here; setText keeps CJK simple
    }

private slots:
    void initTestCase()
    {
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("device-control plug-in not built");
        TVNCustomTest::Enable(true);
        TVNCustomTest::UseFixedFont();
    }
    void init() { QVERIFY(SchemeSimFixture::FreshCamera() != nullptr); }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    // The camera lists IO, communication, off; the saved record picks the entry by its value.
    void initialMode_data()
    {
        QTest::addColumn<bool>("io");
        QTest::addColumn<bool>("comm");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("setVisible");
        QTest::addColumn<bool>("stringsVisible");
        QTest::newRow("io") << true << false << 2 << true << false;
        QTest::newRow("communication") << false << true << 1 << false << true;
        QTest::newRow("off") << false << false << 0 << false << false;
    }
    void initialMode()
    {
        QFETCH(bool, io);
        QFETCH(bool, comm);
        QFETCH(int, value);
        QFETCH(bool, setVisible);
        QFETCH(bool, stringsVisible);
        SCHEME_SWITCH_PARAMS p;
        p.bSwitchDiFlag = io;
        p.bSwitchCommFlag = comm;
        p.strSwitchString = "Go";
        SchemeSwitchCfgWidget w(-1, "Label_Check", p);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCOMPARE(w.ModeCombo()->count(), 3);
        QCOMPARE(w.ModeCombo()->currentData().toInt(), value);
        QCOMPARE(w.GetSelectedMode(), value);
        QCOMPARE(w.SetButton()->isVisible(), setVisible);
        QCOMPARE(w.SwitchStringEdit()->isVisible(), stringsVisible);
        QCOMPARE(w.SwitchStringEdit()->text(), QStringLiteral("Go"));
        QVERIFY(!w.SourceCombo()->isVisible() || w.SourceCombo()->size().isEmpty());
        QVERIFY(waitForLines(&w));
        // Nothing on the camera switches to this scheme by IO yet.
        QCOMPARE(w.SwitchLineLabel()->text(), QStringLiteral("No data"));
    }

    // OK per mode reaches the camera and comes back through its scheme list.
    void writeAndReadBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("ret");
        QTest::addColumn<QString>("keptTrigger");
        QTest::newRow("communication") << 1 << "Go_A" << "Done" << "Go_A";
        // 12 ideographs are 36 bytes: cut at the last whole one within 31 bytes.
        QTest::newRow("communication, cut") << 1 << QString(12, QChar(0x4E2D)) << "Done" << QString(10, QChar(0x4E2D));
        QTest::newRow("io") << 2 << "" << "" << "";
        QTest::newRow("off") << 0 << "" << "" << "";
    }
    void writeAndReadBack()
    {
        QFETCH(int, mode);
        QFETCH(QString, trigger);
        QFETCH(QString, ret);
        QFETCH(QString, keptTrigger);
        SCHEME_SWITCH_PARAMS reported;
        int reports = 0;
        auto* w = new SchemeSwitchCfgWidget(-1, "Label_Check", SCHEME_SWITCH_PARAMS());
        connect(w, &SchemeSwitchCfgWidget::SigUpdateSchemeSwitchParams, this, [&](QString name, QVariant v) {
            QCOMPARE(name, QStringLiteral("Label_Check"));
            reported = v.value<SCHEME_SWITCH_PARAMS>();
            ++reports;
        });
        QString line;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            if (!waitForLines(w))
                return 0;
            line = w->SourceCombo()->currentText();
            chooseMode(w, mode);
            typeInto(w->SwitchStringEdit(), trigger);
            typeInto(w->ReturnStringEdit(), ret);
            QTest::keyClick(w->ModeCombo(), Qt::Key_Return);
            if (!QTest::qWaitFor([w] { return w->OkWorker() == nullptr; }, 20000))
                QTest::qFail("waited 20 s for the end of OK's write", __FILE__, __LINE__);
            return -1;
        });
        QPointer<SchemeSwitchCfgWidget> alive(w);
        QCOMPARE(w->exec(), 1);
        QVERIFY(alive.isNull()); // deletes itself when closed
        QCOMPARE(reports, 1);
        QVERIFY(TVNCustomTest::Messages().isEmpty());

        const QJsonObject back = cameraRecord("Label_Check");
        QCOMPARE(back.value("SwitchCommFlag").toString() == "True", mode == 1);
        QCOMPARE(back.value("SwitchDiFlag").toString() == "True", mode == 2);
        QCOMPARE(reported.bSwitchCommFlag, mode == 1);
        QCOMPARE(reported.bSwitchDiFlag, mode == 2);
        if (mode == 1) {
            QCOMPARE(back.value("SwitchString").toString(), keptTrigger);
            QCOMPARE(back.value("SwitchRetVal").toString(), ret);
            QCOMPARE(reported.strSwitchString, keptTrigger);
            QCOMPARE(reported.strSwitchRetVal, ret);
        }
        if (mode == 2) {
            QVERIFY(!line.isEmpty());
            QCOMPARE(back.value("SwitchLineCfg").toString(), line);
            QCOMPARE(reported.strSwitchLineCfg, line);
            // Opened again, the scheme now shows its own switch line.
            SchemeSwitchCfgWidget again(-1, "Label_Check", reported);
            again.setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(waitForLines(&again));
            QCOMPARE(again.SwitchLineLabel()->text(), line);
            QCOMPARE(again.ModeCombo()->currentData().toInt(), 2);
        }
    }

    // A refused or incomplete OK keeps the dialog open with one error box and reports nothing.
    void refused_data()
    {
        QTest::addColumn<QString>("failing"); // camera operation made to fail, empty none
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("ret");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty trigger") << "" << "" << "Done" << "Communication string can't be empty!";
        QTest::newRow("empty return") << "" << "Go" << "" << "Switch return string can't be empty!";
        QTest::newRow("mode refused") << "SetEnumValue" << "Go" << "Done" << "Set switch mode failed: Busy now";
        QTest::newRow("string refused") << "SetStringValue" << "Go" << "Done" << "Set switch string failed: Busy now";
        QTest::newRow("config refused") << "SetSolutionSwitchConfig" << "Go" << "Done"
                                        << "Set Solution SwitchConfig Failed";
    }
    void refused()
    {
        QFETCH(QString, failing);
        QFETCH(QString, trigger);
        QFETCH(QString, ret);
        QFETCH(QString, message);
        SchemeSwitchCfgWidget w(-1, "Count_Parts", SCHEME_SWITCH_PARAMS());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        int reports = 0;
        connect(&w, &SchemeSwitchCfgWidget::SigUpdateSchemeSwitchParams, this, [&] { ++reports; });
        bool openAfter = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow*) {
            chooseMode(&w, 1);
            typeInto(w.SwitchStringEdit(), trigger);
            typeInto(w.ReturnStringEdit(), ret);
            if (!failing.isEmpty())
                YdSimWorld::Instance().FailNext(SchemeSimFixture::Serial(1), failing, 0x80000010, "Busy now");
            w.cOnOKClicked();
            if (!QTest::qWaitFor([&w] { return w.OkWorker() == nullptr; }, 20000))
                QTest::qFail("waited 20 s for the end of OK's write", __FILE__, __LINE__);
            openAfter = w.isVisible();
            return -1;
        });
        QCOMPARE(w.exec(), 0);
        QVERIFY(openAfter);
        QCOMPARE(reports, 0);
        const auto messages = TVNCustomTest::Messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().kind, QStringLiteral("error"));
        QCOMPARE(messages.first().text, message);
        QCOMPARE(w.GetErrorText(), message);
        QVERIFY(!cameraRecord("Count_Parts").value("SwitchCommFlag").toString().startsWith("True"));
    }

    void cameraGoneBeforeOk()
    {
        SchemeSwitchCfgWidget w(-1, "Bottle_Cap", SCHEME_SWITCH_PARAMS());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(w.RefreshThread()->wait(10000));
        SchemeSimFixture::LogoutAll();
        w.cOnOKClicked();
        QTRY_COMPARE(w.GetErrorText(), QStringLiteral("The camera is not connected."));
    }

    void setButtonAsksForIoSettings()
    {
        SCHEME_SWITCH_PARAMS p;
        p.bSwitchDiFlag = true;
        SchemeSwitchCfgWidget w(-1, "Bottle_Cap", p);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QSignalSpy spy(&w, &SchemeSwitchCfgWidget::SigShowIOSettingsWidget);
        QTest::mouseClick(w.SetButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), 1);
    }

    // The dialog goes (its camera logged out) while the camera holds its refresh's call: nothing
    // waits for the camera, the client goes on handling events, and the refresh ends once the
    // camera answers, its loading window and its thread gone with it.
    void goneWhileTheCameraHoldsItsRefresh()
    {
        YdSimWorld::Instance().HoldCalls(QStringLiteral("GetSwitchLineList"), true);
        // A dialog that waited for the held call would never go: the camera answers after a while
        // in any case, and the test then fails.
        LateGuard late([&] { YdSimWorld::Instance().HoldCalls(QStringLiteral("GetSwitchLineList"), false); });
        SCHEME_SWITCH_PARAMS p;
        auto* w = new SchemeSwitchCfgWidget(-1, "Bottle_Cap", p);
        w->show();
        QPointer<QThread> worker = w->RefreshThread();
        const bool inCall = QTest::qWaitFor(
            [&] {
                return TVNCustomLoadingDialog::AnyLoading()
                       && YdSimWorld::Instance().HeldCallsWaiting(QStringLiteral("GetSwitchLineList")) > 0;
            },
            10000);
        delete w;
        late.Back();
        QVERIFY2(inCall, "the refresh inside its held camera call");
        QVERIFY2(!late.AnsweredLate(), "the dialog went while the camera still held its refresh");
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        QTRY_VERIFY2(fired, "a timer fired");
        QVERIFY2(!worker.isNull() && worker->isRunning(), "the refresh still under way");
        YdSimWorld::Instance().HoldCalls(QStringLiteral("GetSwitchLineList"), false);
        QTRY_VERIFY2_WITH_TIMEOUT(worker.isNull(), "the refresh's end, and its thread gone with it", 10000);
        QTRY_VERIFY2(!TVNCustomLoadingDialog::AnyLoading(), "the refresh's loading window gone");
    }

    // OK while the camera holds the write: OK returns at once (nothing waits for the camera), the
    // loading window says what it waits for, the dialog's close does nothing while the write runs,
    // and the window goes with the write: with the dialog accepted after it, or (the dialog left,
    // its camera logged out: it goes at once) on its own once the camera answers.
    void okWhileTheCameraHoldsTheWrite_data()
    {
        QTest::addColumn<bool>("dialogGoes");
        QTest::addColumn<bool>("endedForALoad");   // the client ends it meanwhile: it goes as the write ends
        QTest::newRow("dialog stays") << false << false;
        QTest::newRow("dialog goes meanwhile") << true << false;
        QTest::newRow("dialog ended by the client for a load meanwhile") << false << true;
    }
    void okWhileTheCameraHoldsTheWrite()
    {
        QFETCH(bool, dialogGoes);
        QFETCH(bool, endedForALoad);
        const QString call = QStringLiteral("SetEnumValue");
        auto* w = new SchemeSwitchCfgWidget(-1, "Count_Parts", SCHEME_SWITCH_PARAMS());
        QPointer<SchemeSwitchCfgWidget> alive(w);
        int reports = 0;
        connect(w, &SchemeSwitchCfgWidget::SigUpdateSchemeSwitchParams, this, [&] { ++reports; });
        w->show();
        QVERIFY(waitForLines(w));
        chooseMode(w, 0);
        YdSimWorld::Instance().HoldCalls(call, true);
        // A dialog that waited for the held call would not come back: the camera answers after a
        // while in any case, and the test then fails.
        LateGuard late([&] { YdSimWorld::Instance().HoldCalls(call, false); });
        w->cOnOKClicked();
        late.Back();
        QVERIFY2(!late.AnsweredLate(), "OK came back while the camera held the write");
        QPointer<QThread> worker = w->OkWorker();
        QVERIFY(QTest::qWaitFor([&] { return YdSimWorld::Instance().HeldCallsWaiting(call) > 0; }, 10000));
        QVERIFY(TVNCustomLoadingDialog::AnyLoading());
        QCOMPARE(TVNCustomLoadingDialog::Latest()->labelText(), QStringLiteral("Auto-Switch Setting..."));
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        QTRY_VERIFY2(fired, "a timer fired while the camera holds the write");
        if (dialogGoes) {
            w->Leave();
            QTRY_VERIFY2(alive.isNull(), "the dialog gone at once");
        } else {
            if (endedForALoad)
                YdWindowTickets::End(w);
            w->close();
            QTest::keyClick(w, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QVERIFY2(!alive.isNull() && w->isVisible(), "the dialog stays while its write runs");
        }
        QVERIFY2(!worker.isNull() && worker->isRunning(), "the write still under way");
        QVERIFY2(TVNCustomLoadingDialog::AnyLoading(), "the loading window stays with the write");
        YdSimWorld::Instance().HoldCalls(call, false);
        QTRY_VERIFY2_WITH_TIMEOUT(worker.isNull(), "the write's end, and its thread gone", 10000);
        QTRY_VERIFY2(!TVNCustomLoadingDialog::AnyLoading(), "the loading window gone with the write");
        // Ended for a load, it reports nothing for the project that went.
        QCOMPARE(reports, dialogGoes || endedForALoad ? 0 : 1);
        QTRY_VERIFY2(alive.isNull() || !alive->isVisible(), "the dialog closed (accepted, or gone before)");
        delete alive.data();
    }

    // What the dialog could not read is said and never written: without the camera's modes OK
    // stays off (it once wrote "off" over the camera's switching); without its switch lines OK
    // stays off for IO (it once wrote an empty trigger source), not for another mode. Read Again
    // reads what is missing.
    void unreadNeverWritten_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("unread");
        QTest::newRow("modes") << "GetEnumEntries" << "the switch modes";
        QTest::newRow("switch lines") << "GetSwitchLineList" << "the switch lines";
    }
    void unreadNeverWritten()
    {
        QFETCH(QString, failing);
        QFETCH(QString, unread);
        const QString serial = SchemeSimFixture::Serial(1);
        YdSimWorld::Instance().FailNext(serial, failing, 0x80000010, "Busy now");
        SCHEME_SWITCH_PARAMS p;
        p.bSwitchDiFlag = true;
        p.strSwitchLineCfg = QStringLiteral("Line0");
        SchemeSwitchCfgWidget w(-1, "Bottle_Cap", p);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(w.RefreshThread()->wait(10000));
        QTRY_COMPARE(w.ReadNotice()->Text(),
                     QStringLiteral("Not read from the camera: %1. Nothing of it is written until it is read.").arg(unread));
        QTRY_VERIFY(!w.cOKButton()->isEnabled());
        YdSimWorld::Instance().ClearCallLog(serial);
        QTest::keyClick(&w, Qt::Key_Return);
        w.cOnOKClicked();
        QVERIFY(w.OkWorker() == nullptr);
        QVERIFY(w.isVisible());
        for (const YdSimWorld::CallRecord& r : YdSimWorld::Instance().CallLog(serial))
            QVERIFY2(!r.operation.startsWith(QLatin1String("Set")), qPrintable(r.operation));
        if (failing == QLatin1String("GetSwitchLineList")) {
            // Another mode writes nothing of the lines: OK is back.
            chooseMode(&w, 1);
            QVERIFY(w.cOKButton()->isEnabled());
            chooseMode(&w, 2);
            QVERIFY(!w.cOKButton()->isEnabled());
        }
        QTest::mouseClick(w.ReadNotice()->ReadAgainButton(), Qt::LeftButton);
        QTRY_VERIFY(w.RefreshThread()->isFinished());
        QTRY_VERIFY(w.ReadNotice()->Text().isEmpty());
        QTRY_VERIFY(w.cOKButton()->isEnabled());
        QCOMPARE(w.ModeCombo()->currentData().toInt(), 2);
    }

    // A broken reply leaves the source list empty and the label unset.
    void brokenSwitchLines()
    {
        YdSimWorld::Instance().CorruptNextReply(SchemeSimFixture::Serial(1), "GetSwitchLineList");
        SwitchLineCfgRefreshThread worker(-1, "Bottle_Cap");
        // Received here, queued: a spy would be written on the worker thread while read on this one.
        QObject receiver;
        QList<QStringList> lines;
        connect(&worker, &SwitchLineCfgRefreshThread::SigSwitchLineCfgRefreshThreadEnd, &receiver,
                [&lines](const QStringList& list) { lines.append(list); });
        worker.start();
        QVERIFY(worker.wait(10000));
        QTRY_COMPARE(lines.count(), 1);
        QVERIFY(lines.first().isEmpty());
    }
};

QTEST_MAIN(tst_SchemeSwitchCfgWidget)
#include "tst_SchemeSwitchCfgWidget.moc"
