#include <QtTest>

#include "TestWait.h"
#include "helpers/RunPageTools.h"

using namespace RunPageTools;

// The run page's tool cards in the main window against a simulated camera: the scheme's tools as
// read-only cards, a run's results on them, the statistics button swapping them for the run-view
// cards and back, and the page laid out whole at the common desktop sizes.
// QXK_SCREENSHOT_DIR=<folder> keeps a picture of each size.
class tst_RunPageTools : public Fixture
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

    void showsTheSchemeTools()
    {
        Open(QSize(1366, 768));
        ToolItemListWidget* cards = Cards();
        QVERIFY(cards->isVisible());
        QVERIFY(!Page()->ToolList()->isVisible());
        QCOMPARE(cards->width(), 466);
        QCOMPARE(cards->dragDropMode(), QAbstractItemView::NoDragDrop);
        const QList<YdToolBox::BaseToolInfo> tools = YdUtilInteface::GetToolBoxInterface()->GetToolList(1);
        QVERIFY(!tools.isEmpty());
        QCOMPARE(cards->count(), tools.size());
        for (int r = 0; r < tools.size(); ++r) {
            QVERIFY(cards->CardAt(r) != nullptr);
            QCOMPARE(cards->CardAt(r)->GetToolID(), tools.at(r).nToolID);
            QVERIFY(cards->CardAt(r)->IsRunPage());
        }
    }

    // Run Once puts the frame's results on the cards, and they stay when the project list is
    // refreshed (after the login, a copied project: the cards are built again); Reset of the
    // statistics panel clears them.
    void runResultsReachTheCards()
    {
        Open(QSize(1366, 768));
        QCOMPARE(CardsWithResults(), 0);
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(CardsWithResults() > 0, 20000);
        const int filled = CardsWithResults();
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QVERIFY(StatisticsCard(QStringLiteral("blob")) != nullptr);
        QCOMPARE(StatisticsCard(QStringLiteral("blob"))->JudgeType(), int(ToolExhibitWidget::JUDGE_TYPE_NUMBER));
        m_window->CentralWindow()->RefreshRunPage();
        QCOMPARE(StatisticsCard(QStringLiteral("blob"))->JudgeType(), int(ToolExhibitWidget::JUDGE_TYPE_NUMBER));
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QCOMPARE(CardsWithResults(), filled);
        emit Page()->RunInfo()->SigReset();
        QCOMPARE(CardsWithResults(), 0);
        m_window->CentralWindow()->RefreshRunPage();
        QCOMPARE(CardsWithResults(), 0);
    }

    // Run Once with a camera slower than the call: the run-data export writes that run's own
    // result, once, when its frame came (not the result from before, not nothing).
    void runOnceExportsItsOwnResult()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera != nullptr);
        const QString key = camera->GetDeviceKey();
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(CardsWithResults() > 0, 20000);
        SOLUTION_RESULT before;
        QVERIFY(camera->GetLastSolutionResult(&before));

        QTemporaryDir dir;
        QDataExportProcess process(key, dir.path());
        QVERIFY(process.Init());
        process.SetExportState(2);
        const QString csv = QDir(dir.path()).filePath(key + "/0.csv");
        auto rows = [&csv] {
            QFile f(csv);
            return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
        };
        YdSimWorld::Instance().SetRunLatency(key, 800);
        auto noLatency = qScopeGuard([&key] { YdSimWorld::Instance().SetRunLatency(key, 0); });
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        SOLUTION_RESULT last;
        QTRY_VERIFY_WITH_TIMEOUT(camera->GetLastSolutionResult(&last) && last.nTotalNum == before.nTotalNum + 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 3, 10000);   // header, the line, the empty rest
        QCOMPARE(rows().value(1), QDataExportProcess::DataLine(last).trimmed());
        QTest::qWait(300);
        QCOMPARE(rows().size(), 3);
    }

    // During a continuous run the cards, the picture with its badge and the panel show one
    // frame's result at every moment: checked whenever a picture is shown and whenever the cards
    // have taken a result, over more than a hundred shown frames.
    void cardsShowTheFrameOnScreen()
    {
        Open(QSize(1366, 768));
        YdSimWorld::Instance().SetFrameRate(QStringLiteral("SIM0000001"), 30);
        int pictures = 0;
        QStringList faults;
        auto check = [this, &faults] {
            if (m_window->CentralWindow()->RenderWidget()->CurrentResult().strSchemeName.isEmpty())
                return;   // no frame on screen yet
            const QString fault = Disagreement();
            if (!fault.isEmpty() && faults.size() < 5)
                faults << fault;
        };
        const QMetaObject::Connection shown = connect(Page(), &SchemeRunWidget::SigImageUpdated, this, [&] {
            ++pictures;
            check();
        });
        // after the cards took a result, before anything else comes
        const QMetaObject::Connection taken =
            connect(Page(), &SchemeRunWidget::SigNotifySchemeResult, this, check, Qt::QueuedConnection);
        const auto unhook = qScopeGuard([&] {
            disconnect(shown);
            disconnect(taken);
        });
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(pictures >= 120 || !faults.isEmpty(),
                                  qPrintable(QStringLiteral("120 pictures shown, %1 were").arg(pictures)), 120000);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void statisticsSwapTheCards()
    {
        Open(QSize(1366, 768));
        QWidget* cards = Cards();
        QWidget* statistics = Page()->ToolList();
        for (bool shown : {true, false}) {
            QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
            QCOMPARE(statistics->isVisible(), shown);
            QCOMPARE(cards->isVisible(), !shown);
            QCOMPARE(Page()->PlotButton()->toolTip(), shown ? QStringLiteral("Hide Statistics") : QStringLiteral("Show Statistics"));
        }
        // A run seen in the run-view cards goes on in the tool cards when they are shown again.
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        // Asked of whichever card stands first: the run-view list may rebuild its cards.
        auto shown = [this] {
            ToolExhibitBaseWidget* first = Page()->ToolList()->CardAt(0);
            return first != nullptr && first->LastResult().nModuleID == first->GetToolID();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 20000);
        // the image view reports its paints: pictures reach it as fast as it paints them
        QTRY_VERIFY_WITH_TIMEOUT(Page()->IsPaintPaced(), 20000);
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QVERIFY(cards->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(CardsWithResults() > 0, 20000);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
    }

    // A tool editor's histogram window goes with the editor: closed with it, and nothing of the
    // editor's parameter is touched when it is hidden later (a camera that drops off and comes
    // back, logged in again).
    void histogramWindowClosesWithItsEditor_data()
    {
        QTest::addColumn<bool>("cameraDrops");
        QTest::newRow("editor closed") << false;
        QTest::newRow("camera dropped with the editor open") << true;
    }
    void histogramWindowClosesWithItsEditor()
    {
        QFETCH(bool, cameraDrops);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const int tool = camera->FindModuleByType("intensitymeasure");
        const QByteArray feature = QStringLiteral("M%1.IntensitymeasureHist").arg(tool).toUtf8();
        QVERIFY(camera->SetStringValue(feature.constData(),
                                       QStringLiteral("{\"kind\":2,\"key\":40,\"width\":80,\"thr\":10,\"first\":true}")));
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        ToolExhibitWidget* card = StatisticsCard(QStringLiteral("intensitymeasure"));
        QVERIFY(card != nullptr);
        QTest::mousePress(card->SettingsButton(), Qt::LeftButton);
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        QWidget* row = editor->findChild<QWidget*>(QStringLiteral("row_IntensitymeasureHist"));
        QVERIFY(row != nullptr);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("btnShowHist")), Qt::LeftButton);
        YdInterTitleHisrogramWidget* window = Histograms()->Window(1);
        QVERIFY(window->isVisible());
        QVERIFY(window->Graphic()->Node() != nullptr);

        if (cameraDrops) {
            QSignalSpy loggedOut(m_window, &VextraClient::SigLogoutSuc);
            YdSimWorld::Instance().Disconnect(QStringLiteral("SIM0000001"));
            QTRY_COMPARE_WITH_TIMEOUT(loggedOut.count(), 1, 20000);
        } else {
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(OpenToolEditor() == nullptr, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        QVERIFY(window->Graphic()->Node() == nullptr);

        // The next login of the camera finds nothing of the old editor to close or write back.
        if (cameraDrops) {
            YdSimWorld::Instance().Reconnect(QStringLiteral("SIM0000001"));
            QVERIFY(SimCameras::Login(1, "Admin"));
            m_window->OnSigLogin(1);
            QCOMPARE(YdUtilInteface::GetCurrentCameraIndex(), 1);
        }
        YdListenManager::Instance()->Broadcast(YD_MSG_CURRENT_CAMERA_CHANGING);
        QVERIFY(!window->isVisible());
        QVERIFY(!Histograms()->Window(0)->isVisible());
    }

    // The run-view cards inside a branch take the frames' results also while the statistics
    // view is hidden: shown after the run, they hold the sub-tools' values and statistics.
    void branchCardsFilledWhileStatisticsHidden()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        // A string condition on an empty compare string holds on every frame.
        QVERIFY(camera->SetCurrentModule(camera->FindModuleByType("ifmodule")));
        QVERIFY(camera->SetIntValue("IfmoduleIfJudgeIntOrString", 1));
        QVERIFY(!Page()->ToolList()->isVisible());
        // frames shown on the page (their results go to the cards first)
        QSignalSpy shown(Page(), &SchemeRunWidget::SigImageUpdated);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        auto total = [camera] {
            DEVICE_RUNTIME_INFO info;
            std::memset(&info, 0, sizeof(info));
            return camera->GetRuntimeInfo(&info) ? info.nTotalNum : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(total() >= 3, 20000);
        // On a busy machine the camera counts frames well before one is decoded and shown; the
        // stop drops what is still decoding, so the page must have shown a frame first.
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 1, 20000);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QCoreApplication::processEvents();
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        ToolExhibitBranchWidget* branch = StatisticsBranch();
        QVERIFY(branch != nullptr);
        QCOMPARE(branch->SubCards().size(), 2);
        // results counted by the camera may still be on their way to the page on a busy machine
        for (ToolExhibitWidget* sub : branch->SubCards()) {
            QTRY_VERIFY2_WITH_TIMEOUT(sub->JudgeType() != ToolExhibitWidget::JUDGE_TYPE_NONE,
                                      qPrintable(sub->GetToolType()), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!sub->ResultText().isEmpty() && sub->ResultText() != QLatin1String("--"), 10000);
            QVERIFY(sub->Histogram()->isVisible() || sub->PlotPanel()->isVisible());
        }
    }

    // The sub-tools' cards inside a branch show their value and verdict inside what the branch
    // shows of them when the branch's condition holds, and "--" when it did not run them.
    void branchSubCardsShowTheirResults_data()
    {
        QTest::addColumn<QString>("compare");
        QTest::addColumn<bool>("runs");
        QTest::newRow("condition holds") << QString() << true;
        QTest::newRow("condition fails") << QStringLiteral("never received") << false;
    }
    void branchSubCardsShowTheirResults()
    {
        QFETCH(QString, compare);
        QFETCH(bool, runs);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        // a condition on the received text: it holds exactly when the compare text is empty
        QVERIFY(camera->SetCurrentModule(camera->FindModuleByType("ifmodule")));
        QVERIFY(camera->SetIntValue("IfmoduleIfJudgeIntOrString", 1));
        QVERIFY(camera->SetStringValue("IfmoduleIfJudgeCompareString", compare));
        // asked of whichever card stands there: the list may build its cards again
        auto shown = [this] {
            ToolBranchItemWidget* b = Cards()->findChild<ToolBranchItemWidget*>();
            return b != nullptr && b->GetRunResult().nModuleID == b->GetToolID() ? b : nullptr;
        };
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shown() != nullptr, 20000);
        ToolBranchItemWidget* branch = shown();
        QCOMPARE(branch->SubToolCount(), 2);
        Cards()->scrollToItem(Cards()->item(Cards()->count() - 1));
        QWidget* shownArea = branch->Tree()->viewport();
        for (int r = 0; r < branch->SubToolCount(); ++r) {
            ToolItemWidget* sub = branch->SubCard(r);
            QVERIFY(sub != nullptr);
            sub->grab();   // painted as on screen: where the value goes
            if (!runs) {
                QCOMPARE(sub->GetValueText(), QStringLiteral("--"));
                continue;
            }
            QVERIFY2(!sub->GetValueText().isEmpty() && sub->GetValueText() != QLatin1String("--"),
                     qPrintable(sub->GetToolType()));
            QCOMPARE(sub->GetRunResult().nModuleID, sub->GetToolID());
            const QRect value(sub->mapTo(shownArea, sub->GetValueRect().topLeft()), sub->GetValueRect().size());
            QVERIFY2(!value.isEmpty() && shownArea->rect().contains(value),
                     qPrintable(QStringLiteral("%1: value at %2,%3 %4x%5 outside %6 wide")
                                    .arg(sub->GetToolType()).arg(value.x()).arg(value.y()).arg(value.width())
                                    .arg(value.height()).arg(shownArea->width())));
        }
        // the statistics view's cards inside the branch say the same
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        ToolExhibitBranchWidget* statistics = StatisticsBranch();
        QVERIFY(statistics != nullptr);
        QCOMPARE(statistics->SubCards().size(), 2);
        for (ToolExhibitWidget* sub : statistics->SubCards()) {
            QTRY_VERIFY2(sub->ResultLabel()->isVisible(), qPrintable(sub->GetToolType()));
            if (runs)
                QVERIFY2(!sub->ResultLabel()->text().isEmpty() && sub->ResultLabel()->text() != QLatin1String("--"),
                         qPrintable(sub->GetToolType()));
            else
                QCOMPARE(sub->ResultLabel()->text(), QStringLiteral("--"));
        }
    }

    // The cards fill the column below the buttons without leaving the page, none cut sideways.
    void laidOutWhole_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void laidOutWhole()
    {
        QFETCH(QSize, desktop);
        Open(desktop);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(CardsWithResults() > 0, 20000);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        QCOMPARE(YdUtilInteface::GetRunMode(), int(RUN_MODE_STOP));
        QCoreApplication::processEvents();
        ToolItemListWidget* cards = Cards();
        const QRect inPage(cards->mapTo(Page(), QPoint(0, 0)), cards->size());
        QVERIFY2(Page()->rect().contains(inPage), qPrintable(QStringLiteral("cards at %1,%2 %3x%4")
                                                                 .arg(inPage.x()).arg(inPage.y())
                                                                 .arg(inPage.width()).arg(inPage.height())));
        QVERIFY(cards->height() >= 150);
        QVERIFY(inPage.top() > Page()->RunButton()->mapTo(Page(), QPoint(0, Page()->RunButton()->height())).y());
        for (int r = 0; r < cards->count(); ++r) {
            ToolBasicItem* card = cards->CardAt(r);
            QVERIFY(card->width() <= cards->viewport()->width());
            QVERIFY(card->x() >= 0);
        }
        const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(m_window->grab().save(QStringLiteral("%1/runpage-%2x%3.png").arg(folder).arg(desktop.width()).arg(desktop.height())));
    }

    // A switch by the camera's inputs shows the new project's cards while "Scheme Switch
    // Success." is up: none of the old project's cards (a branch's tool with its value) shows
    // among them while they wait for their deletion.
    void oldCardsGoneWhileTheSwitchIsSaid()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera->SetSwitchConfig(
            R"({"data":[{"Name":"Bottle_Cap","SwitchLineCfg":"*01"},{"Name":"Count_Parts","SwitchLineCfg":"*10"}]})"));
        QVERIFY(Cards()->findChild<ToolBranchItemWidget*>() != nullptr);   // Bottle_Cap's branch
        QString shownWithTheNotice;
        bool noticed = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* notice) {
            noticed = notice->inherits("TVNCustomSaveDoneHintDlg");
            // the cards of the list as it stands now, and what is visible of any card under it
            QSet<const QWidget*> listed;
            for (int r = 0; r < Cards()->count(); ++r)
                if (ToolBasicItem* card = Cards()->CardAt(r)) {
                    listed.insert(card);
                    if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card))
                        for (int c = 0; c < branch->SubToolCount(); ++c)
                            listed.insert(branch->SubCard(c));
                }
            QStringList shown;
            for (ToolBasicItem* card : Cards()->findChildren<ToolBasicItem*>())
                if (card->isVisible())
                    shown.append(QStringLiteral("%1%2").arg(card->DisplayName()).arg(listed.contains(card) ? "" : " (old)"));
            shownWithTheNotice = shown.join(QStringLiteral(", "));
            return 0;
        });
        YdSimWorld::Instance().SetInputLevels(QStringLiteral("SIM0000001"), 0x2);
        QVERIFY(QXK_WAIT_FOR(noticed && m_window->CurrentSchemeName() == QLatin1String("Count_Parts"),
                             "the camera's switch to Count_Parts said", 30000));
        QVERIFY2(!shownWithTheNotice.isEmpty(), "the new project's cards shown");
        QVERIFY2(!shownWithTheNotice.contains(QLatin1String("(old)")), qPrintable(shownWithTheNotice));
    }
};

QTEST_MAIN(tst_RunPageTools)
#include "tst_runpagetools.moc"
