#include <QtTest>

#include <QStackedWidget>

#include "RunInfoWidget.h"
#include "SchemeExhibitWidget.h"
#include "SchemeListWidget.h"
#include "SchemeRunWidget.h"
#include "TVNCustomLabel.h"
#include "YdCentralWindow.h"
#include "YdUtilInteface.h"

#include "helpers/ClientTestMain.h"
#include "helpers/ProgressAnswer.h"
#include "helpers/SchemeEditing.h"

using namespace SchemeEditing;

// Saving and saving as the current scheme from the edit page's title bar against a simulated
// camera, with the asynchronous operation worker and the progress dialog.
class tst_SchemeSave : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void init() { Open(); }
    void cleanup() { Close(); }

    void saveUnderTheShownName()
    {
        YdUtilInteface::SetCurrentSchemeModified(true);
        ProgressAnswer::Push();
        QTest::mouseClick(Button("SaveScheme"), Qt::LeftButton);
        QCOMPARE(CountCalls("SaveScheme"), 1);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"YdProgressWidget"});
        QCOMPARE(m_window->CurrentSchemeName(), QString("Bottle_Cap"));
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // An untitled scheme is named first; a cancelled naming dialog saves nothing and is no success.
    void saveUntitled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("named") << "Fresh_1" << true;
        QTest::newRow("cancelled") << QString() << false;
    }
    void saveUntitled()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        // a new scheme on the camera, shown on the edit page
        QVERIFY(m_camera->CreateScheme());
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), QString("Untitled"), 10000);
        m_window->TurnToSchemeEditWidget(true);
        QCOMPARE(m_window->SchemeNameEdit()->GetText(), QString("Untitled"));
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        AnswerNameDialog(name);
        if (saved)
            ProgressAnswer::Push();
        // asked over the bus as the confirm-save dialogs do: only a real save answers "saved"
        BusRecorder bus;
        bool updateList = true;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_SAVE_SCHEME, &updateList);
        QCOMPARE(bus.ids.contains(YD_MSG_SCHEME_SAVED), saved);
        QCOMPARE(CountCalls("SaveScheme"), saved ? 1 : 0);
        QCOMPARE(CameraSchemes(m_camera).contains(name), saved);
        if (saved)
            QCOMPARE(m_window->SchemeNameEdit()->GetText(), name);
    }

    // In Chinese a new scheme reads "未命名" wherever it is shown and follows a language switch;
    // for the camera it stays "Untitled": Save still asks for a name, and the shown name is
    // refused as a name like "Untitled" is.
    void untitledInTheClientsLanguage()
    {
        const QString chinese = QString::fromUtf8("未命名");
        const QString refused = QString::fromUtf8("方案名称不能为“未命名”（Untitled）");
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        // Project > Create, as a person does
        InSchemeManager(m_window, [](SchemeManagerWidget* manager) {
            ProgressAnswer::Push();
            QTest::mouseClick(manager->CreateButton(), Qt::LeftButton);
        });
        QTRY_COMPARE_WITH_TIMEOUT(m_camera->GetCurrentSchemeName(), QString("Untitled"), 10000);
        YdLabelEdit* title = m_window->SchemeNameEdit();
        QTRY_COMPARE_WITH_TIMEOUT(title->GetText(), chinese, 10000);
        QCOMPARE(title->Label()->text(), chinese);
        QCOMPARE(m_window->CurrentSchemeName(), QString("Untitled"));
        QVERIFY(!Button("SaveSchemeAs")->isEnabled());

        QTest::mouseClick(Button("ExitEdit"), Qt::LeftButton);
        RunInfoWidget* runInfo = m_window->CentralWindow()->RunPage()->RunInfo();
        QTRY_COMPARE_WITH_TIMEOUT(runInfo->SchemeNameText(), chinese, 10000);
        QString card;
        const auto readCard = [&card](SchemeManagerWidget* manager) {
            SchemeListWidget* list = manager->SchemeList();
            if (!QTest::qWaitFor([list] { return list->GetSchemeCard("Untitled") != nullptr; }, 10000))
                QTest::qFail("the scheme card did not appear", __FILE__, __LINE__);
            if (SchemeExhibitWidget* shown = list->GetSchemeCard("Untitled"))
                card = shown->findChild<TVNCustomLabel*>("name")->text();
        };
        InSchemeManager(m_window, readCard);
        QCOMPARE(card, chinese);

        // live, both ways
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, false));
        QTRY_COMPARE(runInfo->SchemeNameText(), QString("Untitled"));
        QCOMPARE(title->GetText(), QString("Untitled"));
        InSchemeManager(m_window, readCard);
        QCOMPARE(card, QString("Untitled"));
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, true));
        QTRY_COMPARE(runInfo->SchemeNameText(), chinese);
        QCOMPARE(title->GetText(), chinese);

        // Save names it first: the dialog offers the shown name and refuses it unchanged
        m_window->TurnToSchemeEditWidget(false);
        QCOMPARE(title->GetText(), chinese);
        YdSimWorld::Instance().ClearCallLog(QStringLiteral("SIM0000001"));
        TVNCustomTest::ClearMessages();
        QString offered;
        TVNCustomTest::PushExecAnswer([&offered](TVNCustomMainWindow* window) {
            auto* dialog = qobject_cast<SchemeNameDialog*>(window);
            if (dialog == nullptr)
                return 0;
            offered = dialog->GetSchemeName();
            dialog->cOnOKClicked();
            dialog->GetNameEdit()->clear();
            QTest::keyClicks(dialog->GetNameEdit(), "Fresh_1");
            dialog->cOnOKClicked();
            return 1;
        });
        ProgressAnswer::Push();
        QTest::mouseClick(Button("SaveScheme"), Qt::LeftButton);
        QCOMPARE(offered, chinese);
        QCOMPARE(TVNCustomTest::Messages().value(0).text, refused);
        QCOMPARE(CountCalls("SaveScheme"), 1);
        QVERIFY(CallArguments().contains("SaveScheme(Fresh_1)"));
        QCOMPARE(m_camera->GetCurrentSchemeName(), QString("Fresh_1"));
        QCOMPARE(title->GetText(), QString("Fresh_1"));
        QVERIFY(Button("SaveSchemeAs")->isEnabled());

        // a saved scheme cannot be renamed to the shown name either
        TVNCustomTest::ClearMessages();
        TypeNewName(chinese);
        QCOMPARE(TVNCustomTest::Messages().value(0).text, refused);
        QCOMPARE(CountCalls("RenameScheme"), 0);
        QCOMPARE(title->GetText(), QString("Fresh_1"));
        // the shown name never reached the camera
        QVERIFY2(CallArguments().filter(chinese).isEmpty(), qPrintable(CallArguments().join('\n')));
    }

    void saveWithoutCameraIsNoSuccess()
    {
        YdUtilInteface::SetCurrentCameraIndex(-1);
        QVERIFY(!m_window->SaveScheme(true));
        YdUtilInteface::SetCurrentCameraIndex(1);
    }

    void saveFailureKeepsTheSchemeModified()
    {
        YdUtilInteface::SetCurrentSchemeModified(true);
        YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SaveScheme"), 0x80000001u,
                                        QStringLiteral("disk full"));
        // The camera refuses the save under its progress dialog.
        ProgressAnswer::Push();
        QVERIFY(!m_window->SaveSchemeFromEditor(true));
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text, QString("Saving project failed."));
        QVERIFY(m_camera->IsSchemeModified());
    }


    void saveAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("new name") << "Bottle_Cap_2" << "Saved.";
        QTest::newRow("cancelled") << QString() << QString();
    }
    void saveAs()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        AnswerNameDialog(name);
        if (!name.isEmpty())
            ProgressAnswer::Push();
        QTest::mouseClick(Button("SaveSchemeAs"), Qt::LeftButton);
        QCOMPARE(CountCalls("SaveSchemeAs"), name.isEmpty() ? 0 : 1);
        if (name.isEmpty()) {
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            return;
        }
        QVERIFY(CameraSchemes(m_camera).contains(name));
        QCOMPARE(m_window->CurrentSchemeName(), m_camera->GetCurrentSchemeName());
        QCOMPARE(TVNCustomTest::Messages().last().text, message);
    }
};

QXK_CLIENT_TEST_MAIN(tst_SchemeSave)
#include "tst_schemesave.moc"
