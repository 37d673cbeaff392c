// Progress and loading windows stand over their window at every show, wherever they were
// before, from their first frame on.

#include <QtTest/QtTest>

#include <QScreen>

#include "TVNCustom.h"
#include "TVNCustomLoading.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomTest.h"
#include "YdFileAccessProgressWidget.h"
#include "YdProgressWidget.h"

namespace {
bool CentredOver(const QWidget* w, const QWidget* owner)
{
    const QPoint off = w->frameGeometry().center() - owner->frameGeometry().center();
    return w->isVisible() && off.manhattanLength() <= 2;
}

QString Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a window stood as the turn that showed it ended (noted) and as it was first painted.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(const char* className) : m_className(className) { qApp->installEventFilter(this); }
    ~FirstFrame() override { qApp->removeEventFilter(this); }
    QList<QRect> At() const { return m_at; }
    void Note(const QWidget* w)
    {
        if (w != nullptr)
            m_at.prepend(w->frameGeometry());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing reaches a window system's screen before the client is back in its event loop:
        // a paint inside the turn (the offscreen platform's, as the next window is made) is none.
        if (event->type() == QEvent::Paint && !m_at.isEmpty() && watched->isWidgetType() && watched->inherits(m_className)
            && !m_painted) {
            m_painted = true;
            m_at << static_cast<QWidget*>(watched)->frameGeometry();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const char* m_className;
    QList<QRect> m_at;
    bool m_painted = false;
};
// A window put back where it opened in the turn after a window manager's placement, as the kit's
// windows put themselves back while just shown (the window manager's own rule is not one the
// offscreen platform has).
class PutBack : public TVNCustomMainWindow
{
public:
    using TVNCustomMainWindow::TVNCustomMainWindow;
    QPoint kept;

protected:
    void moveEvent(QMoveEvent* event) override
    {
        TVNCustomMainWindow::moveEvent(event);
        if (event->spontaneous() && !kept.isNull() && pos() != kept)
            QTimer::singleShot(0, this, [this] { move(kept); });
    }
};

// Every place a window takes while watched.
class MoveWatch : public QObject
{
public:
    MoveWatch(QWidget* window, QList<QRect>* stood) : m_window(window), m_stood(stood) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Move)
            m_stood->append(m_window->frameGeometry());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    QList<QRect>* m_stood;
};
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

    // A loading window comes up centred over the window it holds from its first frame: one shown
    // in the same turn just before or just after it (Project Management, whose list's refresh
    // shows it as the window opens), the main window, or the screen while no window of the
    // client is shown.
    void loadingWindowOverItsOwnerFromItsFirstFrame_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("dialog shown just before it") << "dialog first";
        QTest::newRow("dialog shown just after it") << "dialog after";
        QTest::newRow("main window only") << "main";
        QTest::newRow("main window not shown yet") << "nothing shown";
        QTest::newRow("main window shown just after it") << "main after";
    }
    void loadingWindowOverItsOwnerFromItsFirstFrame()
    {
        QFETCH(QString, order);
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        TVNCustomMainWindow main;
        main.setObjectName(QStringLiteral("main"));
        main.setGeometry(desk.left() + 380, desk.top() + 260, 360, 300);
        TVNCustom::setMainDialog(&main);
        TVNCustomLoading loading;
        const auto unset = qScopeGuard([&loading] {
            loading.Hide();
            TVNCustom::setMainDialog(nullptr);
        });
        auto* dialog = new TVNCustomMainWindow(&main);
        dialog->setObjectName(QStringLiteral("dialog"));
        dialog->setGeometry(desk.left() + 30, desk.top() + 20, 200, 150); // away from the main window's middle
        dialog->setWindowModality(Qt::ApplicationModal); // as it runs (exec)
        if (order != QLatin1String("nothing shown") && order != QLatin1String("main after")) {
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        FirstFrame first("TVNCustomLoadingDialog");
        if (order == QLatin1String("dialog first"))
            dialog->show();
        loading.Show(QStringLiteral("Refreshing project list..."));
        if (order == QLatin1String("dialog after"))
            dialog->show();
        if (order == QLatin1String("main after"))
            main.show();
        // Where it stands as the turn ends, before the client draws anything, then as drawn.
        first.Note(loading.Window());
        QVERIFY(QTest::qWaitFor([&] { return first.At().size() == 2; }, 5000));
        const bool overDialog = order.startsWith(QLatin1String("dialog"));
        const QRect owner = overDialog ? dialog->frameGeometry() : order == QLatin1String("nothing shown") ? desk : main.frameGeometry();
        for (const QRect& at : first.At())
            QVERIFY2((at.center() - owner.center()).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("first drawn at %1, its window at %2").arg(Text(at), Text(owner))));
    }

    // A window manager may map a window where its own rule puts it (the screen's top-left
    // corner) before the window puts itself back where it opened: the loading or progress window
    // over it stays where that window stands, never following it to the corner and back.
    void staysWhileItsWindowIsPutBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("loading window") << "loading";
        QTest::newRow("progress window") << "progress";
    }
    void staysWhileItsWindowIsPutBack()
    {
        QFETCH(QString, kind);
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        TVNCustomMainWindow main;
        main.setGeometry(desk.left() + 300, desk.top() + 200, 400, 300);
        TVNCustom::setMainDialog(&main);
        TVNCustomLoading loading;
        const auto unset = qScopeGuard([&loading] {
            loading.Hide();
            TVNCustom::setMainDialog(nullptr);
        });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* dialog = new PutBack(&main);
        dialog->resize(300, 200);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        const QPoint opened = dialog->pos();
        dialog->kept = opened;
        QWidget* over = nullptr;
        if (kind == QLatin1String("loading")) {
            loading.Show(QStringLiteral("Refreshing project list..."));
            over = loading.Window();
        } else {
            auto* progress = new YdProgressWidget(dialog);
            progress->SetType(YD_PROGRESS_SWITCH_SCHEME);
            progress->show();
            over = progress;
        }
        QVERIFY(over != nullptr && CentredOver(over, dialog));
        QList<QRect> stood{over->frameGeometry()};
        MoveWatch watch(over, &stood);
        // The window manager's placement, as it maps the window.
        dialog->windowHandle()->setPosition(desk.topLeft());
        QVERIFY2(QTest::qWaitFor([&] { return dialog->pos() != opened; }, 2000), "the window manager's placement reported");
        QVERIFY2(QTest::qWaitFor([&] { return dialog->pos() == opened; }, 5000), "the window back where it opened");
        QVERIFY(QTest::qWaitFor([&] { return CentredOver(over, dialog); }, 5000));
        for (const QRect& at : stood)
            QVERIFY2((at.center() - dialog->frameGeometry().center()).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("it stood at %1, its window at %2").arg(Text(at), Text(dialog->frameGeometry()))));
    }
};

QTEST_MAIN(TstProgressPlacement)
#include "tst_progressplacement.moc"
