/*
 * A Qt Test suite that builds the preview title bar and status bar inside host widgets and drives
 * them through broadcast messages, view states, widths and save states. It then checks which
 * controls are visible or enabled, the label texts, tool tips, More-menu entries and pixels that
 * are actually painted. initTestCase logs camera 1 in, and cleanupTestCase stops saving and logs
 * every camera out. The tests share the listen manager, the control manager, the view state and
 * the current camera index, so a value one test sets stays in place for the tests after it.
 */
#include <QtTest>

#include "BarOverflowButton.h"
#include "CRunStateWidget.h"
#include "CSaveSettingButton.h"
#include "QPrevStatusBar.h"
#include "QPrevTitleBar.h"
#include "SimCamera.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSwitchButton.h"
#include "TVNCustomTest.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"

// The title bar following the client's messages, its badge and the looks of the save button.
class tst_TitleBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Called before any widget is created, so every test below runs with the kit switched on.
        TVNCustomTest::Enable(true);
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        // A QSKIP inside initTestCase skips every test of the class, not only this one.
        if (YdControlManager::Instance()->GetPlugin() == nullptr)
            QSKIP("the device-control plug-in is not part of this build");
        // Camera 1 must exist because the save tests below fetch device 1 from the control
        // manager.
        QVERIFY(SimCamera::LoginCurrent(1) != nullptr);
    }
    void cleanupTestCase()
    {
        // The null check lets cleanup run when the plug-in is absent.
        if (YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin())
            plugin->StopSaveImage(-1, false);
        SimCamera::LogoutAll();
    }

    // Each row gives the messages to broadcast in order, the view state set before them and the
    // expected visibility. The last two rows send the same messages and differ only in the view
    // state: 0 shows the save buttons and hides the label, while 1 keeps the label.
    void messages_data()
    {
        QTest::addColumn<QList<int>>("messages");
        QTest::addColumn<int>("viewState");
        QTest::addColumn<bool>("saveVisible");
        QTest::addColumn<bool>("labelVisible");
        QTest::newRow("edit page") << QList<int>{YD_MSG_EDIT_PAGE_ENTERED} << 1 << false << true;
        QTest::newRow("back on the run page")
            << QList<int>{YD_MSG_EDIT_PAGE_ENTERED, YD_MSG_VIEW_STATE_CHANGED} << 0 << true << false;
        QTest::newRow("tool editor keeps the label")
            << QList<int>{YD_MSG_EDIT_PAGE_ENTERED, YD_MSG_VIEW_STATE_CHANGED} << 1 << false << true;
    }
    void messages()
    {
        QFETCH(QList<int>, messages);
        QFETCH(int, viewState);
        QFETCH(bool, saveVisible);
        QFETCH(bool, labelVisible);
        // The bar is parented to the stack-allocated host, which deletes it when the test ends.
        QWidget host;
        auto* bar = new QPrevTitleBar(0, &host);
        host.resize(900, 40);
        host.show();
        // The view state is set before the broadcasts, because the rows show that the bar's
        // response to the same messages depends on it.
        YdUtilInteface::SetViewState(viewState);
        for (int id : messages)
            YdListenManager::Instance()->Broadcast(id);
        QCOMPARE(bar->SaveButton()->isVisible(), saveVisible);
        QCOMPARE(bar->SaveSettingButton()->isVisible(), saveVisible);
        QCOMPARE(bar->ModeLabel()->isVisible(), labelVisible);
        // The mode label and the render-mode switch are expected to be shown alternately, never
        // together.
        QCOMPARE(bar->RenderModeSwitch()->isVisible(), !labelVisible);
        // The label text follows the run-mode request messages in every row, whatever the earlier
        // messages left visible.
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE);
        QCOMPARE(bar->ModeLabel()->text(), QStringLiteral("Base Image"));
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_CURRENT_MODULE);
        QCOMPARE(bar->ModeLabel()->text(), QStringLiteral("Camera Image"));
        // A started run disables the switch, and a stopped run enables it again.
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STARTED);
        QVERIFY(!bar->RenderModeSwitch()->isEnabled());
        YdListenManager::Instance()->Broadcast(YD_MSG_RUN_STOPPED);
        QVERIFY(bar->RenderModeSwitch()->isEnabled());
    }

    // "Not Running" stays inside its badge: every white text pixel lies within the body.
    void notRunningFitsItsBadge()
    {
        TVNCustomTest::UseFixedFont();
        CRunStateWidget badge;
        // State -1 is the one painted as "Not Running", the longest text the badge shows.
        badge.SetState(-1);
        QImage shot(badge.size(), QImage::Format_ARGB32);
        // Starting from transparent means that any white pixel in the image was painted by the
        // badge itself.
        shot.fill(Qt::transparent);
        badge.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren); // the badge alone, no window behind
        const QRect inside = badge.TextRect();
        int in = 0, out = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as text only when its alpha and all three channels are above 200,
                // so dim edge pixels are ignored.
                if (c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() > 200)
                    (inside.contains(x, y) ? in : out) += 1;
            }
        // Requiring more than 20 pixels inside makes the test fail when no text is drawn at all, a
        // case the zero-outside check alone would pass.
        QVERIFY2(in > 20, qPrintable(QString::number(in)));
        QCOMPARE(out, 0);
        // The fitting size drops below the requested 14 only for the long text. The short "OK"
        // keeps the full 24, so text shrinks only when it would not fit.
        QVERIFY(CRunStateWidget::FittingPixelSize(QFont(), QStringLiteral("Not Running"), inside, 14) < 14);
        QCOMPARE(CRunStateWidget::FittingPixelSize(QFont(), QStringLiteral("OK"), inside, 24), 24);
    }

    void badge()
    {
        // A monitor cell's bar (mode 1) has run buttons and stores the run state, starting at -1.
        // The main bar (mode 0) has none and ignores SetRunState, so it stays at -1.
        QPrevTitleBar cell(1);
        QVERIFY(cell.GetRunButton() != nullptr && cell.GetRunOnceButton() != nullptr);
        QCOMPARE(cell.RunState(), -1);
        cell.SetRunState(1);
        QCOMPARE(cell.RunState(), 1);
        QPrevTitleBar main(0);
        QVERIFY(main.GetRunButton() == nullptr);
        main.SetRunState(1);
        QCOMPARE(main.RunState(), -1);
    }

    // Another camera saving disables the button; the current one saving shows it selected.
    // A narrow view (the main window at 1280x720 leaves the view about 360 px) hides the least
    // needed controls; nothing is squeezed below its size or drawn over a neighbour.
    void narrowBarsHideInsteadOfOverlapping_data()
    {
        QTest::addColumn<int>("mode");   // 0 the main window's view, 1 a monitor cell's
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("everythingShown");
        QTest::newRow("narrow") << 0 << 360 << false;
        QTest::newRow("a monitor cell's, narrow") << 1 << 170 << false;
        QTest::newRow("wide") << 0 << 900 << true;
    }
    void narrowBarsHideInsteadOfOverlapping()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(bool, everythingShown);
        // Looks only at the visible direct children of the bar. It fails on the first child that
        // is narrower than it needs or that intersects another visible child.
        auto readable = [](QWidget* bar) {
            QList<QWidget*> shown;
            for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (w->isVisible())
                    shown << w;
            }
            for (QWidget* w : shown) {
                // The limit is the smaller of the size hint and the maximum width, so a widget
                // capped below its hint is not reported. For example, a hint of 80 with a maximum
                // of 60 passes at a width of 60.
                if (w->width() < qMin(w->sizeHint().width(), w->maximumWidth())) {
                    qWarning() << "squeezed" << w << w->geometry() << w->sizeHint();
                    return false;
                }
                for (QWidget* other : shown) {
                    if (other != w && w->geometry().intersects(other->geometry())) {
                        qWarning() << "overlap" << w << w->geometry() << other << other->geometry();
                        return false;
                    }
                }
            }
            return true;
        };
        QWidget host;
        QPrevTitleBar title(mode, &host);
        QPrevStatusBar status(&host, 1920);
        status.SetTotalCost(12);
        status.SetPixelColor(115, 122, 135);
        title.SetZoomPercent(45);
        // The title bar sits at the top and the status bar 40 px below it, both at the row's
        // width, inside a host 100 px tall.
        title.setGeometry(0, 0, width, title.height());
        status.setGeometry(0, 40, width, status.height());
        host.resize(width, 100);
        host.show();
        // The test waits for exposure and then processes events, so that the bars have laid
        // themselves out and hidden what does not fit before anything is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::processEvents();
        QVERIFY(readable(&title));
        QVERIFY(readable(&status));
        if (everythingShown)
            QVERIFY(title.ZoomInButton()->isVisible() && title.SaveButton() != nullptr && title.SaveButton()->isVisible());
        // The zoom label is found by its text. If several labels match, the last one found is
        // kept.
        QLabel* zoom = nullptr;
        for (QLabel* l : title.findChildren<QLabel*>()) {
            if (l->text() == title.ZoomText())
                zoom = l;
        }
        QVERIFY(zoom);
        QCOMPARE(zoom->isVisible(), everythingShown);
        // Whatever is hidden stays readable in the tool tip.
        QCOMPARE(status.toolTip().contains(status.ToolCostText()), !everythingShown);
        QVERIFY(status.findChildren<QLabel*>().first()->isVisible());
        // the zoom figure: in the zoom buttons' tool tips, and so in their More menu entries
        QCOMPARE(title.ZoomInButton()->toolTip().contains(QStringLiteral("45%")), !everythingShown);
        QCOMPARE(title.ZoomOutButton()->toolTip().contains(QStringLiteral("45%")), !everythingShown);
        if (auto* more = title.findChild<BarOverflowButton*>(QStringLiteral("BarOverflow")); more->isVisible()) {
            QTest::mouseClick(more, Qt::LeftButton); // brings the entries up to date; the test answers no choice
            QStringList entries;
            for (QAction* a : more->Menu()->actions())
                if (a->isVisible())
                    entries << a->text();
            // A hidden zoom-in button must reappear as a visible More-menu entry whose text equals
            // its tool tip.
            if (!title.ZoomInButton()->isVisible())
                QVERIFY2(entries.contains(title.ZoomInButton()->toolTip()), qPrintable(entries.join(", ")));
        }
        // After the percentage is cleared, no '%' may remain in the tool tip, at any width.
        title.ClearZoomPercent();
        QVERIFY(!title.ZoomInButton()->toolTip().contains(QLatin1Char('%')));
    }

    // One row without saving and one with saving, so the Save Image entry's picture is checked
    // both ways.
    void overflowMenuPictures_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("not saving") << false;
        QTest::newRow("saving") << true;
    }
    // A bar too narrow for its buttons offers them in its More menu under pictures that stand out
    // on the menu as the buttons do on the bar; Save Image's entry shows saving on by more than a
    // frame.
    void overflowMenuPictures()
    {
        QFETCH(bool, saving);
        QTemporaryDir dir;
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        // Saving is stopped first so that no earlier row or test leaves it on, and the scope guard
        // below stops it again even when a check returns early.
        plugin->StopSaveImage(-1, false);
        plugin->SetSaveImagePath(dir.path());
        // Only the saving row calls this on camera 1. The picture check below expects the saving
        // colour exactly in this row.
        if (saving)
            QVERIFY(YdControlManager::Instance()->GetDevice(1)->CheckSavePath());
        const auto stop = qScopeGuard([plugin] { plugin->StopSaveImage(-1, false); });
        QWidget host;
        QPrevTitleBar bar(0, &host);
        bar.UpdateSaveButton();
        // At 200 px the bar is too narrow for its buttons, so the More button has to appear.
        bar.setGeometry(0, 0, 200, bar.height());
        host.resize(200, 60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* more = bar.findChild<BarOverflowButton*>(QStringLiteral("BarOverflow"));
        QVERIFY(more != nullptr);
        QVERIFY2(QTest::qWaitFor([more] { return more->isVisible(); }), "the More button of a narrow bar");
        TVNCustomMenu* menu = more->Menu();
        QStringList faults;
        QStringList seen;
        QTest::mouseClick(more, Qt::LeftButton); // brings the entries up to date; the test answers no choice
        // The menu is popped up at the host's top-left so that it can be grabbed and its rows
        // measured.
        menu->popup(host.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        {
            const QImage shown = menu->grab().toImage();
            for (QAction* a : menu->actions()) {
                if (!a->isVisible())
                    continue;
                seen << a->text();
                const QRect row = menu->actionGeometry(a);
                // The ground is sampled 3 px inside the right end of the row, at mid-height, away
                // from the entry's picture and text.
                const QColor ground = shown.pixelColor(row.right() - 3, row.center().y());
                // Each picture is rendered at 32x32 and converted to ARGB32, so its alpha can be
                // read per pixel.
                const QImage picture = a->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
                int inked = 0; // pixels that stand out on the menu
                int onColour = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QColor c = picture.pixelColor(x, y);
                        // Pixels less than half opaque are skipped, so only solid parts of the
                        // picture count.
                        if (c.alpha() < 128)
                            continue;
                        const qreal a = c.alphaF();
                        // Composites the picture pixel over the menu ground by its alpha. A
                        // half-opaque white pixel over black becomes mid-grey (0.5, 0.5, 0.5), and
                        // it counts as inked only if its contrast with the ground is at least 3.
                        const QColor seen = QColor::fromRgbF(c.redF() * a + ground.redF() * (1 - a),
                                                             c.greenF() * a + ground.greenF() * (1 - a),
                                                             c.blueF() * a + ground.blueF() * (1 - a));
                        if (TVNCustomControlSupport::contrast(seen, ground) >= 3)
                            ++inked;
                        // Strong blue with little red is counted as the colour of saving being on.
                        if (c.blue() > 200 && c.red() < 100)
                            ++onColour;
                    }
                // Fewer than 30 standing-out pixels out of the 1024 in the picture makes the entry
                // a fault.
                if (inked < 30)
                    faults << QStringLiteral("%1: %2 pixels of its picture stand out on %3").arg(a->text()).arg(inked).arg(ground.name());
                // The Save Image entry is recognised by its text matching the Save button's tool
                // tip. It must contain the saving colour when saving and none when not.
                if (a->text() == bar.SaveButton()->toolTip() && (onColour > 0) != saving)
                    faults << QStringLiteral("%1: %2 pixels in the colour of saving on").arg(a->text()).arg(onColour);
            }
            // The menu is closed before the loop's scope ends, so it does not stay open over later
            // tests.
            menu->close();
        }
        // Both save controls must be among the visible entries, matched by their tool tips.
        QVERIFY2(seen.contains(bar.SaveButton()->toolTip()) && seen.contains(bar.SaveSettingButton()->toolTip()),
                 qPrintable(QStringLiteral("entries: ") + seen.join(QStringLiteral(", "))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void saveButtonLooks()
    {
        QTemporaryDir dir;
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        // A fresh temporary directory gives camera 1 a valid save path for the check below.
        plugin->SetSaveImagePath(dir.path());
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        QVERIFY(camera->CheckSavePath());
        QPrevTitleBar bar(0);
        bar.UpdateSaveButton();
        QVERIFY(bar.SaveButton()->isEnabled());
        // With another camera current, the Save button is disabled.
        YdUtilInteface::SetCurrentCameraIndex(2);
        bar.UpdateSaveButton();
        QVERIFY(!bar.SaveButton()->isEnabled());
        // Camera 1 is made current again, and its saving is stopped, which enables the button once
        // more.
        YdUtilInteface::SetCurrentCameraIndex(1);
        plugin->StopSaveImage(1, false);
        bar.UpdateSaveButton();
        QVERIFY(bar.SaveButton()->isEnabled());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_TitleBar)
#include "tst_titlebar.moc"
