// Progress windows stand over their window at every show, wherever they were before.

#include <QtTest/QtTest>

#include "TVNCustomTest.h"
#include "YdFileAccessProgressWidget.h"
#include "YdProgressWidget.h"

namespace {
bool CentredOver(const QWidget* w, const QWidget* owner)
{
    const QPoint off = w->frameGeometry().center() - owner->frameGeometry().center();
    return w->isVisible() && off.manhattanLength() <= 2;
}
} // namespace

class TstProgressPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    // Each kind of progress window, run as its callers run it, three times over a window that
    // stands elsewhere each time. While shown it is placed elsewhere (as a window manager does
    // with a window it maps again): it goes back over its window.
    void overItsWindowEveryTime_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("modal");   // exec, or show
        QTest::newRow("asynchronous operation") << "operation" << true;
        QTest::newRow("file transfer") << "transfer" << true;
        QTest::newRow("file transfer, shown") << "transfer" << false;
    }
    void overItsWindowEveryTime()
    {
        QFETCH(QString, kind);
        QFETCH(bool, modal);
        QWidget window;
        window.setGeometry(60, 100, 420, 300);
        window.show();
        QScopedPointer<TVNCustomMainWindow> progress;
        if (kind == QLatin1String("operation")) {
            auto* p = new YdProgressWidget(&window);
            p->SetType(YD_PROGRESS_SWITCH_SCHEME);
            progress.reset(p);
        } else {
            progress.reset(new YdFileAccessProgressWidget(false, &window));
        }
        const QList<QPoint> places{{60, 100}, {360, 280}, {200, 20}};
        for (const QPoint& at : places) {
            window.move(at);
            bool over = false;
            bool back = false;
            auto look = [&](TVNCustomMainWindow* w) {
                over = CentredOver(w, &window);
                w->move(0, 0);
                back = QTest::qWaitFor([&] { return CentredOver(w, &window); }, 2000);
                return 0;
            };
            if (modal) {
                TVNCustomTest::PushExecAnswer(look);
                progress->exec();
            } else {
                progress->show();
                look(progress.data());
                progress->close();
            }
            QVERIFY2(over, qPrintable(QStringLiteral("over its window at %1,%2").arg(at.x()).arg(at.y())));
            QVERIFY2(back, qPrintable(QStringLiteral("back over its window at %1,%2").arg(at.x()).arg(at.y())));
        }
    }
};

QTEST_MAIN(TstProgressPlacement)
#include "tst_progressplacement.moc"
