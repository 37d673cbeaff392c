// The main window on small desktops (800 x 600, the smallest the client is used on, filled; and
// 1024 x 768 with the window at the smallest size it lets itself be), in English and Chinese: every control of the run
// page, the editing wizard's steps and editors, the settings dialogs and the monitor keeps at
// least the size it needs, and every button of the image view's bar can be reached, through the
// bar's overflow menu where the bar is too narrow.

#include <QtTest>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QResource>
#include <QScrollBar>
#include <QScreen>
#include <QStackedWidget>

#include <functional>

#include "BarOverflowButton.h"
#include "CSaveSettingButton.h"
#include "IYdDeviceControl.h"
#include "OutputBaseWidget.h"
#include "OutputMainWidget.h"
#include "QPrevTitleBar.h"
#include "SchemeEditWidget.h"
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "VextraClient.h"
#include "YdCentralWindow.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdEditStepWidget.h"
#include "YdMultiClient.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "ZRNInterface.h"
#include "CStepPushButton.h"
#include "helpers/MainWindowSim.h"
#include "helpers/SimCameras.h"

namespace {

QString Describe(QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    if (text.isEmpty())
        text = w->toolTip();
    QStringList chain;
    for (QWidget* p = w->parentWidget(); p != nullptr && chain.size() < 3; p = p->parentWidget())
        chain << QString::fromLatin1(p->metaObject()->className());
    return QStringLiteral("%1 \"%2\" \"%3\" in %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text.left(40), chain.join('/'));
}

bool InScrollArea(QWidget* w, QWidget* top)
{
    for (QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p) != nullptr)
            return true;
    return false;
}

// Where a scroll area holding `w` cuts it without a scroll bar that reaches the rest (a user
// reaches it at most with a sideways wheel): empty when every part can be scrolled to.
QString BeyondScrolling(QWidget* w, QWidget* top)
{
    // What an inner area cuts off is its own to scroll to; an outer one sees what the inner shows.
    QRect part(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (area == nullptr)
            continue;
        QWidget* view = area->viewport();
        if (!view->isAncestorOf(w)) // a header, a scroll bar: beside what scrolls
            continue;
        const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
        const bool cutAcross = part.left() < shown.left() || part.right() > shown.right();
        const bool cutDown = part.top() < shown.top() || part.bottom() > shown.bottom();
        if (cutAcross && !area->horizontalScrollBar()->isVisibleTo(top))
            return QStringLiteral("cut off at the side of %1 \"%2\", which has no horizontal scroll bar")
                .arg(QString::fromLatin1(area->metaObject()->className()), area->objectName());
        if (cutDown && !area->verticalScrollBar()->isVisibleTo(top))
            return QStringLiteral("cut off at the foot of %1 \"%2\", which has no vertical scroll bar")
                .arg(QString::fromLatin1(area->metaObject()->className()), area->objectName());
        part &= shown;
        if (part.isEmpty())
            break;
    }
    return QString();
}

// The part of `w` that what holds it leaves visible, in its own coordinates.
QRect ShownPart(QWidget* w)
{
    QRect r = w->rect();
    QPoint offset;
    for (QWidget* p = w; !p->isWindow() && p->parentWidget() != nullptr; p = p->parentWidget()) {
        offset += p->pos();
        r &= p->parentWidget()->rect().translated(-offset);
    }
    return r;
}

// The controls a user works with or reads, shown in `top`, that are smaller than they need,
// empty, or cut off by what holds them (a scroll area may hide part of what it scrolls).
QStringList Squeezed(QWidget* top)
{
    QStringList out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->window() != top->window() || !w->isVisibleTo(top))
            continue;
        auto* label = qobject_cast<QLabel*>(w);
        const bool control = qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr
                             || qobject_cast<QAbstractSpinBox*>(w) != nullptr
                             || (qobject_cast<QLineEdit*>(w) != nullptr
                                 && qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr
                                 && qobject_cast<QComboBox*>(w->parentWidget()) == nullptr)
                             || (label != nullptr && !label->text().trimmed().isEmpty());
        if (!control)
            continue;
        const QSize need = w->minimumSizeHint().expandedTo(QSize(1, 1)).boundedTo(w->maximumSize());
        if (w->width() < need.width() || w->height() < need.height()) {
            out << QStringLiteral("%1 squeezed: %2x%3 < %4x%5")
                       .arg(Describe(w))
                       .arg(w->width())
                       .arg(w->height())
                       .arg(need.width())
                       .arg(need.height());
            continue;
        }
        // A text shortened with "..." where its whole text is nowhere at hand.
        if (auto* kitLabel = qobject_cast<TVNCustomLabel*>(w)) {
            const QString text = kitLabel->text();
            if (kitLabel->cDisplayedText() != text && !kitLabel->toolTip().contains(text))
                out << QStringLiteral("%1 cut to \"%2\" without its whole text as tool tip").arg(Describe(w), kitLabel->cDisplayedText());
        }
        const QRect shown = ShownPart(w);
        if (!InScrollArea(w, top) && shown != w->rect())
            out << QStringLiteral("%1 cut off: %2x%3 of %4x%5 shown")
                       .arg(Describe(w))
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(w->width())
                       .arg(w->height());
        const QString unscrolled = BeyondScrolling(w, top);
        if (!unscrolled.isEmpty())
            out << QStringLiteral("%1 %2").arg(Describe(w), unscrolled);
    }
    return out;
}

// The button of `bar` that opens its overflow menu, when shown.
TVNCustomPushButton* OverflowButton(QWidget* bar)
{
    auto* more = bar->findChild<TVNCustomPushButton*>(QStringLiteral("BarOverflow"));
    return more != nullptr && more->isVisibleTo(bar) ? more : nullptr;
}

TVNCustomMenu* OverflowMenu(QWidget* bar)
{
    TVNCustomPushButton* more = OverflowButton(bar);
    return more != nullptr ? more->findChild<TVNCustomMenu*>() : nullptr;
}

// Whether a user reaches `button` of `bar`: shown whole in the bar, or an entry of the bar's
// overflow menu under its name.
bool Reachable(QWidget* bar, QAbstractButton* button)
{
    if (button->isVisibleTo(bar->window())
        && button->width() >= button->minimumSizeHint().boundedTo(button->maximumSize()).width()
        && ShownPart(button) == button->rect())
        return true;
    TVNCustomMenu* menu = OverflowMenu(bar);
    if (menu == nullptr || !OverflowButton(bar)->isVisibleTo(bar->window()))
        return false;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == button->toolTip() && !a->text().isEmpty())
            return true;
    return false;
}

QString Unreachable(QPrevTitleBar* bar, const QList<QAbstractButton*>& buttons)
{
    QStringList out;
    for (QAbstractButton* b : buttons)
        if (!Reachable(bar, b))
            out << QStringLiteral("\"%1\" of the image bar cannot be reached (%2 in a bar of %3, %4)")
                       .arg(b->toolTip())
                       .arg(QString::number(b->x()) + QLatin1Char(',') + QString::number(b->width()))
                       .arg(bar->width())
                       .arg(b->isVisibleTo(bar) ? QStringLiteral("shown") : QStringLiteral("hidden"));
    return out.join('\n');
}

// The buttons of `dialog` a user cannot reach on `desk`: lying off it, or in a scroll area whose
// view lies off it (what a scroll area holds is reached by scrolling, as long as it is on screen).
QStringList OffTheDesktop(QWidget* dialog, const QRect& desk)
{
    QStringList out;
    const QRect frame = dialog->frameGeometry();
    if (!desk.contains(frame))
        out << QStringLiteral("the window at %1,%2 %3x%4 reaches off the %5x%6 desktop")
                   .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                   .arg(desk.width()).arg(desk.height());
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->window() != dialog || !b->isVisibleTo(dialog))
            continue;
        QWidget* shown = b;
        for (QWidget* p = b->parentWidget(); p != nullptr && p != dialog; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
                shown = area->viewport();
        const QRect at(shown->mapToGlobal(QPoint(0, 0)), shown->size());
        if (!desk.contains(at))
            out << QStringLiteral("%1 off the desktop at %2,%3 %4x%5")
                       .arg(Describe(b)).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    }
    return out;
}

} // namespace

class tst_SmallWindow : public QObject
{
    Q_OBJECT
    VextraClient* m_window = nullptr;
    QStringList m_found;
    QRect m_desktop;

    void Check(QWidget* top, const QString& where)
    {
        QCoreApplication::processEvents();
        for (const QString& s : Squeezed(top))
            m_found << where + QStringLiteral(": ") + s;
    }

    // Runs `inside` in the dialog a click on `open` brings up; false when none came.
    static bool InDialog(const std::function<void()>& open, const std::function<void(TVNCustomMainWindow*)>& inside)
    {
        bool opened = false;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* dialog) {
            opened = true;
            dialog->ensurePolished();
            QCoreApplication::processEvents();
            inside(dialog);
            return 0;
        });
        open();
        return opened;
    }

    // Checks `top` on each page its short navigation lists lead to, as a user clicks through them;
    // a dialog's buttons also within the desktop.
    void CheckPages(QWidget* top, const QString& where)
    {
        Check(top, where);
        if (top->isWindow() && top != m_window)
            for (const QString& s : OffTheDesktop(top, m_desktop))
                m_found << where + QStringLiteral(": ") + s;
        for (QListWidget* list : top->findChildren<QListWidget*>()) {
            if (!list->isVisibleTo(top) || list->count() > 8)
                continue;
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                if (item->isHidden() || !(item->flags() & Qt::ItemIsEnabled))
                    continue;
                list->scrollToItem(item);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
                Check(top, where + QStringLiteral(" > ") + item->text());
                if (top->isWindow() && top != m_window)
                    for (const QString& s : OffTheDesktop(top, m_desktop))
                        m_found << where + QStringLiteral(" > ") + item->text() + QStringLiteral(": ") + s;
            }
        }
    }

    // The window on a desktop of that size, filling it or at the smallest size it allows.
    void Open(const QSize& desktop, const QString& language, bool smallest)
    {
        m_desktop = QRect(QPoint(0, 0), desktop);
        SysPort::Test::SetScreen(m_desktop, m_desktop);
        m_window = MainWindowSim::OpenLoggedIn(1, QStringLiteral("Admin"));
        QVERIFY(m_window != nullptr);
        SysPort::Test::SetScreen(m_desktop, m_desktop); // the kit's reset in the opening forgot it
        QVERIFY(MainWindowSim::SwitchLanguage(m_window, language == QLatin1String("CH")));
        const QSize size = smallest ? m_window->minimumSize() : desktop;
        QVERIFY2(size.width() <= desktop.width() && size.height() <= desktop.height(), "the window fits the desktop");
        m_window->setGeometry(QRect(QPoint(0, 0), size));
        QVERIFY2(QTest::qWaitFor([&] { return m_window->size() == size; }), "the window at its size");
        m_found.clear();
    }

private slots:
    void initTestCase()
    {
        if (!SimCameras::StartClientTest())
            QSKIP("The simulated cameras are not part of this build.");
        QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
        TVNCustom::addXmlPath(QStringLiteral(":/Client/QSS/CustomStyleSheet_OT.xml")); // the shipped look
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        SimCameras::LogoutAll();
        YdUtilInteface::SetMultiCameraMode(0);
        SysPort::Test::SetScreen(QRect(), QRect());
        ZRNInterface::setLanguage(QStringLiteral("ENG"));
    }

    void everythingReachable_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("smallest");
        for (const char* lang : {"ENG", "CH"}) {
            QTest::newRow(QByteArray("800x600 desktop filled ") + lang) << QSize(800, 600) << lang << false;
            QTest::newRow(QByteArray("1024x768 desktop, smallest window ") + lang) << QSize(1024, 768) << lang << true;
        }
    }
    // Walks the pages, steps, editors and dialogs as a user does and lists every control that is
    // squeezed, cut off or out of reach.
    void everythingReachable()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        QFETCH(bool, smallest);
        Open(desktop, language, smallest);
        if (QTest::currentTestFailed())
            return;
        YdCentralWindow* central = m_window->CentralWindow();
        QPrevTitleBar* bar = central->RenderWidget()->GetTitleBar();

        Check(m_window, QStringLiteral("run page"));
        const QString runBar = Unreachable(bar, {bar->SaveButton(), bar->SaveSettingButton(), bar->ZoomOutButton(),
                                                 bar->ZoomInButton(), bar->FitButton()});
        if (!runBar.isEmpty())
            m_found << QStringLiteral("run page: ") + runBar;

        // Every dialog of the title bar and its pages.
        const QList<QPair<int, QString>> dialogs{{VextraClient::BtnCommunication, QStringLiteral("Communication")},
                                                 {VextraClient::BtnCameraSettings, QStringLiteral("Camera Settings")},
                                                 {VextraClient::BtnIOSettings, QStringLiteral("IO Settings")},
                                                 {VextraClient::BtnOperation, QStringLiteral("Operation Management")},
                                                 {VextraClient::BtnProject, QStringLiteral("Project")}};
        for (const auto& d : dialogs) {
            const bool opened = InDialog([&] { QTest::mouseClick(m_window->ToolButton(d.first), Qt::LeftButton); },
                                         [&](TVNCustomMainWindow* dialog) { CheckPages(dialog, d.second); });
            QVERIFY2(opened, qPrintable(d.second + " did not open"));
        }
        const QList<QPair<int, QString>> menuDialogs{{VextraClient::ActSystemSettings, QStringLiteral("System Settings")},
                                                     {VextraClient::ActAbout, QStringLiteral("About")},
                                                     {VextraClient::ActRoleManagement, QStringLiteral("Role Management")},
                                                     {VextraClient::ActChangePassword, QStringLiteral("Change Password")},
                                                     {VextraClient::ActSwitchRole, QStringLiteral("Switch Role")}};
        for (const auto& d : menuDialogs)
            QVERIFY2(InDialog([&] { m_window->FindMenuAction(d.first)->trigger(); },
                              [&](TVNCustomMainWindow* dialog) { CheckPages(dialog, d.second); }),
                     qPrintable(d.second + " did not open"));
        QVERIFY2(InDialog([&] { m_window->ShowLoginWindow(); },
                          [&](TVNCustomMainWindow* dialog) { CheckPages(dialog, QStringLiteral("login window")); }),
                 "the login window did not open");

        // The editing wizard, step by step, and the editors of the output step.
        m_window->TurnToSchemeEditWidget(false);
        SchemeEditWidget* wizard = central->EditPage();
        QVERIFY2(QTest::qWaitFor([&] { return central->IsEditPageShown(); }), "the edit page");
        for (int step = 0; step < 4; ++step) {
            QTest::mouseClick(wizard->StepBar()->StepButton(step), Qt::LeftButton);
            QVERIFY2(QTest::qWaitFor([&] { return wizard->CurrentStep() == step; }), qPrintable(QStringLiteral("step %1").arg(step)));
            Check(m_window, QStringLiteral("wizard step %1").arg(step + 1));
            const QString editBar = Unreachable(bar, {bar->ZoomOutButton(), bar->ZoomInButton(), bar->FitButton()});
            if (!editBar.isEmpty())
                m_found << QStringLiteral("wizard step %1: ").arg(step + 1) + editBar;
        }
        auto* output = qobject_cast<OutputMainWidget*>(wizard->OutputPage());
        QVERIFY(output != nullptr);
        IYdDeviceControl* camera = YdControlManager::Instance()->GetDevice(1);
        bool on = true;
        QVERIFY(camera->SetLogicParam(QStringLiteral("logic"), QStringLiteral("LogicType"), 3));
        for (const char* module : {"saveimage", "format"})
            QVERIFY(camera->SetModuleBoolParam(QString::fromLatin1(module),
                                               QLatin1String(module) == QLatin1String("format") ? QStringLiteral("FormatEnable")
                                                                                                : QStringLiteral("saveimage_enable"),
                                               &on));
        QTest::mouseClick(wizard->StepBar()->StepButton(2), Qt::LeftButton);
        QTest::mouseClick(wizard->StepBar()->StepButton(3), Qt::LeftButton);
        Check(m_window, QStringLiteral("output step, every output on"));
        const QList<QPair<QAbstractButton*, QString>> editors{{output->LogicEdit(), QStringLiteral("custom logic")},
                                                             {output->SaveImageEdit(), QStringLiteral("save image")},
                                                             {output->ToolResultsEdit(), QStringLiteral("tool results")},
                                                             {output->IOEdit(), QStringLiteral("I/O")}};
        for (const auto& e : editors) {
            if (!e.first->isVisibleTo(m_window) || e.first->width() <= 0) {
                m_found << QStringLiteral("output step: the Edit of %1 cannot be reached").arg(e.second);
                continue;
            }
            InDialog([&] { QTest::mouseClick(e.first, Qt::LeftButton); },
                     [&](TVNCustomMainWindow* editor) { CheckPages(editor, QStringLiteral("output editor ") + e.second); });
        }

        // The monitor, a window of its own.
        m_window->ShowRunPage(false, false);
        QTest::mouseClick(m_window->ToolButton(VextraClient::BtnMonitoring), Qt::LeftButton);
        YdMultiClient* monitor = m_window->MultiClient();
        QVERIFY2(QTest::qWaitFor([&] { return monitor != nullptr && monitor->isVisible(); }), "the monitor");
        // On a desktop smaller than its usual size it opens maximized, as the main window does.
        QVERIFY2(monitor->isMaximized(), "the monitor opened maximized on the small desktop");
        if (smallest) {
            monitor->showNormal();
            monitor->resize(monitor->minimumSize());
        }
        Check(monitor, QStringLiteral("monitor"));
        QVERIFY2(InDialog([&] { QTest::mouseClick(monitor->CameraManagementButton(), Qt::LeftButton); },
                          [&](TVNCustomMainWindow* dialog) { CheckPages(dialog, QStringLiteral("Camera Management")); }),
                 "Camera Management did not open");
        monitor->close();
        QVERIFY2(QTest::qWaitFor([&] { return m_window->isVisible(); }), "the main window back from the monitor");

        for (const QString& f : m_found)
            qWarning().noquote() << f;
        QVERIFY2(m_found.isEmpty(), qPrintable(QStringLiteral("%1 controls squeezed or out of reach (listed above)").arg(m_found.size())));
    }

    // Operation Management at 800 x 600, 1024 x 768 and 1366 x 768: the buttons of each page's
    // filter rows (Search, Export, Extend or Pick up, Delete) lie whole in the visible body, not
    // past its right edge behind a scroll bar, on every page, with its period shown (Extend) or
    // not, and on the other pages meanwhile and after: no page's row widens the body. The table
    // and the paging bar a Search brings up lie within the page, the bar under the table's last
    // row (the period's line takes its room from the table), and the table as wide as the rows.
    void operationRowsInView_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("language");
        for (const QSize& size : {QSize(800, 600), QSize(1024, 768), QSize(1366, 768)})
            for (const char* lang : {"ENG", "CH"})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(lang)))
                    << size << QString::fromLatin1(lang);
    }
    void operationRowsInView()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, language);
        Open(desktop, language, false);
        if (QTest::currentTestFailed())
            return;
        const QString folder = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        const bool opened = InDialog(
            [&] { QTest::mouseClick(m_window->ToolButton(VextraClient::BtnOperation), Qt::LeftButton); },
            [&](TVNCustomMainWindow* dialog) {
                auto* list = dialog->findChild<QListWidget*>();
                auto* stack = dialog->findChild<QStackedWidget*>();
                QVERIFY(list != nullptr && stack != nullptr);
                dialog->show();
                const auto pageName = [&](int i) { return list->item(i)->text().trimmed(); };
                const auto turnTo = [&](int i) {
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
                    return QTest::qWaitFor([&] { return stack->currentIndex() == i; });
                };
                // The page's buttons whole within what the body shows without scrolling, and the
                // body no wider than its view.
                const auto check = [&](const QString& where) {
                    QCoreApplication::processEvents();
                    QWidget* page = stack->currentWidget();
                    QWidget* body = page;
                    QAbstractScrollArea* area = nullptr;
                    for (QWidget* p = page->parentWidget(); p != nullptr && p != dialog; p = p->parentWidget())
                        if (auto* a = qobject_cast<QAbstractScrollArea*>(p)) {
                            body = a->viewport();
                            area = a;
                        }
                    if (body == page)
                        body = dialog;
                    const QRect shown(body->mapToGlobal(QPoint(0, 0)), body->size());
                    for (auto* b : page->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
                        if (!b->isVisibleTo(dialog))
                            continue;
                        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
                        if (!shown.contains(at) || b->width() < b->sizeHint().width())
                            m_found << QStringLiteral("%1: %2 cut: %3,%4 %5x%6 (needs %7 wide) in a body of %8,%9 %10x%11")
                                           .arg(where, Describe(b))
                                           .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                           .arg(b->sizeHint().width())
                                           .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
                    }
                    if (area != nullptr && area->horizontalScrollBar()->maximum() > 0)
                        m_found << QStringLiteral("%1: the body %2 px wider than its view")
                                       .arg(where).arg(area->horizontalScrollBar()->maximum());
                    // The page's parts within it, none over another (the paging bar under the
                    // table's last row, not over it).
                    QList<QWidget*> parts;
                    for (auto* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                        if (w->isVisibleTo(dialog) && !w->isWindow())
                            parts << w;
                    for (int a = 0; a < parts.size(); ++a) {
                        if (!page->rect().contains(parts[a]->geometry()))
                            m_found << QStringLiteral("%1: %2 at %3,%4 %5x%6 past the page of %7x%8")
                                           .arg(where, Describe(parts[a]))
                                           .arg(parts[a]->x()).arg(parts[a]->y()).arg(parts[a]->width()).arg(parts[a]->height())
                                           .arg(page->width()).arg(page->height());
                        for (int b = a + 1; b < parts.size(); ++b)
                            if (parts[a]->geometry().intersects(parts[b]->geometry()))
                                m_found << QStringLiteral("%1: %2 over %3").arg(where, Describe(parts[a]), Describe(parts[b]));
                    }
                    // The log table or image list ends where the rows above it and the paging bar
                    // end.
                    int rowsEnd = -1;
                    for (QWidget* w : parts)
                        if (!w->inherits("LogTableView") && !w->inherits("ImgListView"))
                            rowsEnd = qMax(rowsEnd, w->geometry().right());
                    for (QWidget* w : parts)
                        if ((w->inherits("LogTableView") || w->inherits("ImgListView")) && w->geometry().right() != rowsEnd)
                            m_found << QStringLiteral("%1: %2 ends %3 px left of the rows around it")
                                           .arg(where, Describe(w)).arg(rowsEnd - w->geometry().right());
                    if (!folder.isEmpty())
                        dialog->grab().save(QStringLiteral("%1/operation-%2x%3-%4-%5.png")
                                                .arg(folder).arg(desktop.width()).arg(desktop.height()).arg(language)
                                                .arg(QString(where).replace(QLatin1Char(' '), QLatin1Char('_'))
                                                         .replace(QLatin1Char('/'), QLatin1Char('-'))));
                };
                // the button of the current page with that text, when it has one
                const auto button = [&](const QString& text) -> QAbstractButton* {
                    for (auto* b : stack->currentWidget()->findChildren<QAbstractButton*>())
                        if (b->isVisibleTo(dialog) && b->text() == text)
                            return b;
                    return nullptr;
                };
                // the page's Extend / Pick up toggle, when it has one
                const auto toggle = [&]() -> QAbstractButton* {
                    const QStringList names{QCoreApplication::translate("LogFilterBar", "Extend"),
                                            QCoreApplication::translate("LogFilterBar", "Pick up"),
                                            QCoreApplication::translate("YdDeviceImgPageBase", "Extend"),
                                            QCoreApplication::translate("YdDeviceImgPageBase", "Pick up")};
                    for (auto* b : stack->currentWidget()->findChildren<QAbstractButton*>())
                        if (b->isVisibleTo(dialog) && names.contains(b->text()))
                            return b;
                    return nullptr;
                };
                for (int i = 0; i < list->count(); ++i) {
                    QVERIFY2(turnTo(i), "the page chosen");
                    check(pageName(i));
                }
                for (int i = 0; i < list->count(); ++i) {
                    QVERIFY2(turnTo(i), "the page chosen");
                    QAbstractButton* extend = toggle();
                    if (extend == nullptr)
                        continue;
                    QTest::mouseClick(extend, Qt::LeftButton);
                    check(pageName(i) + QStringLiteral(" extended"));
                    // A log page's Search over the period brings up its paging bar under the table.
                    QAbstractButton* search = stack->currentWidget()->inherits("LogPageBase")
                                                  ? button(QCoreApplication::translate("LogFilterBar", "Search"))
                                                  : nullptr;
                    if (search != nullptr) {
                        auto* paging = stack->currentWidget()->findChild<TVNCustomPagingCtrl*>();
                        QVERIFY(paging != nullptr);
                        TVNCustomTest::ClearMessages();
                        QTest::mouseClick(search, Qt::LeftButton);
                        QVERIFY2(QTest::qWaitFor([&] { return paging->isVisibleTo(dialog) || !TVNCustomTest::Messages().isEmpty(); }, 30000),
                                 qPrintable(pageName(i) + QStringLiteral(": its paging bar after Search")));
                        QVERIFY2(paging->isVisibleTo(dialog),
                                 qPrintable(pageName(i) + QStringLiteral(": ") + TVNCustomTest::Messages().value(0).text));
                        check(pageName(i) + QStringLiteral(" extended, searched"));
                    }
                    for (int j = 0; j < list->count(); ++j)
                        if (j != i) {
                            QVERIFY2(turnTo(j), "the page chosen");
                            check(pageName(j) + QStringLiteral(" while ") + pageName(i) + QStringLiteral(" is extended"));
                        }
                    QVERIFY2(turnTo(i), "the page chosen");
                    QTest::mouseClick(extend, Qt::LeftButton);
                    check(pageName(i) + QStringLiteral(" collapsed again"));
                }
            });
        QVERIFY2(opened, "Operation Management did not open");
        for (const QString& f : m_found)
            qWarning().noquote() << f;
        QVERIFY2(m_found.isEmpty(), qPrintable(QStringLiteral("%1 parts cut or covered (listed above)").arg(m_found.size())));
    }

    // On the run page of an 800 x 600 window Save Image starts the camera saving its images and
    // Save Setting opens the choice of the folder, whichever way the bar offers them.
    void imageSavingReachable()
    {
        Open(QSize(800, 600), QStringLiteral("ENG"), false);
        if (QTest::currentTestFailed())
            return;
        QPrevTitleBar* bar = m_window->CentralWindow()->RenderWidget()->GetTitleBar();
        YdControlPluginInterface* plugin = YdControlManager::Instance()->GetPlugin();
        QCOMPARE(plugin->GetSavingDeviceIndex(), -1);
        const auto use = [&](QAbstractButton* button, const QString& entry) {
            if (button->isVisibleTo(m_window)) {
                if (auto* setting = qobject_cast<CSaveSettingButton*>(button))
                    setting->PathAction()->trigger(); // its menu as a click pops it up
                else
                    QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
            TVNCustomPushButton* more = OverflowButton(bar);
            if (more == nullptr || !more->isVisibleTo(m_window))
                return false;
            TVNCustomTest::PushMenuAnswer(entry);
            QTest::mouseClick(more, Qt::LeftButton);
            return true;
        };
        // The menu's Save Image says whether saving is on, as the bar button does, with its picture.
        const auto entryOn = [&](bool on) {
            bar->OverflowButton()->OnClicked(); // the menu as it opens
            for (QAction* a : bar->OverflowButton()->Menu()->actions())
                if (a->text() == bar->SaveButton()->toolTip())
                    return a->isCheckable() && a->isChecked() == on && !a->icon().isNull();
            return false;
        };
        QVERIFY2(entryOn(false), "the menu's Save Image shown off, with its picture");
        QVERIFY2(use(bar->SaveButton(), QStringLiteral("Save Image")), "Save Image is nowhere in the image bar");
        QVERIFY2(QTest::qWaitFor([&] { return plugin->GetSavingDeviceIndex() == 1; }), "the camera saving its images");
        QVERIFY2(entryOn(true), "the menu's Save Image shown on while the camera saves");

        QString shown;
        QVERIFY2(InDialog([&] { QVERIFY(use(bar->SaveSettingButton(), QStringLiteral("Path Setting"))); },
                          [&](TVNCustomMainWindow* dialog) { shown = QString::fromLatin1(dialog->metaObject()->className()); }),
                 "Save Setting's Path Setting opened nothing");
        QCOMPARE(shown, QStringLiteral("CSaveImagePath"));
        plugin->StopSaveImage(1, true);
    }
};

QTEST_MAIN(tst_SmallWindow)
#include "tst_smallwindow.moc"
