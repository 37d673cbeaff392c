#pragma once

// The main window's title bar at the desktop sizes the client is used on, in the fonts the client
// itself uses: what the tests of its layout check.

#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QResource>

#include "IYdDeviceControl.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "VextraClient.h"
#include "YdControlManager.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"
#include "SchemeRunWidget.h"
#include "YdCentralWindow.h"
#include "MainWindowSim.h"
#include "SimCameras.h"

namespace TitleBarFit {

class Fixture : public QObject
{
protected:
    // Everything the user sees in the title bar, in title-bar coordinates.
    static QList<QWidget*> visibleControls(TVNCustomTitleBar* bar)
    {
        QList<QWidget*> out;
        for (QWidget* w : bar->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(bar) || w->width() <= 0)
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
                out << w;
        }
        return out;
    }

    static QRect inBar(QWidget* w, TVNCustomTitleBar* bar) { return QRect(w->mapTo(bar, QPoint(0, 0)), w->size()); }

    // Everything in the bar fits: nothing leaves it, is squeezed or overlaps, and each button
    // shows the start of its name (or its icon alone where the window is small).
    static void checkFits(VextraClient* w, const QSize& desktop, const QString& language, bool maximized)
    {
        TVNCustomTitleBar* bar = w->cTitleBar();
        const QString shots = qEnvironmentVariable("QXK_TITLEBAR_SHOTS");
        if (!shots.isEmpty())
            w->grab().save(QStringLiteral("%1/main-%2x%3-%4%5.png")
                              .arg(shots)
                              .arg(desktop.width())
                              .arg(desktop.height())
                              .arg(language, maximized ? "-max" : ""));

        if (qEnvironmentVariableIsSet("QXK_TITLEBAR_DUMP"))
            for (QWidget* c : visibleControls(bar))
                qDebug() << c->metaObject()->className() << c->objectName() << inBar(c, bar) << c->sizeHint() << c->minimumSizeHint() << (qobject_cast<QAbstractButton*>(c) ? qobject_cast<QAbstractButton*>(c)->text() : QString());
        QCOMPARE(w->CameraCombo()->width(), 175);
        const QList<QWidget*> controls = visibleControls(bar);
        QVERIFY(controls.size() >= 9);
        for (QWidget* c : controls) {
            const QRect r = inBar(c, bar);
            QVERIFY2(bar->rect().contains(r), qPrintable(c->objectName() + " leaves the title bar"));
            // A button narrower than it asks to be cuts its text or icon.
            QVERIFY2(c->width() >= qMin(c->sizeHint().width(), c->maximumWidth()),
                     qPrintable(QString("%1 squeezed: %2 < %3").arg(c->objectName()).arg(c->width()).arg(c->sizeHint().width())));
            for (QWidget* other : controls)
                if (other != c && !c->isAncestorOf(other) && !other->isAncestorOf(c))
                    QVERIFY2(!r.intersects(inBar(other, bar)),
                             qPrintable(c->objectName() + " overlaps " + other->objectName()));
        }
        // Each name whole, or the icon alone with the name as tool tip: never a cut name.
        for (int id = 0; id < VextraClient::BtnCameraManagement; ++id) {
            TVNCustomPushButton* b = w->ToolButton(id);
            QVERIFY(!b->toolTip().isEmpty());
            QVERIFY2(b->text().isEmpty() || b->text() == b->toolTip(), qPrintable(b->text()));
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) + b->iconSize().width() <= b->width(),
                     qPrintable(b->text()));
        }
        // Where the window spans the width of a desktop the client is used on (1280 pixels and
        // more), every button keeps its whole name; in the smaller window of a 1280 x 720
        // desktop the buttons may show their icons alone.
        if (bar->width() >= 1280) {
            for (int id = 0; id < VextraClient::BtnCameraManagement; ++id)
                QVERIFY2(w->ToolButton(id)->text() == w->ToolButton(id)->toolTip(),
                         qPrintable(w->ToolButton(id)->text() + " / " + w->ToolButton(id)->toolTip()));
        }
        // The role: its whole name, or its icon with the name as tool tip.
        QPushButton* role = w->RoleMenuButton();
        if (!role->isHidden()) {
            QVERIFY(!role->toolTip().isEmpty());
            QVERIFY2(role->text().isEmpty() || role->text() == role->toolTip(), qPrintable(role->text()));
        }
    }

    // For initTestCase: false when the simulated cameras are not part of this build.
    static bool Start()
    {
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustomTest::Enable();
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml")); // the shipped look
        return YdControlManager::Instance()->GetPlugin() != nullptr;
    }
    // For cleanup.
    static void Close()
    {
        SimCameras::LogoutAll();
        SysPort::Test::SetScreen(QRect(), QRect());
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
    }

    // The rows of fits() in one language ("ENG" or "CH"): each size, maximized or not, with an
    // Administrator logged in or nobody.
    static void Rows(const char* lang)
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("loggedIn");
        for (bool loggedIn : {false, true}) {
            const QByteArray who = loggedIn ? " Administrator" : " nobody logged in";
            QTest::newRow(QByteArray("1280x720 ") + lang + who) << QSize(1280, 720) << lang << false << loggedIn;
            QTest::newRow(QByteArray("1280x720 maximized ") + lang + who)
                << QSize(1280, 720) << lang << true << loggedIn;
            QTest::newRow(QByteArray("1366x768 ") + lang + who) << QSize(1366, 768) << lang << false << loggedIn;
            QTest::newRow(QByteArray("1920x1080 ") + lang + who) << QSize(1920, 1080) << lang << false << loggedIn;
            QTest::newRow(QByteArray("1920x1080 maximized ") + lang + who)
                << QSize(1920, 1080) << lang << true << loggedIn;
        }
    }
    // The window of a row of Rows() opened in its language, logged in or not, and its bar checked.
    static void Fits()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        QFETCH(bool, maximized);
        QFETCH(bool, loggedIn);
        SysPort::Test::SetScreen(QRect(QPoint(0, 0), desktop), QRect(QPoint(0, 0), desktop));
        ZRNInterface::setLanguage(language);
        VextraClient w;
        QVERIFY(w.Init());
        w.FindMenuAction(language == QLatin1String("CH") ? VextraClient::ActChinese : VextraClient::ActEnglish)->trigger();
        if (maximized)
            w.setGeometry(QRect(QPoint(0, 0), desktop)); // offscreen has no window manager to maximise
        w.show();
        if (loggedIn) {
            QVERIFY(SimCameras::Login(1, "Admin"));
            w.OnSigLogin(1);
            QVERIFY(!w.RoleMenuButton()->isHidden());
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        checkFits(&w, desktop, language, maximized);
    }
};

} // namespace TitleBarFit
