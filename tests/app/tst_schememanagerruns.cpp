// The scheme manager of the main window against a simulated camera, as a person uses it from the
// run page: "Save and Copy" of the loaded scheme with unsaved changes saves it under its own name
// without asking for one and leaves the camera stopped; a switch starts grabbing as switching
// does, and the run page says why the camera runs.
// QXK_SCREENSHOT_DIR=<folder> keeps pictures of the run page after a switch, per size and language.

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cstring>
#include <functional>

#include "IYdDeviceControl.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListRefreshThread.h"
#include "SchemeListWidget.h"
#include "SchemeManagerWidget.h"
#include "SchemeNameDialog.h"
#include "SchemeRunWidget.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "RunInfoWidget.h"
#include "YfRenderWidget.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "helpers/MainWindowSim.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SchemeEditing.h"
#include "helpers/SimCameras.h"
#include "TestWait.h"

namespace {

const char kSerial[] = "SIM0000001";

using SchemeEditing::CameraSchemes;

QStringList Calls(const QString& operation)
{
    QStringList arguments;
    for (const auto& call : YdSimWorld::Instance().CallLog(QString::fromLatin1(kSerial)))
        if (call.operation == operation)
            arguments.append(call.arguments);
    return arguments;
}

int CameraStatus(IYdDeviceControl* camera)
{
    DEVICE_RUNTIME_INFO info;
    std::memset(&info, 0, sizeof(info));
    return camera->GetRuntimeInfo(&info) ? info.nStatus : -1;
}

// The confirm-save dialog: one of its buttons (0 cancel, 1 go on without saving, 2 save first).
void AnswerConfirm(int button)
{
    TVNCustomTest::PushExecAnswer([button](TVNCustomMainWindow* w) {
        QTest::mouseClick(w->cCustomButtons().at(button), Qt::LeftButton);
        return -1;
    });
}

} // namespace

class tst_SchemeManagerRuns : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    IYdDeviceControl* m_camera = nullptr;

    SchemeRunWidget* Page() const { return m_window->CentralWindow()->RunPage(); }

    // Presses Project in the title bar and runs `inside` while the scheme manager shows the
    // camera's schemes.
    bool InManager(const std::function<void(SchemeManagerWidget*)>& inside)
    {
        bool ran = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            auto* manager = qobject_cast<SchemeManagerWidget*>(w);
            if (manager == nullptr) {
                QTest::qFail(qPrintable(QStringLiteral("Project opened %1, not the scheme manager")
                                            .arg(QLatin1String(w->metaObject()->className()))),
                             __FILE__, __LINE__);
                return 0;
            }
            if (!QXK_WAIT_FOR(manager->GetSchemeNameList() == QStringList({"Bottle_Cap", "Count_Parts", "Label_Check"})
                                  && !manager->RefreshThread()->IsBusy(),
                              "the scheme manager to list the camera's three schemes", 15000))
                return 0;
            inside(manager);
            ran = true;
            return 0;
        });
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnProject), Qt::LeftButton);
        return ran;
    }
    static TVNCustomPushButton* CardButton(SchemeManagerWidget* manager, const QString& scheme, const char* name)
    {
        SchemeExhibitWidget* card = manager->SchemeList()->GetSchemeCard(scheme);
        return card != nullptr ? card->findChild<TVNCustomPushButton*>(QLatin1String(name)) : nullptr;
    }
    void Open(const QSize& desktop)
    {
        const QRect screen(QPoint(0, 0), desktop);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", screen);
        QVERIFY(m_window != nullptr);
        m_camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(m_camera != nullptr);
        TVNCustomTest::Reset();
        YdSimWorld::Instance().ClearCallLog(QString::fromLatin1(kSerial));
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        TVNCustomTest::UseFixedFont();
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
    }
    void cleanup()
    {
        if (m_window != nullptr)
            MainWindowSim::SwitchLanguage(m_window, false);
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        SysPort::Test::SetScreen(QRect(), QRect());
    }

    // Saved under the loaded scheme's own name, no name asked and no error; copied; and the
    // camera, stopped before, is stopped after.
    void saveAndCopyTheLoadedScheme()
    {
        Open(QSize(1366, 768));
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QVERIFY(m_camera->SetSchemeModified(true));
        const bool ran = InManager([this](SchemeManagerWidget* manager) {
            AnswerConfirm(2);
            ProgressAnswer::Push();
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                auto* copy = qobject_cast<SchemeNameDialog*>(w);
                if (copy == nullptr)
                    return 0;
                copy->cOnOKClicked(); // the proposed "Bottle_Cap_Copy"
                return -1;
            });
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, QStringLiteral("Bottle_Cap"), "copy"), Qt::LeftButton);
        });
        QVERIFY(ran);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList({"SchemeManagerWidget", "ConfirmSaveSchemeDlg", "YdProgressWidget",
                                                        "SchemeCopyWidget", "YdProgressWidget"}));
        QStringList texts;
        for (const TVNCustomTest::MessageRecord& m : TVNCustomTest::Messages())
            texts << m.text;
        QCOMPARE(texts, QStringList());
        QCOMPARE(Calls("SaveScheme").size(), 1);
        QVERIFY2(Calls("SaveScheme").first().startsWith(QLatin1String("Bottle_Cap")), qPrintable(Calls("SaveScheme").first()));
        QVERIFY(!m_camera->IsSchemeModified());
        QVERIFY(CameraSchemes(m_camera).contains(QStringLiteral("Bottle_Cap_Copy")));
        QCOMPARE(m_window->CurrentSchemeName(), QStringLiteral("Bottle_Cap"));

        // Nothing started a run: no start call reached the camera, and the page shows Run.
        QCOMPARE(Calls("StartRun"), QStringList());
        QCOMPARE(CameraStatus(m_camera), 0);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QCOMPARE(Page()->RunButton()->text(), QStringLiteral("Run"));
        QCOMPARE(Page()->RunReasonLabel()->text(), QString());
    }

    // A copy never claims its source's IO switch pattern (one pattern, one scheme): the copy's
    // card reads Auto-Switch Off and the camera's switch table still gives the pattern to the
    // source. A copy of any project stops the run page and starts its counts and its picture
    // again, as creating one does.
    void copyOfASchemeWithAnIoPattern_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("the loaded scheme") << "Bottle_Cap" << "*01";
        QTest::newRow("another scheme") << "Count_Parts" << "*10";
    }
    void copyOfASchemeWithAnIoPattern()
    {
        QFETCH(QString, source);
        QFETCH(QString, pattern);
        Open(QSize(1366, 768));
        const bool loaded = source == m_camera->GetCurrentSchemeName();
        if (!loaded) {
            // IO Settings > Project Switch gives the pattern to the source
            QVERIFY(m_camera->SetSwitchConfig(QStringLiteral("{\"data\":[{\"Name\":\"Bottle_Cap\",\"SwitchLineCfg\":\"*01\"},"
                                                             "{\"Name\":\"%1\",\"SwitchLineCfg\":\"%2\"}]}")
                                                  .arg(source, pattern)));
        }
        // a frame on the run page, counted
        YfRenderWidget* view = m_window->CentralWindow()->RenderWidget();
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!view->CurrentImage().isNull(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Page()->RunOnceButton()->isEnabled(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Page()->RunInfo()->TotalText() != QStringLiteral("Total: 0"), 15000);
        YdSimWorld::Instance().ClearCallLog(QString::fromLatin1(kSerial));

        const QString copy = source + QStringLiteral("_Copy");
        QString sourceCard, copyCard;
        const bool ran = InManager([&](SchemeManagerWidget* manager) {
            SchemeExhibitWidget* original = manager->SchemeList()->GetSchemeCard(source);
            const QString claimed = QStringLiteral("I/O Trigger: %1").arg(pattern);
            if (!QXK_WAIT_FOR(original->GetSwitchSummary() == claimed, "the source's card to read " + claimed, 5000))
                return;
            sourceCard = original->GetSwitchSummary();
            if (loaded)
                AnswerConfirm(1);   // copy the loaded scheme as saved
            TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
                auto* dialog = qobject_cast<SchemeNameDialog*>(w);
                if (dialog == nullptr)
                    return 0;
                dialog->cOnOKClicked(); // the proposed name
                return -1;
            });
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, source, "copy"), Qt::LeftButton);
            SchemeListWidget* list = manager->SchemeList();
            if (!QXK_WAIT_FOR(list->GetSchemeCard(copy) != nullptr && !manager->RefreshThread()->IsBusy(),
                              "the card of " + copy + " after the refreshes", 15000))
                return;
            copyCard = list->GetSchemeCard(copy)->GetSwitchSummary();
        });
        QVERIFY(ran);
        QVERIFY(CameraSchemes(m_camera).contains(copy));
        QCOMPARE(sourceCard, QStringLiteral("I/O Trigger: %1").arg(pattern));
        QCOMPARE(copyCard, QStringLiteral("Auto-Switch: Off"));
        QJsonObject table;
        QVERIFY(m_camera->GetSwitchConfigJson(&table));
        for (const QJsonValue& row : table.value("data").toArray())
            if (row.toObject().value("SwitchLineCfg").toString() == pattern)
                QCOMPARE(row.toObject().value("Name").toString(), source);
        // the run page stopped and starts again from nothing, whichever project was copied
        QCOMPARE(Calls("ResetRunCounters").size(), 1);
        QCOMPARE(Page()->RunInfo()->TotalText(), QStringLiteral("Total: 0"));
        QVERIFY(view->CurrentImage().isNull());
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
    }

    // A switch starts grabbing, as switching a project does; the page shows Stop and says that
    // the switch started the run. Stop ends the run and the note.
    void switchStartsGrabbingAndSaysSo_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("language");
        QTest::newRow("1366x768 English") << QSize(1366, 768) << "en";
        QTest::newRow("1280x720 English") << QSize(1280, 720) << "en";
        QTest::newRow("1366x768 Chinese") << QSize(1366, 768) << "zh";
        QTest::newRow("1280x720 Chinese") << QSize(1280, 720) << "zh";
    }
    void switchStartsGrabbingAndSaysSo()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        Open(desktop);
        // as the More menu switches it
        QVERIFY(language == QLatin1String("zh") ? MainWindowSim::SwitchLanguage(m_window, true) : MainWindowSim::SwitchLanguage(m_window, false));
        const bool ran = InManager([](SchemeManagerWidget* manager) {
            AnswerConfirm(1);
            ProgressAnswer::Push();
            QTest::mouseClick(CardButton(manager, QStringLiteral("Label_Check"), "switch"), Qt::LeftButton);
        });
        QVERIFY(ran);
        QCOMPARE(m_camera->GetCurrentSchemeName(), QStringLiteral("Label_Check"));
        QCOMPARE(Calls("StartRun"), QStringList{"false"});
        QTRY_COMPARE_WITH_TIMEOUT(CameraStatus(m_camera), 3, 10000);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_CONTINUOUS));
        QCOMPARE(Page()->RunButton()->text(), SchemeRunWidget::tr("Stop"));
        TVNCustomLabel* reason = Page()->RunReasonLabel();
        QCOMPARE(reason->text(), SchemeRunWidget::tr("Started by the project switch; press Stop to end the run."));
        QVERIFY(reason->isVisible());
        QVERIFY(reason->fontMetrics().horizontalAdvance(reason->text()) <= reason->width());
        const QRect inPage(reason->mapTo(Page(), QPoint(0, 0)), reason->size());
        QVERIFY(Page()->rect().contains(inPage));
        const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QTest::qWait(300); // a frame or two on the view
            QVERIFY(m_window->grab().save(QStringLiteral("%1/switch-started-%2x%3-%4.png")
                                              .arg(folder).arg(desktop.width()).arg(desktop.height()).arg(language)));
        }

        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QCOMPARE(reason->text(), QString());
    }
};

QTEST_MAIN(tst_SchemeManagerRuns)
#include "tst_schememanagerruns.moc"
