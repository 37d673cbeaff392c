// The run page's tool cards in the main window against a simulated camera: the scheme's tools as
// read-only cards, a run's results on them, the statistics button swapping them for the run-view
// cards and back, and the page laid out whole at the common desktop sizes.
// QXK_SCREENSHOT_DIR=<folder> keeps a picture of each size.

#include <QtTest>

#include <QResource>

#include "IYdDeviceControl.h"
#include "IYdToolBoxInterface.h"
#include "RunInfoWidget.h"
#include "SchemeRunWidget.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "ToolBasicItem.h"
#include "ToolExhibitBaseWidget.h"
#include "ToolItemListWidget.h"
#include "ToolListWidget.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdSimWorld.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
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
    void Open(const QSize& desktop)
    {
        const QRect screen(QPoint(0, 0), desktop);
        SysPort::Test::SetScreen(screen, screen);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", screen);
        QVERIFY(m_window != nullptr);
        QVERIFY(Cards() != nullptr);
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

    // Run Once puts the frame's results on the cards; Reset of the statistics panel clears them.
    void runResultsReachTheCards()
    {
        Open(QSize(1366, 768));
        QCOMPARE(CardsWithResults(), 0);
        QTest::mouseClick(Page()->RunOnceButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(CardsWithResults() > 0, 20000);
        emit Page()->RunInfo()->SigReset();
        QCOMPARE(CardsWithResults(), 0);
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
        QTest::mouseClick(Page()->PlotButton(), Qt::LeftButton);
        QVERIFY(cards->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(CardsWithResults() > 0, 20000);
        QTest::mouseClick(Page()->RunButton(), Qt::LeftButton);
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
};

QTEST_MAIN(tst_RunPageTools)
#include "tst_runpagetools.moc"
