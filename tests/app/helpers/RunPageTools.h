#pragma once

// The main window on camera 1's run page as an administrator, and what the tests of the run
// page's tool cards and run-view cards read of it.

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
#include "MainWindowSim.h"
#include "SimCameras.h"

namespace RunPageTools {

// The window of one test function: cleanup() closes it.
class Fixture : public QObject
{
protected:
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

    // The data rows of the text checks: each common desktop size in both languages.
    static void SizesAndLanguages()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("language");
        for (const QSize& size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
            for (const QString& language : {QStringLiteral("ENG"), QStringLiteral("CH")})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(language)))
                    << size << language;
    }

    // For initTestCase: false when the simulated cameras are not part of this build.
    static bool Start()
    {
        if (!SimCameras::StartClientTest())
            return false;
        TVNCustomTest::UseFixedFont();
        // The shipped look, as the pictures should show it.
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        return true;
    }
    // For cleanup.
    void Close()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        SysPort::Test::SetScreen(QRect(), QRect());
    }
};

} // namespace RunPageTools
