// The scroll bars of the main window's dark editing wizard on a small desktop: a dark track with a
// handle that stands out from it, never the pale track of the light dialogs.

#include <QtTest>

#include <QScrollBar>

#include "CStepPushButton.h"
#include "SchemeEditWidget.h"
#include "SysPortTest.h"
#include "TVNCustomControlSupport.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdEditStepWidget.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

class tst_DarkScrollBars : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;

    // The faults of the bars the window shows, those with the kit's rule and those with a dark
    // style of their own alike: along the middle of each, the darkest colour is the track and the
    // lightest the handle.
    QStringList Faults(const QString& page, int* seen) const
    {
        QStringList faults;
        for (QScrollBar* bar : m_window->findChildren<QScrollBar*>()) {
            if (!bar->isVisible() || bar->window() != m_window || bar->maximum() <= 0)
                continue;
            ++*seen;
            const QImage shown = bar->grab().toImage();
            const bool vertical = bar->orientation() == Qt::Vertical;
            QColor track(Qt::white), handle(Qt::black);
            for (int along = 0; along < (vertical ? shown.height() : shown.width()); ++along) {
                const QColor c = vertical ? shown.pixelColor(shown.width() / 2, along) : shown.pixelColor(along, shown.height() / 2);
                if (c.lightness() < track.lightness())
                    track = c;
                if (c.lightness() > handle.lightness())
                    handle = c;
            }
            if (track.lightness() > 80 || TVNCustomControlSupport::contrast(handle, track) < 1.8)
                faults << QStringLiteral("%1, bar in %2: lightest %3 (the handle), darkest %4 (the track)")
                              .arg(page, bar->parentWidget()->parentWidget()->metaObject()->className(), handle.name(), track.name());
        }
        return faults;
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        SysPort::Test::SetScreen(QRect(), QRect());
    }

    void wizardStepsOnDarkTracks()
    {
        const QRect desk(0, 0, 800, 600);
        SysPort::Test::SetScreen(desk, desk);
        m_window = MainWindowSim::OpenLoggedIn(1, "Admin", desk);
        QVERIFY(m_window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = m_window->CentralWindow()->EditPage();
        QStringList faults;
        int seen = 0;
        for (int step = 0; step < 4; ++step) {
            QTest::mouseClick(wizard->StepBar()->StepButton(step), Qt::LeftButton);
            QCOMPARE(wizard->CurrentStep(), step);
            QCoreApplication::processEvents();
            faults << Faults(QStringLiteral("step %1").arg(step + 1), &seen);
        }
        QVERIFY2(seen > 0, "a step that scrolls on 800 x 600");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_DarkScrollBars)
#include "tst_darkscrollbars.moc"
