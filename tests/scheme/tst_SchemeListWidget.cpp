/*
 * Drives SchemeListWidget and its SchemeExhibitWidget cards against a simulated camera from
 * SchemeSimFixture, filling the grid through a real SchemeListRefreshThread wired up in fill. Each
 * test gets a freshly reset camera in init and builds its own list, then fills it. It looks up
 * cards by scheme name and their buttons by object name, and checks their text, enabled and
 * visible state, the signals the list relays, and the messages TVNCustomTest records. Answers to
 * question boxes are queued with TVNCustomTest before the click that raises the box, so the order
 * of the Push calls and the clicks matters.
 */
#include <QtTest>

#include "CrossContrast.h"
#include "IYdDeviceControl.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeSimFixture.h"
#include "TVNCustom.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TestWait.h"
#include "YdSimWorld.h"

using SchemeSimFixture::Name59;

// The scheme grid and its cards, fed by a real refresh of the simulated camera 1 and clicked as a
// person would.
class tst_SchemeListWidget : public QObject
{
    Q_OBJECT

private:
    // Device handle of the camera reset in init; tests use it to change the camera behind the
    // list's back, such as switching its scheme before a second refresh.
    IYdDeviceControl* m_camera = nullptr;

    // Wires a refresh to the list the way the scheme manager does and runs it.
    static bool fill(SchemeListWidget* list, int cameraIndex = -1)
    {
        // The worker lives on this stack frame, so fill must not return until the end signal has
        // arrived and wait() has joined the thread; destroying a QThread that is still running is
        // not allowed.
        SchemeListRefreshThread worker(cameraIndex);
        bool ended = false;
        // Create and update both go through AddOrUpdateScheme, so a record already on the grid is
        // updated under its name rather than added twice; refreshFillsTheGrid checks that the
        // count stays the same after a second refresh.
        auto add = [list](const QVariant& v) { list->AddOrUpdateScheme(v.value<SCHEME_INFO>()); };
        QObject::connect(&worker, &SchemeListRefreshThread::SigCreateScheme, list, add);
        QObject::connect(&worker, &SchemeListRefreshThread::SigUpdateScheme, list, add);
        QObject::connect(&worker, &SchemeListRefreshThread::SigDelScheme, list, &SchemeListWidget::DeleteScheme);
        // The list is the context object of every connection, so signals emitted from the worker's
        // thread are queued to the GUI thread and run only while the event loop spins.
        QObject::connect(&worker, &SchemeListRefreshThread::SigClearSchemeList, list,
                         &SchemeListWidget::ClearSchemeList);
        // The end signal carries the camera's current scheme name; setting it marks that card as
        // the current project, and the flag lets the wait below stop.
        QObject::connect(&worker, &SchemeListRefreshThread::SigSchemeListRefreshThreadEnd, list,
                         [list, &ended](const QString& current) {
                             list->SetCurrentScheme(current);
                             ended = true;
                         });
        worker.start();
        // qWaitFor spins the event loop, which delivers the queued create and update signals;
        // because of &&, wait() is reached only after the end was seen, and each step has its own
        // 15 s limit.
        const bool ok = QTest::qWaitFor([&] { return ended; }, 15000) && worker.wait(15000);
        // Delivers any queued signals still pending after the thread ended, so the grid is
        // complete before the caller looks at it.
        QCoreApplication::processEvents();
        return ok;
    }

    static TVNCustomPushButton* button(SchemeExhibitWidget* card, const char* name)
    {
        // Returns null when the card has no child button with that object name.
        return card->findChild<TVNCustomPushButton*>(QLatin1String(name));
    }

    // Names of the cards from the top-left on.
    static QStringList shownOrder(SchemeListWidget* list)
    {
        // Walks the rows in order and keeps only rows whose widget is a card, so the result can be
        // shorter than count().
        QStringList names;
        for (int row = 0; row < list->count(); ++row)
            if (auto* card = qobject_cast<SchemeExhibitWidget*>(list->itemWidget(list->item(row))))
                names << card->GetSchemeName();
        return names;
    }

    static SCHEME_INFO info(const QString& name, bool di = false, bool comm = false)
    {
        // A record with no camera behind it; di and comm set the two trigger flags that
        // switchSummary varies, and the fixed line config and string are the values its expected
        // summaries quote.
        SCHEME_INFO i;
        i.strSchemeName = name;
        i.strCreateDateTime = QStringLiteral("2024-05-01 10:00:00");
        i.stSwitchParams.bSwitchDiFlag = di;
        i.stSwitchParams.bSwitchCommFlag = comm;
        i.stSwitchParams.strSwitchLineCfg = QStringLiteral("1-0-1");
        i.stSwitchParams.strSwitchString = QStringLiteral("GO");
        return i;
    }

private slots:
    void initTestCase()
    {
        // Turns on TVNCustom's test mode, whose queued answers and message log the tests rely on,
        // and a fixed font, so that whether button text fits does not depend on the system's font.
        TVNCustomTest::Enable(true);
        TVNCustomTest::UseFixedFont();
        if (!SchemeSimFixture::HasPlugin())
            QSKIP("the device-control plug-in is not part of this build");
    }
    void init()
    {
        // init runs before every test function and every data row, so a deletion or switch made by
        // one test never reaches the next.
        m_camera = SchemeSimFixture::FreshCamera();
        QVERIFY(m_camera != nullptr);
    }
    void cleanupTestCase() { SchemeSimFixture::LogoutAll(); }

    void refreshFillsTheGrid()
    {
        SchemeListWidget list(-1, 0);
        list.show();
        QVERIFY(fill(&list));
        QStringList camera = SchemeSimFixture::CameraSchemes(1);
        // GetSchemeNameList comes back in sorted order, whatever order the camera lists the
        // schemes in, so it is compared with a sorted copy.
        QStringList sorted = camera;
        sorted.sort();
        QCOMPARE(list.GetSchemeNameList(), sorted);
        // New cards go to the top-left: the camera's order reversed.
        std::reverse(camera.begin(), camera.end());
        QCOMPARE(shownOrder(&list), camera);

        // Bottle_Cap is the loaded scheme of a freshly reset camera, so its card shows the
        // disabled Current Project button and no Delete.
        SchemeExhibitWidget* current = list.GetSchemeCard("Bottle_Cap");
        QVERIFY(current != nullptr);
        QCOMPARE(button(current, "switch")->text(), QStringLiteral("Current Project"));
        QVERIFY(!button(current, "switch")->isEnabled());
        QVERIFY(!button(current, "delete")->isEnabled());
        SchemeExhibitWidget* other = list.GetSchemeCard("Label_Check");
        QCOMPARE(button(other, "switch")->text(), QStringLiteral("Switch"));
        QVERIFY(button(other, "switch")->isEnabled());
        QVERIFY(button(other, "delete")->isEnabled());
        // The refresh also fills in the base image flag for a card that is not current.
        QVERIFY(other->GetSchemeInfo().bHasBaseImage);

        // A second refresh after a switch on the camera moves the marking, adds no card.
        QVERIFY(m_camera->SwitchScheme(Name59("Label_Check").constData()));
        QVERIFY(SchemeSimFixture::WaitOperation(m_camera));
        QVERIFY(fill(&list));
        // The count stays equal to the camera's schemes, and current and other are still the same
        // card pointers, so the update changed the existing cards in place.
        QCOMPARE(list.count(), camera.size());
        QVERIFY(button(current, "switch")->isEnabled());
        QCOMPARE(button(other, "switch")->text(), QStringLiteral("Current Project"));
        // A permission update leaves Delete off on the current card; unmarked, it offers it.
        list.UpdatePermissions();
        QVERIFY(!button(other, "delete")->isEnabled());
        // An empty name matches no card, so the marking leaves Label_Check and its Switch and
        // Delete follow the list's permissions again.
        list.SetCurrentScheme(QString());
        QVERIFY(button(other, "switch")->isEnabled());
        QVERIFY(button(other, "delete")->isEnabled());
    }

    // A card's Edit, Copy, Export and Delete are their pictures alone on the card, dark while they
    // work; the current project's Delete, which does not, reads as off.
    void cardButtonsReadAsTheyWork()
    {
        // The client's pictures and look.
        QVERIFY(QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc")));
        // The stylesheet path points into the resource registered on the line before, so the two
        // calls must stay in this order.
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        SchemeListWidget list(-1, 0);
        list.show();
        // The button pictures are checked on the window as shown, so the test waits until it is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(fill(&list));
        // Moves the pointer outside the list so that no button is drawn in its hover look during
        // the check.
        QCursor::setPos(list.mapToGlobal(QPoint(-50, -50)));
        SchemeExhibitWidget* other = list.GetSchemeCard("Label_Check");
        QVERIFY(other != nullptr);
        for (const char* name : {"edit", "copy", "export", "delete"}) {
            TVNCustomPushButton* b = button(other, name);
            QVERIFY2(b != nullptr, name);
            // An empty string means the button passed; otherwise the text says what was wrong and
            // goes into the failure message with the button's name.
            const QString fault = CrossContrast::PictureFault(b);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), fault)));
        }
        TVNCustomPushButton* off = button(list.GetSchemeCard("Bottle_Cap"), "delete");
        QVERIFY(!off->isEnabled());
        // Here a non-empty fault is the expected result: the disabled Delete must not look like an
        // active picture button.
        QVERIFY2(!CrossContrast::PictureFault(off).isEmpty(), "the current project's Delete reads as off");
    }

    void switchSummary_data()
    {
        QTest::addColumn<bool>("di");
        QTest::addColumn<bool>("comm");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("shown"); // on the button: whole, short when the whole does not fit
        // With both flags set, the DI trigger wins and the summary quotes strSwitchLineCfg;
        // communication alone quotes strSwitchString, and its button text is shortened.
        QTest::newRow("both: IO wins") << true << true << "I/O Trigger: 1-0-1" << "I/O Trigger: 1-0-1";
        QTest::newRow("communication") << false << true << "Communication Trigger: GO" << "Comm.: GO";
        QTest::newRow("off") << false << false << "Auto-Switch: Off" << "Auto-Switch: Off";
    }
    void switchSummary()
    {
        QFETCH(bool, di);
        QFETCH(bool, comm);
        QFETCH(QString, summary);
        QFETCH(QString, shown);
        SchemeListWidget list(-1, 0);
        // A record added directly, with no refresh, is enough to make a card; AddOrUpdateScheme
        // returns true for the new name.
        QVERIFY(list.AddOrUpdateScheme(info("A", di, comm)));
        SchemeExhibitWidget* card = list.GetSchemeCard("A");
        QCOMPARE(card->GetSwitchSummary(), summary);
        // The tooltip always holds the whole summary, even when the button text is shortened.
        QCOMPARE(button(card, "trigger")->toolTip(), summary);
        QCOMPARE(button(card, "trigger")->text(), shown);
        // Clicking hands the settings on, through the list.
        QSignalSpy spy(&list, &SchemeListWidget::SigSetSchemeSwitchParams);
        QTest::mouseClick(button(card, "trigger"), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("A"));
        QCOMPARE(spy.at(0).at(1).value<SCHEME_SWITCH_PARAMS>().bSwitchDiFlag, di);
        // New settings from the window replace the summary.
        list.SetSchemeSwitchParams("A", SCHEME_SWITCH_PARAMS());
        QCOMPARE(card->GetSwitchSummary(), QStringLiteral("Auto-Switch: Off"));
    }

    void rolesGateTheButtons_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("technicianRights");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("manage");
        // role goes to SchemeSimFixture::Login; technicianRights is written into the simulated
        // camera only when it is not empty, so the other rows leave the camera's value as it was.
        QTest::newRow("Administrator") << 1 << "" << true << true;
        QTest::newRow("Technician") << 2 << "1,3,4,5,6,7" << true << true;
        QTest::newRow("Technician without Create Project") << 2 << "1,4,5" << true << false;
        QTest::newRow("Technician without editing") << 2 << "3,4" << false << true;
        QTest::newRow("Operator") << 4 << "" << false << false;
    }
    void rolesGateTheButtons()
    {
        QFETCH(int, role);
        QFETCH(QString, technicianRights);
        QFETCH(bool, edit);
        QFETCH(bool, manage);
        // Logs out every camera so that the login below, with the row's role, is the only session;
        // the authority string is written before that login.
        SchemeSimFixture::LogoutAll();
        if (!technicianRights.isEmpty()) {
            auto camera = YdSimWorld::Instance().CameraByIndex(1);
            // Writes the field while holding the simulated camera's own mutex.
            std::lock_guard<std::mutex> lock(camera->mutex);
            camera->technicianAuthority = technicianRights;
        }
        QVERIFY(SchemeSimFixture::Login(1, role) != nullptr);
        SchemeListWidget list(-1, 0);
        QVERIFY(fill(&list));
        // Every card the refresh made is checked, not just one.
        for (const QString& name : list.GetSchemeNameList()) {
            SchemeExhibitWidget* card = list.GetSchemeCard(name);
            QCOMPARE(button(card, "edit")->isEnabled(), edit);
            QCOMPARE(button(card, "copy")->isEnabled(), manage);
            QCOMPARE(button(card, "export")->isEnabled(), manage);
            // Switching is for every role.
            QCOMPARE(button(card, "switch")->isEnabled(), name != QLatin1String("Bottle_Cap"));
        }
    }

    void cellModeShowsOnlySwitch()
    {
        // Built with (1, 1) and filled for camera index 1; in this mode the card hides every
        // button except Switch.
        SchemeListWidget list(1, 1);
        list.show();
        QVERIFY(fill(&list, 1));
        SchemeExhibitWidget* card = list.GetSchemeCard("Label_Check");
        for (const char* hidden : {"edit", "copy", "export", "delete", "trigger"})
            QVERIFY2(!button(card, hidden)->isVisible(), hidden);
        QVERIFY(button(card, "switch")->isVisible());
    }

    void clicksAreRelayed()
    {
        SchemeListWidget list(-1, 0);
        list.show();
        QVERIFY(fill(&list));
        QSignalSpy edit(&list, &SchemeListWidget::SigEditScheme);
        QSignalSpy copy(&list, &SchemeListWidget::SigCopyScheme);
        QSignalSpy exportSpy(&list, &SchemeListWidget::SigExportScheme);
        QSignalSpy switchSpy(&list, &SchemeListWidget::SigSwitchScheme);
        SchemeExhibitWidget* other = list.GetSchemeCard("Label_Check");
        SchemeExhibitWidget* current = list.GetSchemeCard("Bottle_Cap");
        QTest::mouseClick(button(other, "edit"), Qt::LeftButton);
        // Edit on the current card is relayed as well; the spies show its second value is false,
        // while the other card's edit carries true.
        QTest::mouseClick(button(current, "edit"), Qt::LeftButton);
        QTest::mouseClick(button(other, "copy"), Qt::LeftButton);
        QTest::mouseClick(button(other, "export"), Qt::LeftButton);
        QTest::mouseClick(button(other, "switch"), Qt::LeftButton);
        QTest::mouseClick(button(current, "switch"), Qt::LeftButton); // disabled
        // The click on the disabled Switch is ignored, so only one switch reaches the spy, while
        // edit counts two because both Edit buttons are enabled.
        QCOMPARE(edit.size(), 2);
        QCOMPARE(edit.at(0), QVariantList({"Label_Check", true}));
        QCOMPARE(edit.at(1), QVariantList({"Bottle_Cap", false}));
        QCOMPARE(copy.size(), 1);
        QCOMPARE(copy.at(0).at(0).toString(), QStringLiteral("Label_Check"));
        QCOMPARE(exportSpy.size(), 1);
        QCOMPARE(switchSpy.size(), 1);
        QCOMPARE(switchSpy.at(0).at(0).toString(), QStringLiteral("Label_Check"));
    }

    void deleteAsksAndReachesTheCamera()
    {
        SchemeListWidget list(-1, 0);
        list.show();
        QVERIFY(fill(&list));
        // The QPointer turns null when the card is destroyed, which the end of the test waits for
        // after the confirmed delete.
        QPointer<SchemeExhibitWidget> card = list.GetSchemeCard("Label_Check");

        // Cancelled: nothing happens.
        TVNCustomTest::PushMessageAnswer(0);
        QTest::mouseClick(button(card, "delete"), Qt::LeftButton);
        // The box was shown even though it was cancelled: the log holds exactly one ask with the
        // fixed question text.
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().at(0).kind, QStringLiteral("ask"));
        QCOMPARE(TVNCustomTest::Messages().at(0).text, QStringLiteral("Delete the project?"));
        QVERIFY(SchemeSimFixture::CameraSchemes(1).contains("Label_Check"));
        QVERIFY(list.GetSchemeCard("Label_Check") != nullptr);

        // Confirmed: gone from the camera and from the grid.
        TVNCustomTest::PushMessageAnswer(1);
        QTest::mouseClick(button(card, "delete"), Qt::LeftButton);
        QVERIFY(QXK_WAIT_FOR(list.GetSchemeCard("Label_Check") == nullptr, "the deleted project's card gone", 20000));
        QVERIFY(!SchemeSimFixture::CameraSchemes(1).contains("Label_Check"));
        // Three schemes on a fresh camera, minus the deleted one.
        QCOMPARE(list.count(), 2);
        // The card is freed after its removal from the grid, so QTRY_VERIFY keeps processing
        // events until the QPointer clears.
        QTRY_VERIFY(card.isNull());
    }

    // The list is cleared while the question is up (the manager does so when the camera is lost):
    // the answer touches nothing of the freed card and deletes nothing.
    void cardGoneWhileDeleteAsks()
    {
        SchemeListWidget list(-1, 0);
        list.show();
        QVERIFY(fill(&list));
        QPointer<SchemeExhibitWidget> card = list.GetSchemeCard("Label_Check");
        QVERIFY(card);
        bool asked = false;
        // The responder runs while the question box is up, inside the click, so clearing the list
        // there and waiting until the card is freed puts the card's end under an open question.
        TVNCustomTest::PushMessageResponder([&](TVNCustomMainWindow*) {
            asked = true;
            list.ClearSchemeList();
            QXK_WAIT_FOR(card.isNull(), "the card freed with the list", 10000);
            // Returns the confirm answer; the camera check below shows that the delete was still
            // not sent for the freed card.
            return 1;
        });
        QTest::mouseClick(button(card, "delete"), Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(card.isNull());
        QVERIFY(SchemeSimFixture::CameraSchemes(1).contains("Label_Check"));
    }

    void failedDeleteKeepsTheCard_data()
    {
        QTest::addColumn<bool>("cameraGone");
        // Two ways for a confirmed delete to fail: asking to delete the loaded Bottle_Cap, or
        // deleting Label_Check after every camera was logged out.
        QTest::newRow("camera refuses (loaded scheme)") << false;
        QTest::newRow("camera logged out") << true;
    }
    void failedDeleteKeepsTheCard()
    {
        QFETCH(bool, cameraGone);
        SchemeListWidget list(-1, 0);
        list.show();
        QVERIFY(fill(&list));
        // UpdatePermissions turns Delete off on the current card, as refreshFillsTheGrid showed.
        list.UpdatePermissions();
        const QString name = cameraGone ? QStringLiteral("Label_Check") : QStringLiteral("Bottle_Cap");
        SchemeExhibitWidget* card = list.GetSchemeCard(name);
        // The loaded scheme's card offers no Delete; pressed all the same, the camera decides.
        QCOMPARE(button(card, "delete")->isEnabled(), cameraGone);
        if (cameraGone)
            SchemeSimFixture::LogoutAll();

        TVNCustomTest::PushMessageAnswer(1);
        // A disabled button ignores clicks, so for the loaded scheme the slot is called directly
        // to get the request to the camera.
        if (cameraGone)
            QTest::mouseClick(button(card, "delete"), Qt::LeftButton);
        else
            card->OnBtnDeleteClicked();
        // Messages holds the question first and then the error, so waiting for two entries waits
        // for the failure report.
        QVERIFY(QXK_WAIT_FOR(TVNCustomTest::Messages().size() == 2, "the failure said", 20000));
        QCOMPARE(TVNCustomTest::Messages().at(1).kind, QStringLiteral("error"));
        QCOMPARE(TVNCustomTest::Messages().at(1).text, QStringLiteral("Deleting project failed."));
        // Only the refusal for the loaded scheme carries the camera's detail text.
        if (!cameraGone)
            QCOMPARE(TVNCustomTest::Messages().at(1).detail, QStringLiteral("The loaded project cannot be deleted."));
        QCoreApplication::processEvents();
        // The same card pointer is still under its name and the count is still three, so the
        // failed delete removed nothing.
        QCOMPARE(list.GetSchemeCard(name), card);
        QCOMPARE(list.count(), 3);
    }

    void clearing()
    {
        SchemeListWidget list(-1, 0);
        QVERIFY(fill(&list));
        // An unknown name is ignored and all three cards stay.
        list.DeleteScheme("no such scheme");
        QCOMPARE(list.count(), 3);
        list.ClearSchemeList();
        QCOMPARE(list.count(), 0);
        QVERIFY(list.GetSchemeNameList().isEmpty());
        // A refresh after clearing fills the grid again from empty, so the cleared list is still
        // usable.
        QVERIFY(fill(&list));
        QCOMPARE(list.count(), 3);
        // ClearAllScheme also empties both the grid and the name list, checked here from a full
        // list.
        list.ClearAllScheme();
        QCOMPARE(list.count(), 0);
        QVERIFY(list.GetSchemeNameList().isEmpty());
    }
};

QTEST_MAIN(tst_SchemeListWidget)
#include "tst_SchemeListWidget.moc"
