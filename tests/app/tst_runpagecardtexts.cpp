#include <QtTest>

#include "helpers/RunPageTools.h"

using namespace RunPageTools;

// The texts of the run page's tool cards and run-view cards, and of the editing page's Tools step,
// at the common desktop sizes in both languages: names, ranges, values and branch conditions read
// whole, a long branch name elided before its number.
class tst_RunPageCardTexts : public Fixture
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!Start())
            QSKIP("The simulated cameras are not part of this build.");
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    void cleanup() { Close(); }

    // Every text of the tool cards reads whole, nothing cut off at the right: names, OK ranges
    // and values of the plain cards and of a branch's sub-tool cards, the branch's name and
    // condition, on the run page and on the editing page's Tools step.
    void cardTextsReadWhole_data() { SizesAndLanguages(); }
    void cardTextsReadWhole()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        const bool chinese = language != QLatin1String("ENG");
        const auto back = InLanguage(language);
        Open(desktop);
        auto ran = [this] {
            ToolBranchItemWidget* b = Cards()->findChild<ToolBranchItemWidget*>();
            return b != nullptr && b->GetRunResult().nModuleID == b->GetToolID();
        };
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ran(), 20000);
        // the names in the window's language
        ToolItemWidget* plain = Cards()->findChild<ToolItemWidget*>();
        QVERIFY(plain != nullptr);
        QCOMPARE(plain->DisplayName(), chinese ? plain->GetToolInfo().strNameCN : plain->GetToolInfo().strNameEN);
        CheckCardTexts(Cards(), QStringLiteral("run page"));

        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QTRY_COMPARE(wizard->CurrentStep(), 2);
        QTRY_VERIFY(wizard->ToolsPage()->List()->findChild<ToolBranchItemWidget*>() != nullptr);
        CheckCardTexts(wizard->ToolsPage()->List(), QStringLiteral("editing page"));
    }

    // A branch named as long as the camera allows keeps its number: its header on the run page,
    // in the statistics view and on the editing page's Tools step shows the name elided before
    // " 13", the whole name as tool tip.
    void longBranchNameKeepsItsNumber_data() { SizesAndLanguages(); }
    void longBranchNameKeepsItsNumber()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        const auto back = InLanguage(language);
        const QString name(63, QLatin1Char('W'));
        YdSimWorld::Instance().Reset();
        {
            auto cam = YdSimWorld::Instance().CameraBySerial(QStringLiteral("SIM0000001"));
            QVERIFY(cam != nullptr);
            std::lock_guard<std::mutex> lock(cam->mutex);
            YdSimModule* branch = cam->loaded.Module(13);
            QVERIFY(branch != nullptr && branch->type == QLatin1String("ifmodule"));
            branch->customName = name;
        }
        const QString whole = name + QStringLiteral(" 13");
        // the label paints its text as it is, elided before the number
        auto fault = [&whole](TVNCustomLabel* label, const QString& where) {
            if (label == nullptr)
                return where + QStringLiteral(": no branch name");
            const QString shown = label->cDisplayedText();
            if (!shown.endsWith(QStringLiteral("\u2026 13")) || shown != label->text() || label->toolTip() != whole)
                return QStringLiteral("%1: shows \"%2\" (label text \"%3\", tool tip \"%4\")")
                    .arg(where, shown, label->text(), label->toolTip());
            return QString();
        };
        auto header = [](QWidget* list) {
            ToolBranchRootWidget* root = list->findChild<ToolBranchRootWidget*>();
            return root != nullptr ? root->NameLabel() : nullptr;
        };
        const QRect screen(QPoint(0, 0), desktop);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenOnWorld(1, "Admin", screen);
        QVERIFY(m_window != nullptr);
        QString shown;
        QTRY_VERIFY2((shown = fault(header(Cards()), QStringLiteral("run page"))).isEmpty(), qPrintable(shown));
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QTRY_VERIFY2((shown = fault(StatisticsBranch() != nullptr ? StatisticsBranch()->NameLabel() : nullptr,
                                    QStringLiteral("statistics")))
                          .isEmpty(),
                      qPrintable(shown));
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);

        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QTRY_COMPARE(wizard->CurrentStep(), 2);
        QTRY_VERIFY2((shown = fault(header(wizard->ToolsPage()->List()), QStringLiteral("editing page"))).isEmpty(),
                     qPrintable(shown));
    }

    // The values read whole too, the widest of each kind included, on the tool cards and in the
    // statistics view, whose names, ranges and branch conditions read whole as well.
    void valuesAndStatisticsReadWhole_data() { SizesAndLanguages(); }
    void valuesAndStatisticsReadWhole()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        const auto back = InLanguage(language);
        Open(desktop);
        auto ran = [this] {
            ToolBranchItemWidget* b = Cards()->findChild<ToolBranchItemWidget*>();
            return b != nullptr && b->GetRunResult().nModuleID == b->GetToolID();
        };
        // the branch runs its sub-tools: a string condition on an empty compare string holds
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera->SetCurrentModule(camera->FindModuleByType("ifmodule")));
        QVERIFY(camera->SetIntValue("IfmoduleIfJudgeIntOrString", 1));
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(ran(), 20000);
        QVERIFY(StatisticsBranch() != nullptr);
        QCOMPARE(StatisticsBranch()->LastResult().nModuleID, StatisticsBranch()->GetToolID());
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        CheckStatisticsTexts(QStringLiteral("statistics, run once"));

        // the widest values of each kind, on every card that shows a value
        for (ToolExhibitWidget* card : Page()->ToolList()->findChildren<ToolExhibitWidget*>())
            if (card->LastResult().nModuleID == card->GetToolID())
                card->SetRunResult(Widest(card->LastResult()), card->GetToolID());
        CheckStatisticsTexts(QStringLiteral("statistics, widest values"));
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        for (ToolItemWidget* card : Cards()->findChildren<ToolItemWidget*>())
            if (card->GetRunResult().nModuleID == card->GetToolID())
                card->SetRunResult(Widest(card->GetRunResult()));
        QStringList values;
        for (ToolItemWidget* card : Cards()->findChildren<ToolItemWidget*>())
            values << card->GetValueText();
        QVERIFY2(values.contains(QStringLiteral("100.00%")), qPrintable(values.join(QLatin1Char(' '))));
        CheckCardTexts(Cards(), QStringLiteral("run page, widest values"));
    }
};

QTEST_MAIN(tst_RunPageCardTexts)
#include "tst_runpagecardtexts.moc"
