// The run page's tool cards in the main window against a simulated camera: the scheme's tools as
// read-only cards, a run's results on them, the statistics button swapping them for the run-view
// cards and back, and the page laid out whole at the common desktop sizes.
// QXK_SCREENSHOT_DIR=<folder> keeps a picture of each size.

#include <QtTest>

#include <QResource>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstring>

#include "HistDataParamValue.h"
#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "QDataExportProcess.h"
#include "QHistogramGraphic.h"
#include "CStepPushButton.h"
#include "RunInfoWidget.h"
#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomLabel.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "ToolApplicateWidget.h"
#include "ToolBasicItem.h"
#include "ToolBranchItemWidget.h"
#include "ToolBranchRootWidget.h"
#include "ToolDragTree.h"
#include "ToolExhibitBaseWidget.h"
#include "ToolExhibitBranchWidget.h"
#include "ToolExhibitWidget.h"
#include "ToolItemListWidget.h"
#include "ToolItemWidget.h"
#include "ToolListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdEditStepWidget.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdMessageDefine.h"
#include "YdSimCamera.h"
#include "YdSimModule.h"
#include "YdSimWorld.h"
#include "YdUtilDefine.h"
#include "YdHisrogramGrphic.h"
#include "YdInterTitleHisrogramWidget.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "YgInterCustomHistogramGraphic.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

class tst_RunPageTools : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;

    SchemeRunWidget* Page() const { return m_window->CentralWindow()->RunPage(); }
    ToolItemListWidget* Cards() const { return dynamic_cast<ToolItemListWidget*>(Page()->ToolItems()); }
    // Cards that show a result of the last frame.
    int CardsWithResults() const
    {
        int n = 0;
        for (int r = 0; r < Cards()->count(); ++r)
            if (ToolBasicItem* card = Cards()->CardAt(r))
                n += card->GetRunResult().nModuleID == card->GetToolID() ? 1 : 0;
        return n;
    }
    // The run-view card of a tool of that type, inside a branch card or not.
    ToolExhibitWidget* StatisticsCard(const QString& type) const
    {
        for (ToolExhibitWidget* card : Page()->ToolList()->findChildren<ToolExhibitWidget*>())
            if (card->GetToolType() == type)
                return card;
        return nullptr;
    }
    ToolExhibitBranchWidget* StatisticsBranch() const
    {
        return Page()->ToolList()->findChild<ToolExhibitBranchWidget*>();
    }
    static QWidget* OpenToolEditor()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("YdToolEditor") && w->isVisible())
                return w;
        return nullptr;
    }
    YdHisrogramGrphic* Histograms() const { return m_window->CentralWindow()->RenderWidget()->GetHistogram(); }
    // What of the frame on screen (the result the view draws its badge from) the panel and the
    // cards do not show; empty when they all show that frame. A tool's cost and its counts since
    // the reset tell one frame's result from the next.
    QString Disagreement() const
    {
        const SOLUTION_RESULT shown = m_window->CentralWindow()->RenderWidget()->CurrentResult();
        QStringList faults;
        if (Page()->RunInfo()->TotalText() != QStringLiteral("Total: %1").arg(shown.nTotalNum))
            faults << QStringLiteral("panel %1").arg(Page()->RunInfo()->TotalText());
        if (!Page()->RunInfo()->BadgeImage().contains(shown.nResult == 0 ? QLatin1String("bg_ok") : QLatin1String("bg_ng")))
            faults << QStringLiteral("panel badge %1").arg(Page()->RunInfo()->BadgeImage());
        auto same = [&shown](int tool, const MODULE_RESULT& card) {
            for (const MODULE_RESULT& m : shown.vecModuleResults)
                if (m.nModuleID == tool) {
                    if (m.nSingleStatus == 2)   // not run in that frame: the card has no result
                        return card.nModuleID != tool;
                    const MODULE_STATISTICS& a = m.stStatistics;
                    const MODULE_STATISTICS& b = card.stStatistics;
                    return card.nModuleID == tool && card.nModuleResult == m.nModuleResult
                           && card.nToolCost == m.nToolCost && card.nSingleStatus == m.nSingleStatus
                           && a.stExist.nOKNum == b.stExist.nOKNum && a.stExist.nNGNum == b.stExist.nNGNum
                           && a.stNumber.vecCounts == b.stNumber.vecCounts
                           && a.stSimilarity.vecCounts == b.stSimilarity.vecCounts
                           && a.stMeasure.vecCounts == b.stMeasure.vecCounts;
                }
            return card.nModuleID != tool;
        };
        QList<ToolBasicItem*> cards;
        for (int r = 0; r < Cards()->count(); ++r)
            if (ToolBasicItem* card = Cards()->CardAt(r)) {
                cards << card;
                if (auto* branch = qobject_cast<ToolBranchItemWidget*>(card))
                    for (int s = 0; s < branch->SubToolCount(); ++s)
                        cards << branch->SubCard(s);
            }
        for (ToolBasicItem* card : cards)
            if (!same(card->GetToolID(), card->GetRunResult()))
                faults << QStringLiteral("card %1 (%2, cost %3)").arg(card->GetToolID())
                              .arg(card->GetRunResult().nModuleResult).arg(card->GetRunResult().nToolCost);
        for (ToolExhibitWidget* card : Page()->ToolList()->findChildren<ToolExhibitWidget*>())
            if (card->LastResult().nModuleID == card->GetToolID() && !same(card->GetToolID(), card->LastResult()))
                faults << QStringLiteral("statistics card %1").arg(card->GetToolID());
        return faults.isEmpty() ? QString()
                                : QStringLiteral("frame %1 (%2) on screen: %3")
                                      .arg(shown.nTotalNum).arg(shown.nResult == 0 ? "OK" : "NG", faults.join(QStringLiteral(", ")));
    }
    // Drags the upper edge of the card's OK range one count to the right, as a user does.
    static void DragUpperEdge(ToolExhibitWidget* card)
    {
        QHistogramGraphic* plot = card->Histogram();
        const int high = card->IntLimitHigh();
        const int y = plot->height() / 2;
        const QPoint grab(qRound(plot->KeyToX(high)), y), drop(qRound(plot->KeyToX(high + 1)), y);
        QVERIFY(drop.x() - grab.x() > 4);
        QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, grab);
        QMouseEvent move(QEvent::MouseMove, drop, plot->mapToGlobal(drop), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, drop);
    }
    // The count tool's run-view card once a few frames spread its counts (the run stopped).
    ToolExhibitWidget* SpreadCountCard()
    {
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        // Asked of whichever card stands there: the run-view list may rebuild its cards.
        auto spread = [this] {
            ToolExhibitWidget* blob = StatisticsCard(QStringLiteral("blob"));
            return blob != nullptr && blob->Bins().size() >= 3;
        };
        if (!QTest::qWaitFor(spread, 20000)) {
            QTest::qFail("the count tool's card spreads three counts", __FILE__, __LINE__);
            return nullptr;
        }
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
        if (YdUtilInteface::GetRunMode() != RUN_MODE_STOP) {
            QTest::qFail("the run stops", __FILE__, __LINE__);
            return nullptr;
        }
        QCoreApplication::processEvents();
        return StatisticsCard(QStringLiteral("blob"));
    }
    static qint64 CameraLimitHigh(IYdDeviceControl* camera, int tool)
    {
        IntValueInfo limit;
        return camera->SetCurrentModule(tool) && camera->GetIntValue("BlobNumberLimitHigh", &limit) ? limit.nCurValue : -1;
    }
    // The client in `language` ("ENG" or "CH") until the returned guard goes.
    static auto InLanguage(const QString& language)
    {
        const bool chinese = language != QLatin1String("ENG");
        if (chinese) {
            ZRNInterface::setLanguage(language);
            TVNCustom::setLanguage(TVNCustom::LanguageChinese);
            YdUtilInteface::LoadTranslators();
        }
        return qScopeGuard([chinese] {
            if (chinese) {
                YdUtilInteface::RemoveTranslators();
                TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
                ZRNInterface::setLanguage(QStringLiteral("ENG"));
            }
        });
    }
    void Open(const QSize& desktop)
    {
        const QRect screen(QPoint(0, 0), desktop);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", screen);
        QVERIFY(m_window != nullptr);
        QVERIFY(Cards() != nullptr);
    }

    // A branch's condition wraps: all its lines inside the label; the fault, or an empty string.
    static QString WrapFault(TVNCustomLabel* condition, const QString& page)
    {
        const QRect lines = QFontMetrics(condition->font()).boundingRect(
            QRect(0, 0, condition->contentsRect().width(), 1000), Qt::TextWordWrap | Qt::AlignLeft, condition->text());
        if (lines.width() <= condition->contentsRect().width() && lines.height() <= condition->contentsRect().height())
            return QString();
        return QStringLiteral("%1: \"%2\" needs %3 x %4 px, has %5 x %6")
            .arg(page, condition->text()).arg(lines.width()).arg(lines.height())
            .arg(condition->contentsRect().width()).arg(condition->contentsRect().height());
    }
    // Each text a card of the list paints, and each label of a branch's header, has the room
    // its whole text needs; the first that has not, or an empty string.
    static QString CardTextFault(ToolItemListWidget* list, const QString& page)
    {
        if (list->findChild<ToolBranchItemWidget*>() == nullptr)
            return page + QStringLiteral(": no branch card");
        for (ToolItemWidget* card : list->findChildren<ToolItemWidget*>()) {
            card->grab();   // painted as on screen
            if (card->GetPaintedTexts().isEmpty())
                return page + QStringLiteral(": %1 paints no text").arg(card->DisplayName());
            for (const ToolItemWidget::PaintedText& t : card->GetPaintedTexts()) {
                const int needs = QFontMetrics(t.font).horizontalAdvance(t.text);
                if (needs > t.width)
                    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(page, t.text).arg(needs).arg(t.width);
            }
            if (card->IsNameElided())
                return page + QStringLiteral(": ") + card->DisplayName() + QStringLiteral(" elided");
        }
        for (ToolBranchRootWidget* header : list->findChildren<ToolBranchRootWidget*>()) {
            header->grab();
            TVNCustomLabel* name = header->NameLabel();
            const int needs = QFontMetrics(name->font()).horizontalAdvance(name->text());
            if (needs > name->contentsRect().width())
                return QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                    .arg(page, name->text()).arg(needs).arg(name->contentsRect().width());
            TVNCustomLabel* condition = header->ConditionLabel();
            if (!WrapFault(condition, page).isEmpty())
                return WrapFault(condition, page);
            if (condition->toolTip() != header->GetConditionText())
                return QStringLiteral("%1: the condition's tool tip \"%2\" is not \"%3\"")
                    .arg(page, condition->toolTip(), header->GetConditionText());
            // no text drawn over the run page's result panel
            for (TVNCustomLabel* label : {name, condition})
                if (label->geometry().intersects(header->ResultPanelRect()))
                    return QStringLiteral("%1: \"%2\" over the result panel").arg(page, label->text());
        }
        return QString();
    }
    // Checked once the lists have laid out their cards: a card new in a list (or in a branch's
    // tree) keeps its first size until the view's deferred layout has run.
    void CheckCardTexts(ToolItemListWidget* list, const QString& page)
    {
        QString fault;
        QTRY_VERIFY2_WITH_TIMEOUT((fault = CardTextFault(list, page)).isEmpty(), qPrintable(fault), 10000);
    }

    // Each text of the run-view cards, and of a branch's header there, reads whole in its label;
    // the first that does not, or an empty string.
    QString StatisticsTextFault(const QString& page)
    {
        ToolListWidget* list = Page()->ToolList();
        if (list->findChild<ToolExhibitBranchWidget*>() == nullptr)
            return page + QStringLiteral(": no branch card");
        auto fault = [&page](QWidget* card, TVNCustomLabel* label) {
            if (!label->isVisibleTo(card) || label->text().isEmpty())
                return QString();
            const int needs = QFontMetrics(label->font()).horizontalAdvance(label->text());
            if (needs <= label->contentsRect().width() && label->cDisplayedText() == label->text())
                return QString();
            return QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                .arg(page, label->text()).arg(needs).arg(label->contentsRect().width());
        };
        for (ToolExhibitWidget* card : list->findChildren<ToolExhibitWidget*>()) {
            card->grab();   // painted as on screen
            for (TVNCustomLabel* label : {card->NameLabel(), card->RangeLabel(), card->ResultLabel()})
                if (!fault(card, label).isEmpty())
                    return fault(card, label);
        }
        for (ToolExhibitBranchWidget* branch : list->findChildren<ToolExhibitBranchWidget*>()) {
            branch->grab();
            if (!fault(branch, branch->NameLabel()).isEmpty())
                return fault(branch, branch->NameLabel());
            if (!WrapFault(branch->ConditionLabel(), page).isEmpty())
                return WrapFault(branch->ConditionLabel(), page);
        }
        return QString();
    }
    // Checked once the view has laid out its cards (see CheckCardTexts).
    void CheckStatisticsTexts(const QString& page)
    {
        QString fault;
        QTRY_VERIFY2_WITH_TIMEOUT((fault = StatisticsTextFault(page)).isEmpty(), qPrintable(fault), 10000);
    }
    // A tool's result with the widest value of its kind: "9999" counted, "100.00%" alike, a
    // measure in the thousands.
    static MODULE_RESULT Widest(MODULE_RESULT result)
    {
        MODULE_STATISTICS& st = result.stStatistics;
        result.nSingleStatus = 1;
        switch (st.nStatisticsType) {
        case 2: st.stNumber.nNumber = 9999; break;
        case 3:
            st.stSimilarity.strValueType = QStringLiteral("FLOAT");
            st.stSimilarity.nValue = 100;
            st.stSimilarity.fValue = 100.0f;
            break;
        case 4: st.stMeasure.fValue = 2592.0f; break;
        default: break;
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        TVNCustomTest::UseFixedFont();
        // The shipped look, as the pictures should show it.
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        QVERIFY(YdUtilInteface::GetToolBoxInterface() != nullptr);
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        SysPort::Test::SetScreen(QRect(), QRect());
    }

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

    // Every text of the tool cards reads whole, nothing cut off at the right: names, OK ranges
    // and values of the plain cards and of a branch's sub-tool cards, the branch's name and
    // condition, on the run page and on the editing page's Tools step.
    void cardTextsReadWhole_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("language");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (const QString& language : {QStringLiteral("ENG"), QStringLiteral("CH")})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(language)))
                    << size << language;
    }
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
    void longBranchNameKeepsItsNumber_data() { cardTextsReadWhole_data(); }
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
    void valuesAndStatisticsReadWhole_data() { cardTextsReadWhole_data(); }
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

    // A count tool's card spreads its counts beside the OK range, and the range dragged wider on
    // the card reaches the camera; a change the camera refuses puts the range back and says why,
    // naming the tool.
    void countRangeShownAndDragged_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("The camera is busy.");
    }
    void countRangeShownAndDragged()
    {
        QFETCH(QString, refusal);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const int blob = camera->FindModuleByType("blob");
        ToolExhibitWidget* card = SpreadCountCard();
        QVERIFY(card != nullptr);
        QCOMPARE(card->JudgeType(), int(ToolExhibitWidget::JUDGE_TYPE_NUMBER));
        QHistogramGraphic* plot = card->Histogram();
        QVERIFY(plot->isVisible());
        int low = -1, high = -1, from = 0, to = 0;
        plot->GetValidRange(&low, &high);
        QCOMPARE(low, card->IntLimitLow());
        QCOMPARE(high, card->IntLimitHigh());
        plot->GetDisplayRange(&from, &to);
        QVERIFY2(from <= low && to > high, qPrintable(QStringLiteral("%1..%2 around %3..%4").arg(from).arg(to).arg(low).arg(high)));
        // The bars sit apart, one per count seen.
        const QList<int> keys = card->Bins().keys();
        QVERIFY(plot->KeyToX(keys.last()) - plot->KeyToX(keys.first()) >= 10);

        if (!refusal.isEmpty())
            YdSimWorld::Instance().FailNext(QStringLiteral("SIM0000001"), QStringLiteral("SetIntValue"), 0x80000003u, refusal);
        TVNCustomTest::ClearMessages();
        DragUpperEdge(card);
        if (!refusal.isEmpty()) {
            QCOMPARE(TVNCustomTest::Messages().size(), 1);
            QCOMPARE(TVNCustomTest::Messages().first().text,
                     QStringLiteral("The OK range of %1 could not be changed. %2").arg(card->DisplayName(), refusal));
            QCOMPARE(card->IntLimitHigh(), high);
            plot->GetValidRange(&low, &high);
            QCOMPARE(high, card->IntLimitHigh());
            QCOMPARE(CameraLimitHigh(camera, blob), qint64(high));
            QCOMPARE(card->RangeText(), QStringLiteral("OK Range:%1-%2").arg(low).arg(high));
            return;
        }
        QVERIFY(TVNCustomTest::Messages().isEmpty());
        QCOMPARE(card->IntLimitHigh(), high + 1);
        QCOMPARE(CameraLimitHigh(camera, blob), qint64(high + 1));
        QCOMPARE(card->RangeText(), QStringLiteral("OK Range:%1-%2").arg(low).arg(high + 1));
        // The span follows the new range: room for the next drag.
        plot->GetDisplayRange(&from, &to);
        QVERIFY(to > high + 1);
    }

    // The card's OK range changed as a whole: a range moved above the old upper end reaches the
    // camera whole (its upper end first), and one whose lower end lies above its upper end is
    // refused with the reason, the camera's range kept.
    void statisticsCardKeepsItsRangeInOrder_data()
    {
        QTest::addColumn<int>("lowAbove");   // new ends relative to the old upper end
        QTest::addColumn<int>("highAbove");
        QTest::addColumn<bool>("taken");
        QTest::newRow("moved above the old range") << 5 << 8 << true;
        QTest::newRow("lower end above the upper") << 8 << 5 << false;
    }
    void statisticsCardKeepsItsRangeInOrder()
    {
        QFETCH(int, lowAbove);
        QFETCH(int, highAbove);
        QFETCH(bool, taken);
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        const int blob = camera->FindModuleByType("blob");
        ToolExhibitWidget* card = SpreadCountCard();
        QVERIFY(card != nullptr);
        const int low = card->IntLimitLow(), high = card->IntLimitHigh();
        auto cameraRange = [camera, blob] {
            IntValueInfo l, h;
            return camera->SetCurrentModule(blob) && camera->GetIntValue("BlobNumberLimitLow", &l)
                           && camera->GetIntValue("BlobNumberLimitHigh", &h)
                       ? QStringLiteral("%1-%2").arg(l.nCurValue).arg(h.nCurValue)
                       : QString();
        };
        QCOMPARE(cameraRange(), QStringLiteral("%1-%2").arg(low).arg(high));
        TVNCustomTest::ClearMessages();
        // the plot at the end of a change of its range: the new range marked and handed over
        card->Histogram()->SetValidRange(high + lowAbove, high + highAbove);
        emit card->Histogram()->SigValidRangeChanged(high + lowAbove, high + highAbove);
        const QString expected = taken ? QStringLiteral("%1-%2").arg(high + lowAbove).arg(high + highAbove)
                                       : QStringLiteral("%1-%2").arg(low).arg(high);
        QCOMPARE(cameraRange(), expected);
        QCOMPARE(card->RangeText(), QStringLiteral("OK Range:") + expected);
        int shownLow = -1, shownHigh = -1;
        card->Histogram()->GetValidRange(&shownLow, &shownHigh);
        QCOMPARE(QStringLiteral("%1-%2").arg(shownLow).arg(shownHigh), expected);
        if (taken) {
            QVERIFY(TVNCustomTest::Messages().isEmpty());
            return;
        }
        QCOMPARE(TVNCustomTest::Messages().size(), 1);
        QCOMPARE(TVNCustomTest::Messages().first().text,
                 QStringLiteral("The OK range of %1 could not be changed. The lower limit (%2) may not lie above the upper "
                                "limit (%3).").arg(card->DisplayName()).arg(high + lowAbove).arg(high + highAbove));
    }

    // A Technician whose rights lack "Tools Application" (taken away in Role Management) changes
    // no tool from the run page: the run-view card's settings button is off as the tool card's
    // is, and its OK range does not move.
    void technicianWithoutToolRights()
    {
        Open(QSize(1366, 768));
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera->SetStringValue("OtDeviceTechnicianAuthority", "1,3,4,5,6"));
        QVERIFY(camera->ExecuteCommand("CommandSetRoleManagement"));
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        m_window = MainWindowSim::OpenOnWorld(1, QStringLiteral("Technician"), QRect(0, 0, 1366, 768));
        QVERIFY(m_window != nullptr);
        QCOMPARE(YdUtilInteface::GetLoginRole(-1), USER_ROLE_TECHNICIAN);
        QVERIFY(!YdUtilInteface::IsFunctionAllowed(TECH_AUTHORITY_TOOLS_APPLICATION, -1));
        camera = YdControlManager::Instance()->GetDevice(1);
        const int blob = camera->FindModuleByType("blob");
        const qint64 limit = CameraLimitHigh(camera, blob);

        for (int r = 0; r < Cards()->count(); ++r)
            QCOMPARE(Cards()->CardAt(r)->GetEditBtnState(), 3);
        ToolExhibitWidget* card = SpreadCountCard();
        QVERIFY(card != nullptr);
        for (ToolExhibitWidget* c : Page()->ToolList()->findChildren<ToolExhibitWidget*>())
            QVERIFY2(!c->SettingsButton()->isEnabled(), qPrintable(c->DisplayName()));
        QTest::mouseClick(card->SettingsButton(), Qt::LeftButton);
        QVERIFY(OpenToolEditor() == nullptr);
        const int high = card->IntLimitHigh();
        TVNCustomTest::ClearMessages();
        DragUpperEdge(card);
        int low = -1, shownHigh = -1;
        card->Histogram()->GetValidRange(&low, &shownHigh);
        QCOMPARE(shownHigh, high);
        QCOMPARE(card->IntLimitHigh(), high);
        QCOMPARE(CameraLimitHigh(camera, blob), limit);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }

    // The cards fill the column below the buttons without leaving the page, none cut sideways.
    // A tool editor opened from a run-page card, by a double-click or by the statistics card's
    // settings button, opens inside the main window wherever the window stands.
    void toolEditorOpensInsideTheWindow_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("fromStatistics");
        QTest::newRow("whole screen, double-click") << QRect(0, 0, 1366, 768) << false;
        QTest::newRow("moved right, double-click") << QRect(150, 30, 1100, 700) << false;
        QTest::newRow("moved right, statistics card") << QRect(150, 30, 1100, 700) << true;
        QTest::newRow("against the right edge, double-click") << QRect(366, 0, 1000, 740) << false;
    }
    void toolEditorOpensInsideTheWindow()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, fromStatistics);
        const QRect screen(0, 0, 1366, 768);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", geometry);
        QVERIFY(m_window != nullptr);
        QTRY_VERIFY(Cards()->count() > 0);
        if (fromStatistics) {
            QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
            ToolExhibitWidget* card = StatisticsCard(QStringLiteral("blob"));
            QVERIFY(card != nullptr);
            QTest::mousePress(card->SettingsButton(), Qt::LeftButton);
        } else {
            ToolBasicItem* card = nullptr;
            for (int r = 0; r < Cards()->count() && card == nullptr; ++r)
                if (Cards()->CardAt(r) != nullptr && Cards()->CardAt(r)->GetToolType() == QLatin1String("blob"))
                    card = Cards()->CardAt(r);
            QVERIFY(card != nullptr);
            QTest::mouseDClick(card, Qt::LeftButton);
        }
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        const QRect window = m_window->frameGeometry();
        QVERIFY2(window.contains(editor->frameGeometry()),
                 qPrintable(QStringLiteral("editor %1,%2 %3x%4 outside the window %5,%6 %7x%8")
                                .arg(editor->frameGeometry().x()).arg(editor->frameGeometry().y())
                                .arg(editor->frameGeometry().width()).arg(editor->frameGeometry().height())
                                .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(OpenToolEditor() == nullptr, 10000);
    }

    // With the window's lower part below the screen's edge (the test screen is shorter than the
    // window), a tool editor opened from the run page or from the edit page's tools step lies
    // below the title bar: none of the window's own buttons is under it.
    void toolEditorLeavesTheTitleBarFree_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<bool>("editPage");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (bool editPage : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height())
                                             .arg(editPage ? "edit page" : "run page")))
                    << size << editPage;
    }
    void toolEditorLeavesTheTitleBarFree()
    {
        QFETCH(QSize, desktop);
        QFETCH(bool, editPage);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect geometry(QPoint(0, 0), desktop);
        QVERIFY2(geometry.bottom() > screen.bottom(), "the window's lower part off the screen");
        SysPort::Test::SetScreen(geometry, geometry);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", geometry);
        QVERIFY(m_window != nullptr);
        QTRY_VERIFY(Cards()->count() > 0);
        ToolItemListWidget* list = Cards();
        if (editPage) {
            m_window->TurnToSchemeEditWidget(false);
            SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
            QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
            QTRY_COMPARE(wizard->CurrentStep(), 2);
            list = wizard->ToolsPage()->List();
        }
        ToolBasicItem* card = nullptr;
        for (ToolBasicItem* c : list->findChildren<ToolBasicItem*>())
            if (c->GetToolType() == QLatin1String("blob"))
                card = c;
        QVERIFY(card != nullptr);
        if (editPage) {
            QVERIFY(QTest::qWaitFor([card] { return !card->GetEditBtnRect().isEmpty(); }, 5000));
            QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->GetEditBtnRect().center());
        } else {
            QTest::mouseDClick(card, Qt::LeftButton);
        }
        QWidget* editor = OpenToolEditor();
        QVERIFY(editor != nullptr);
        const QRect placed = editor->frameGeometry();
        int buttons = 0;
        for (QAbstractButton* button : m_window->cTitleBar()->findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            ++buttons;
            const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(!placed.intersects(at),
                     qPrintable(QStringLiteral("editor %1,%2 %3x%4 over %5 at %6,%7")
                                    .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                    .arg(button->objectName()).arg(at.x()).arg(at.y())));
        }
        QVERIFY(buttons >= 3);
        QVERIFY2(screen.contains(placed), "the editor on the screen");
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnCloseEditor")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(OpenToolEditor() == nullptr, 10000);
    }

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
};

QTEST_MAIN(tst_RunPageTools)
#include "tst_runpagetools.moc"
