#pragma once

// The base of a test object under a window manager (WindowManagerTestMain makes it with the
// display's name, what is missing to run and what failed as the display started): the main window
// a case opens, the client's look for the start, the steps run by a Hand on a thread of their own
// while the GUI thread runs the client, and the camera calls the loading cases hold.

#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QResource>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include "TVNCustom.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"
#include "helpers/Hand.h"

class WindowManagerCase : public QObject
{
public:
    WindowManagerCase(QString display, QString notReady, QString failed)
        : m_display(std::move(display))
        , m_notReady(std::move(notReady))
        , m_failed(std::move(failed))
    {
    }

protected:
    // The client's resources, style sheet and English, with the fixed font of the tests; files are
    // found from the program's folder.
    static void UseClientLook()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        const QString appDir = QCoreApplication::applicationDirPath();
        QResource::registerResource(appDir + QStringLiteral("/rcc/Wendal_Default.rcc"));
        QResource::registerResource(appDir + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml"));
        TVNCustomTest::UseFixedFont();
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
    }

    // Runs the steps on a thread of their own while this thread runs the client; once they end,
    // `unwind` (what the case left open) runs and the modal window still open is rejected, every
    // 100 ms, so that the client's loops return here. What failed, empty when the steps went through.
    QString DriveSteps(const std::function<bool(Hand&)>& steps, const std::function<void()>& unwind) const
    {
        Hand hand(m_display);
        std::unique_ptr<QThread> thread(QThread::create([&] { steps(hand); }));
        QTimer unwinding;
        QObject::connect(&unwinding, &QTimer::timeout, [&] {
            if (!thread->isFinished())
                return;
            unwind();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        });
        unwinding.start(100);
        thread->start();
        if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 240000))
            return QStringLiteral("the steps did not end within 240 s");
        thread->wait();
        return hand.Failure();
    }

    // The popup still open closed (for DriveSteps' `unwind`).
    static void ClosePopup()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The camera calls the loading cases hold answered again.
    static void ReleaseLoadingCalls()
    {
        for (const char* call : {"Login", "Logout", "GetSchemeList"})
            YdSimWorld::Instance().HoldCalls(QLatin1String(call), false);
    }

    QString m_display;
    QString m_notReady; // what is missing to run at all
    QString m_failed;   // what failed as the display started
    QPointer<VextraClient> m_window;
};
