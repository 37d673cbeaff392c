// Screen geometry and pixel with their test replacements, and the dialog answer queues.
#include "Screen.h"
#include "ScreenNotifier.h"
#include "SysPortTest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using SysPort::Screen;
namespace SPT = SysPort::Test;

// Checks the screen queries against the real platform screen and against test replacements, and
// the dialog answer queues.
class tst_Screen : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with the real screen, no pixel source and empty queues; one test's
    // replacements would otherwise leak into the next.
    void init() { SPT::Reset(); }

    void realGeometryOfTheOffscreenPlatform()
    {
        QScreen* s = QGuiApplication::primaryScreen();
        QVERIFY(s);
        QCOMPARE(Screen::PrimaryGeometry(), s->geometry());
        QCOMPARE(Screen::AvailableGeometry(), s->availableGeometry());
    }

    // The two one-wide rows differ by a single pixel of width, so both sides of that width are
    // checked.
    void replacedGeometryIsAnnounced_data()
    {
        QTest::addColumn<QRect>("primary");
        QTest::addColumn<QRect>("available");
        QTest::newRow("full HD with task bar") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1040);
        QTest::newRow("1151 wide") << QRect(0, 0, 1151, 720) << QRect(0, 0, 1151, 720);
        QTest::newRow("1152 wide") << QRect(0, 0, 1152, 720) << QRect(0, 0, 1152, 720);
    }

    void replacedGeometryIsAnnounced()
    {
        QFETCH(QRect, primary);
        QFETCH(QRect, available);
        QVERIFY(Screen::Notifier());
        // Every call returns the same notifier, so the spy made from one call hears signals sent
        // through later calls.
        QCOMPARE(Screen::Notifier(), Screen::Notifier());
        QSignalSpy spy(Screen::Notifier(), &SysPort::ScreenNotifier::SigGeometryChanged);
        SPT::SetScreen(primary, available);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(Screen::PrimaryGeometry(), primary);
        QCOMPARE(Screen::AvailableGeometry(), available);
        // Going back to the real screen is announced too, so the count goes from 1 to 2.
        SPT::Reset();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(Screen::PrimaryGeometry(), QGuiApplication::primaryScreen()->geometry());
    }

    void pixelUnderTheCursor()
    {
        // Offscreen cannot grab: black, as when no screen can be read.
        QCOMPARE(Screen::PixelAtCursor(), QColor(0, 0, 0));
        // (-1, -1) marks that the source was never asked; any other point shows it was called with
        // the cursor position.
        QPoint asked(-1, -1);
        SPT::SetPixelSource([&asked](QPoint p) {
            asked = p;
            return QColor(12, 34, 56);
        });
        QCOMPARE(Screen::PixelAtCursor(), QColor(12, 34, 56));
        QVERIFY(asked != QPoint(-1, -1));
    }

    void dialogAnswerQueues()
    {
        QVERIFY(!SPT::IsEnabled());
        SPT::Enable();
        QVERIFY(SPT::IsEnabled());
        SPT::PushFileAnswer("/tmp/a.png");
        SPT::PushFileAnswers({"/tmp/b.png", "/tmp/c.png"});
        SPT::PushFileAnswer("");
        // Answers come back in the order pushed; a pushed list comes back whole as one answer.
        QCOMPARE(SPT::TakeFileAnswer(), QString("/tmp/a.png"));
        QCOMPARE(SPT::TakeFileAnswers(), QStringList({"/tmp/b.png", "/tmp/c.png"}));
        // A pushed empty answer and an empty queue both give an empty string.
        QCOMPARE(SPT::TakeFileAnswer(), QString()); // pushed "cancel"
        QCOMPARE(SPT::TakeFileAnswer(), QString()); // empty queue
        SPT::PushColorAnswer(QColor("#00ff00"));
        QCOMPARE(SPT::TakeColorAnswer(), QColor("#00ff00"));
        QVERIFY(!SPT::TakeColorAnswer().isValid());
        SPT::PushFileAnswer("/tmp/left-over");
        SPT::Reset();
        QCOMPARE(SPT::TakeFileAnswer(), QString());
        // The test began with answers not enabled, so it leaves them that way.
        SPT::Enable(false);
    }
};

// primaryScreen needs a GUI application object, which this macro creates.
QTEST_MAIN(tst_Screen)
#include "tst_Screen.moc"
