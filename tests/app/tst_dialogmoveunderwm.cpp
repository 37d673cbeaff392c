// A dialog the user moves through the window manager (openbox on a virtual display of this
// program's own, the move sent through the X server as a drag with Alt or the window menu makes
// it) stays where the user put it, also just after it opened: only the window manager's own
// placement of a window it maps is put back over the window the dialog belongs to.

#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QWindow>

#include "TVNCustom.h"
#include "TVNCustomMainWindow.h"
#include "helpers/WindowManagerDisplay.h"
#include "helpers/WindowManagerTestMain.h"

namespace {

QString Where(const QPoint& p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

bool Exposed(const QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    return w->isVisible() && handle != nullptr && handle->isExposed();
}

} // namespace

class tst_DialogMoveUnderWm : public QObject
{
    Q_OBJECT

public:
    tst_DialogMoveUnderWm(QString display, QString notReady, QString failed)
        : m_display(std::move(display)), m_notReady(std::move(notReady)), m_failed(std::move(failed))
    {
    }

private:
    QString m_display;
    QString m_notReady;
    QString m_failed;

    // xdotool on the test's display; false, and the test failed, when it did not run through.
    bool Xdo(const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            tool.kill();
            tool.waitForFinished(5000);
            QTest::qFail(qPrintable(QStringLiteral("xdotool %1 failed: %2")
                                        .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(tool.readAllStandardError()))),
                         __FILE__, __LINE__);
            return false;
        }
        if (output != nullptr)
            *output = tool.readAllStandardOutput();
        return true;
    }

    // Where the X server has the window: the position xdotool reads.
    bool ServerPosition(QWidget* w, QPoint* at)
    {
        QByteArray shell;
        if (!Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(w->effectiveWinId())}, &shell))
            return false;
        int x = 0, y = 0;
        for (const QByteArray& line : shell.split('\n')) {
            if (line.startsWith("X="))
                x = line.mid(2).toInt();
            else if (line.startsWith("Y="))
                y = line.mid(2).toInt();
        }
        *at = QPoint(x, y);
        return true;
    }

    // Moves the window as the window manager does for the user, and waits until the client has
    // heard of it. False, and the test failed, when it never arrived.
    bool MoveByWindowManager(QWidget* w, const QPoint& to)
    {
        if (!Xdo({QStringLiteral("windowmove"), QString::number(w->effectiveWinId()), QString::number(to.x()),
                  QString::number(to.y())}))
            return false;
        if (!QTest::qWaitFor([&] { return w->pos() == to; }, 20000)) {
            QTest::qFail(qPrintable(QStringLiteral("the window manager's move to %1 never reached the window (at %2)")
                                        .arg(Where(to), Where(w->pos()))),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_notReady.isEmpty(), qPrintable(m_notReady));
        QVERIFY2(m_failed.isEmpty(), qPrintable(m_failed));
    }

    void keptWhereTheUserPutIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("shown") << "show";
        QTest::newRow("opened window-modal") << "open";
        QTest::newRow("shown again after it was closed") << "again";
    }
    void keptWhereTheUserPutIt()
    {
        QFETCH(QString, how);
        TVNCustomMainWindow owner;
        owner.setMinimumSize(900, 600);
        owner.setGeometry(200, 100, 900, 600);
        owner.show();
        QVERIFY2(QTest::qWaitFor([&] { return Exposed(&owner); }, 20000), "the owner window on the screen");

        TVNCustomMainWindow dialog(&owner);
        dialog.cSetTitleText(QStringLiteral("Settings"));
        dialog.cSetButtons(TVNCustom::ButtonOK | TVNCustom::ButtonCancel);
        dialog.setFixedSize(420, 260);
        auto bringUp = [&] {
            if (how == QLatin1String("open"))
                dialog.open();
            else
                dialog.show();
        };
        bringUp();
        if (how == QLatin1String("again")) {
            QVERIFY2(QTest::qWaitFor([&] { return Exposed(&dialog); }, 20000), "the dialog on the screen");
            dialog.hide();
            QVERIFY2(QTest::qWaitFor([&] { return !dialog.windowHandle()->isExposed(); }, 20000), "the dialog gone");
            bringUp();
        }
        // On the screen over the middle of its window, as the user sees it (put back there when
        // the window manager first mapped it elsewhere).
        auto overOwner = [&] {
            return Exposed(&dialog) && (dialog.geometry().center() - owner.geometry().center()).manhattanLength() <= 2;
        };
        QVERIFY2(QTest::qWaitFor(overOwner, 20000),
                 qPrintable(QStringLiteral("the dialog at %1, not over its window at %2").arg(Where(dialog.pos()), Where(owner.pos()))));
        const QPoint centred = dialog.pos();
        QPoint server;
        QVERIFY2(QTest::qWaitFor([&] { return ServerPosition(&dialog, &server) && server == centred && overOwner(); }, 20000),
                 qPrintable(QStringLiteral("the X server has the dialog at %1, not at %2").arg(Where(server), Where(centred))));

        // Dragged aside at once, and then again.
        for (const QPoint& to : {QPoint(40, 30), QPoint(700, 420)}) {
            QVERIFY(MoveByWindowManager(&dialog, to));
            // What the client does about the move is done by now; the window stays.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY2(dialog.pos() == to, qPrintable(QStringLiteral("moved back to %1 from where the user put it, %2")
                                                        .arg(Where(dialog.pos()), Where(to))));
            QVERIFY(ServerPosition(&dialog, &server));
            QCoreApplication::processEvents();
            QVERIFY2(dialog.pos() == to && server == to,
                     qPrintable(QStringLiteral("at %1 (the X server: %2), not where the user put it, %3")
                                    .arg(Where(dialog.pos()), Where(server), Where(to))));
        }
        // Its window moved too: the dialog keeps the user's place rather than following it.
        const QPoint kept = dialog.pos();
        QVERIFY(MoveByWindowManager(&owner, QPoint(120, 60)));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.pos(), kept);
        dialog.hide();
    }
};

int main(int argc, char** argv)
{
    return WindowManagerTestMain<tst_DialogMoveUnderWm>(argc, argv, {850, 899, false});
}

#include "tst_dialogmoveunderwm.moc"
