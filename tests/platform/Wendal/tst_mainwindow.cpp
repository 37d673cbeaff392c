/*
 * Tests a frameless window and dialog class from the outside: how exec ends through OK, Return,
 * Escape, Cancel and the close control, which buttons and title controls show, how the title bar
 * drags and toggles maximise, where dialogs are placed, how they fit a small desktop and what
 * colours they paint. TVNCustomTest hooks are enabled once and reset before each test. Instead of
 * waiting on a user, each exec hands the window to an answer queued with PushExecAnswer, which
 * plays the user's part. Screen sizes come from SysPort::Test::SetScreen, and scope guards put the
 * screen back. Pixel checks grab widgets into images and compare the colours at chosen points.
 */
#include "SysPortTest.h"
#include "TVNCustom.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A dialog that refuses OK while its field is empty, as the input dialogs of the client do.
class CheckingDialog : public TVNCustomMainWindow
{
public:
    // Puts the line edit in the window's body and asks for flags 3, which give both OK and Cancel
    // as the buttonsFollowFlags rows show, so Return, Escape and both buttons have something to
    // act on.
    CheckingDialog()
    {
        edit = new QLineEdit;
        cSetCentralWidget(edit);
        cSetButtons(3);
    }
    // Counts every OK attempt, accepted or not, and only passes it to the base when the field
    // holds text; with an empty field the dialog stays open and exec has not finished.
    void cOnOKClicked() override
    {
        ++checks;
        if (!edit->text().isEmpty())
            TVNCustomMainWindow::cOnOKClicked();
    }
    QLineEdit* edit = nullptr;
    // How many times cOnOKClicked ran; every OK route in okRunsCheck must raise it by exactly one,
    // and the cancel routes must leave it at zero.
    int checks = 0;
};
} // namespace

// Each *_data slot supplies rows to the test of the same name, and init runs before every test and
// every row, so answers queued for one test are not left for the next.
class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test, so the hooks and font set here hold for the whole run.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    void okRunsCheck_data();
    void okRunsCheck();
    void cancelEscAndCloseGiveZero_data();
    void cancelEscAndCloseGiveZero();
    void escOnPlainWindowDoesNothing();
    void returnOnlyForAnOkBar_data();
    void returnOnlyForAnOkBar();
    void buttonsFollowFlags_data();
    void buttonsFollowFlags();
    void customButtonsReportIndex();
    void emptyExecQueueReturnsAtOnce();
    void refusedOkKeepsDialogOpen();
    void deleteOnCloseDeletedAfterExec();
    void titleBarControls();
    void windowFlags();
    void titleBarDragMovesWindow();
    void titleBarPressAloneStartsNoMove();
    void titleBarDoubleClickToggles_data();
    void titleBarDoubleClickToggles();
    void parametersAndEdges();
    void kitTextsFollowLanguage();
    void reusedDialogOpensOverItsOwner();
    void oversizedDialogFitsTheScreen_data();
    void oversizedDialogFitsTheScreen();
    void scrollBarsShowWhereTheBodyStands_data();
    void scrollBarsShowWhereTheBodyStands();
    void followsItsOwnerWhileItSettles();
    void titleControlsStandOutOnTheirBar_data();
    void titleControlsStandOutOnTheirBar();
    void dialogHasItsFrameLineAllRound_data();
    void dialogHasItsFrameLineAllRound();
};

// Six rows: click, Return and keypad Enter, each once with an empty field that must be refused
// with 0 and once with text that must be accepted with 1. The names join way and outcome, such as
// click-refused.
void TstMainWindow::okRunsCheck_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    for (const char* how : {"click", "return", "enter"}) {
        QTest::newRow(QByteArray(how) + "-refused") << how << QString() << 0;
        QTest::newRow(QByteArray(how) + "-accepted") << how << QStringLiteral("abc") << 1;
    }
}

// OK, Return and Enter all go through cOnOKClicked; only an accepted check closes with 1.
void TstMainWindow::okRunsCheck()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // A stack dialog: the answer pushed below is handed this dialog when dlg.exec() runs.
    CheckingDialog dlg;
    int checksSeen = -1;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        // The cast holds because the only exec that consumes this answer is the one on dlg below.
        auto* d = static_cast<CheckingDialog*>(w);
        // Focus first, so the typed text and the Return or Enter key land in the field and not
        // elsewhere.
        d->edit->setFocus();
        // In the refused rows text is empty and nothing is typed, which leaves the check to
        // refuse.
        QTest::keyClicks(d->edit, text);
        // OK is found by its object name; the keys are sent to the field, and Enter carries the
        // keypad modifier as a real keypad key does.
        if (how == QLatin1String("click"))
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cOKButton")), Qt::LeftButton);
        else
            QTest::keyClick(d->edit, how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Enter,
                            how == QLatin1String("enter") ? Qt::KeypadModifier : Qt::NoModifier);
        // Read inside the answer, while the dialog is still being exec'd, so it counts only what
        // the single click or key caused.
        checksSeen = d->checks;
        // Still visible means the check refused and the answer ends exec with 0. Once accepted,
        // the answer returns -1, yet the test expects 1, so the result set by the accepted OK must
        // win over the answer's value.
        return d->isVisible() ? 0 : -1;
    });
    QCOMPARE(dlg.exec(), expected);
    // One check and not two: Return must not reach OK once through the key handling and again
    // through a default button.
    QCOMPARE(checksSeen, 1);
    QCOMPARE(dlg.result(), expected);
    QVERIFY(!dlg.isVisible());
}

// Three ways to leave without OK, each of which must end exec with 0.
void TstMainWindow::cancelEscAndCloseGiveZero_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("esc") << "esc";
    QTest::newRow("title-close") << "title-close";
}

void TstMainWindow::cancelEscAndCloseGiveZero()
{
    QFETCH(QString, how);
    CheckingDialog dlg;
    // The field is filled, so a route that went through OK by mistake would be accepted with 1 and
    // fail the comparison with 0.
    dlg.edit->setText(QStringLiteral("filled"));
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(w->cCancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(static_cast<CheckingDialog*>(w)->edit, Qt::Key_Escape);
        else
            QTest::mouseClick(w->cTitleBar()->cCloseButton(), Qt::LeftButton);
        return 1; // ignored: the window was already closed with 0
    });
    QCOMPARE(dlg.exec(), 0);
    // No cancel route may pass through cOnOKClicked, not even to be refused.
    QCOMPARE(dlg.checks, 0);
    QVERIFY(!dlg.isVisible());
}

void TstMainWindow::escOnPlainWindowDoesNothing()
{
    TVNCustomMainWindow w;
    w.show();
    // Escape on a window that was only shown, not exec'd, must leave it open.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // Closing a window that is not exec'd is not a cancel: closeEvent simply accepts.
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
}

// Only rows with an OK button on screen and enabled take Return. The save-done hint dialog must
// take it with no buttons set by the test.
void TstMainWindow::returnOnlyForAnOkBar_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("takesReturn");
    QTest::newRow("plain main window") << "plain" << false;
    QTest::newRow("cancel only") << "cancel" << false;
    QTest::newRow("custom buttons only") << "custom" << false;
    QTest::newRow("ok bar switched off") << "ok-bar-off" << false;
    QTest::newRow("ok disabled") << "ok-disabled" << false;
    QTest::newRow("ok") << "ok" << true;
    QTest::newRow("ok and cancel") << "ok-cancel" << true;
    QTest::newRow("save-done hint") << "hint" << true;
}

// Return and Enter reach cOnOKClicked only where an OK button is on screen; anywhere else they
// must not close the window (a plain window would otherwise be done(1) and vanish).
void TstMainWindow::returnOnlyForAnOkBar()
{
    QFETCH(QString, kind);
    QFETCH(bool, takesReturn);
    // Each row runs once per key with a fresh window, so a close caused by the first key cannot
    // affect the second.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // QScopedPointer deletes each window at the end of its turn, whichever class the row
        // chose.
        QScopedPointer<TVNCustomMainWindow> w(kind == QLatin1String("hint") ? new TVNCustomSaveDoneHintDlg
                                                                            : new TVNCustomMainWindow);
        // Sets up the row's buttons: Cancel only, a single custom Apply button, OK alone, or flags
        // 3 for OK with Cancel; the hint row keeps what its own class sets.
        if (kind == QLatin1String("cancel"))
            w->cSetButtons(TVNCustom::ButtonCancel);
        else if (kind == QLatin1String("custom"))
            w->cAddCustomButtons({QStringLiteral("Apply")});
        else if (kind.startsWith(QLatin1String("ok")))
            w->cSetButtons(kind == QLatin1String("ok-cancel") ? 3 : TVNCustom::ButtonOK);
        // In these two rows the OK button is created first, then the whole bar or the button alone
        // is switched off, so OK exists without being usable.
        if (kind == QLatin1String("ok-bar-off"))
            w->cSetEnableButtonBar(false);
        if (kind == QLatin1String("ok-disabled"))
            w->cOKButton()->setEnabled(false);
        auto* edit = new QLineEdit;
        w->cSetCentralWidget(edit);
        w->show();
        // The spy exists before the key is sent, so a done() caused by the key is counted.
        QSignalSpy finished(w.data(), &QDialog::finished);
        edit->setFocus();
        QTest::keyClick(edit, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // cTakesReturn must match what the key actually did in this row.
        QCOMPARE(w->cTakesReturn(), takesReturn);
        // A taken Return closes the window with result 1. Otherwise finished never fires and the
        // window stays visible.
        QCOMPARE(finished.size(), takesReturn ? 1 : 0);
        QCOMPARE(w->isVisible(), !takesReturn);
        if (takesReturn)
            QCOMPARE(w->result(), 1);
    }
}

// Flag 1 is OK, 2 is Cancel and 3 is both; 0 leaves no button and the bar off.
void TstMainWindow::buttonsFollowFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("bar");
    QTest::newRow("none") << 0 << false << false << false;
    QTest::newRow("ok") << 1 << true << false << true;
    QTest::newRow("cancel") << 2 << false << true << true;
    QTest::newRow("both") << 3 << true << true << true;
}

void TstMainWindow::buttonsFollowFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, ok);
    QFETCH(bool, cancel);
    QFETCH(bool, bar);
    TVNCustomMainWindow w;
    w.cSetButtons(3); // a later call replaces the earlier set
    w.cSetButtons(flags);
    w.show();
    // Buttons are looked up by object name, and a missing one counts as not shown through the null
    // check below.
    auto* okB = w.findChild<QPushButton*>(QStringLiteral("cOKButton"));
    auto* cancelB = w.findChild<QPushButton*>(QStringLiteral("cCancelButton"));
    QCOMPARE(okB && okB->isVisible(), ok);
    QCOMPARE(cancelB && cancelB->isVisible(), cancel);
    // The bar is enabled exactly when at least one flag is set.
    QCOMPARE(w.cButtonBarEnabled(), bar);
    if (okB) {
        QVERIFY(!okB->autoDefault()); // Return must not trigger OK a second time
        // The OK button carries OT_Btn_Orangle_Main in its styleSelector property, which the style
        // uses to pick its look.
        QCOMPARE(okB->property("styleSelector").toString(), QStringLiteral("OT_Btn_Orangle_Main"));
    }
    // Switching the bar off afterwards overrides what cSetButtons turned on.
    w.cSetEnableButtonBar(false);
    QVERIFY(!w.cButtonBarEnabled());
}

void TstMainWindow::customButtonsReportIndex()
{
    TVNCustomMainWindow w;
    w.cAddCustomButtons({QStringLiteral("Save"), QStringLiteral("Don't Save")});
    // Setting Cancel after the custom buttons must not remove them: the list still holds two.
    w.cSetButtons(2);
    w.show();
    QSignalSpy spy(&w, &TVNCustomMainWindow::cSigButtonClick);
    QCOMPARE(w.cCustomButtons().size(), 2);
    // Clicked out of order, second then first, so the signal must carry each button's place in the
    // list, 1 and then 0, and not a count of clicks.
    QTest::mouseClick(w.cCustomButtons().at(1), Qt::LeftButton);
    QTest::mouseClick(w.cCustomButtons().at(0), Qt::LeftButton);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    QCOMPARE(w.cCustomButtons().at(1)->text(), QStringLiteral("Don't Save"));
}

// The usual client pattern: the check reports a message box and the dialog stays open.
void TstMainWindow::refusedOkKeepsDialogOpen()
{
    // A local subclass that replaces the counting check with one that reports an error box and
    // returns without closing.
    class NameDialog : public CheckingDialog
    {
    public:
        void cOnOKClicked() override
        {
            if (edit->text().isEmpty()) {
                // The test expects this box in TVNCustomTest::Messages as a single entry of kind
                // error whose parent is this dialog.
                TVNCustomMessageBox::error(this, QStringLiteral("The name cannot be empty."), QStringLiteral("Prompt"));
                return;
            }
            TVNCustomMainWindow::cOnOKClicked();
        }
    } dlg;
    bool stillOpen = false;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
        // Called directly while the field is still empty, so this takes the refusing path.
        w->cOnOKClicked();
        stillOpen = w->isVisible();
        QTest::keyClicks(static_cast<NameDialog*>(w)->edit, QStringLiteral("Line 1"));
        // Typed and confirmed with Return, which the OK and Cancel bar takes, so exec gives 1 even
        // though the answer returns 0.
        QTest::keyClick(static_cast<NameDialog*>(w)->edit, Qt::Key_Return);
        return 0;
    });
    QCOMPARE(dlg.exec(), 1);
    QVERIFY(stillOpen);
    QCOMPARE(TVNCustomTest::Messages().size(), 1);
    QCOMPARE(TVNCustomTest::Messages().at(0).kind, QStringLiteral("error"));
    QCOMPARE(TVNCustomTest::Messages().at(0).parent.data(), &dlg);
}

// With no answer queued, exec must not block: it returns 0 at once and leaves the dialog hidden.
void TstMainWindow::emptyExecQueueReturnsAtOnce()
{
    CheckingDialog dlg;
    QCOMPARE(dlg.exec(), 0);
    // The log holds the base class name for the one exec, even though dlg is a CheckingDialog.
    QCOMPARE(TVNCustomTest::ExecLog(), QStringList{QStringLiteral("TVNCustomMainWindow")});
    QVERIFY(!dlg.isVisible());
}

// A delete-on-close window must survive until exec has returned its result, and only then be
// deleted.
void TstMainWindow::deleteOnCloseDeletedAfterExec()
{
    // QPointer becomes null when the window is deleted, which the last check reads.
    QPointer<TVNCustomMainWindow> w = new TVNCustomMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->cSetButtons(1);
    bool sawItAlive = false;
    TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* d) {
        sawItAlive = d->isVisible();
        d->cOnOKClicked();
        return 0;
    });
    // The 1 comes from the accepted OK; the window must still exist for this call to return it.
    QCOMPARE(w->exec(), 1);
    QVERIFY(sawItAlive);
    QVERIFY(w.isNull());
}

void TstMainWindow::titleBarControls()
{
    TVNCustomMainWindow w;
    w.cSetTitleText(QStringLiteral("System Settings"));
    QVERIFY(w.cTitleBar());
    QCOMPARE(w.cTitleBar()->cTitleText(), QStringLiteral("System Settings"));
    w.show();
    // Controls value 4 shows the close button without maximise. 12 shows maximise and minimise. 0
    // hides the close button as well.
    w.cTitleBar()->cSetTitleControls(4);
    QVERIFY(w.cTitleBar()->cCloseButton()->isVisible());
    QVERIFY(!w.cTitleBar()->cMaxButton()->isVisible());
    w.cTitleBar()->cSetTitleControls(12);
    QCOMPARE(w.cTitleBar()->cTitleControls(), 12);
    QVERIFY(w.cTitleBar()->cMaxButton()->isVisible());
    QVERIFY(w.cTitleBar()->cMinButton()->isVisible());
    w.cTitleBar()->cSetTitleControls(0);
    QVERIFY(!w.cTitleBar()->cCloseButton()->isVisible());
    // Hiding the title hides the whole bar widget.
    w.cSetTitleVisible(false);
    QVERIFY(!w.cTitleBar()->isVisible());

    // Text values set on the bar reach its title text.
    w.cTitleBar()->cSetFontSize(18);
    w.cTitleBar()->cSetFontColor(QStringLiteral("#ABCDEF"));
    // Polished first, so whatever the size and colour setters applied has taken effect before the
    // label's font and palette are read.
    w.cTitleBar()->cTitleLabel()->ensurePolished();
    QCOMPARE(w.cTitleBar()->cTitleLabel()->font().pixelSize(), 18);
    QCOMPARE(w.cTitleBar()->cTitleLabel()->palette().color(QPalette::WindowText), QColor("#ABCDEF"));

    // A tool button added to the bar must end up inside the same top-level window.
    auto* tool = w.cTitleBar()->cAddToolButton(true, 4);
    QVERIFY(tool);
    QCOMPARE(tool->window(), &w);
}

void TstMainWindow::windowFlags()
{
    // Every window is frameless: without a parent it is a top-level Window, with a parent a
    // Dialog.
    TVNCustomMainWindow top;
    QVERIFY(top.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(top.windowType(), Qt::Window);
    TVNCustomMainWindow child(&top);
    QVERIFY(child.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child.windowType(), Qt::Dialog);
}

// Switching the kit language rewrites the texts of buttons that already exist and the language
// string, which can also be read as the LanguageString property.
void TstMainWindow::kitTextsFollowLanguage()
{
    TVNCustomMainWindow w;
    w.cSetButtons(3);
    // Set back to English at the end, so later tests find English texts.
    TVNCustom::setLanguage(TVNCustom::LanguageChinese);
    QCOMPARE(w.cOKButton()->text(), QStringLiteral("确定"));
    QCOMPARE(w.cCancelButton()->text(), QStringLiteral("取消"));
    QCOMPARE(w.cLanguageString(), QStringLiteral("CN"));
    TVNCustom::setLanguage(TVNCustom::LanguageEnglish);
    QCOMPARE(w.cOKButton()->text(), QStringLiteral("OK"));
    QCOMPARE(w.property("LanguageString").toString(), QStringLiteral("EN"));
}

void TstMainWindow::titleBarDragMovesWindow()
{
    TVNCustomMainWindow w;
    w.resize(300, 200);
    w.move(50, 60);
    w.show();
    TVNCustomTitleBar* bar = w.cTitleBar();
    const QPoint start(100, 15);
    // Sends mouse events straight to the bar, with a global position mapped from the bar itself,
    // so the drag does not depend on where the real cursor is.
    auto send = [&](QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, bar->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    const QPoint before = w.pos();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(30, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::NoButton);
    // The window moves by exactly the drag offset: a move of 30,20 from the press point puts it
    // 30,20 from where it started.
    QCOMPARE(w.pos(), before + QPoint(30, 20));
}

// A press must not hand the window to the window manager: it would swallow the second click of a
// double click. The move starts once the mouse is dragged.
void TstMainWindow::titleBarPressAloneStartsNoMove()
{
    TVNCustomMainWindow w;
    w.cTitleBar()->cSetTitleControls(12);
    w.resize(300, 200);
    w.show();
    TVNCustomTitleBar* bar = w.cTitleBar();
    QSignalSpy toggles(bar, &TVNCustomTitleBar::SigMaximizeToggle);
    const QPoint at(100, 15);
    // With system moves switched on in the hooks, SystemMoves shows whether the bar handed the
    // window to the window manager.
    TVNCustomTest::SetSystemMoveSupported(true);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QCOMPARE(TVNCustomTest::SystemMoves(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    // The double click after a plain press and release must still toggle maximise once, because
    // the press started no move.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
    QCOMPARE(toggles.size(), 1);
    QCOMPARE(TVNCustomTest::SystemMoves(), 0);
    w.showNormal(); // a maximised window does not move

    // A jitter below the drag distance is still a click; a real drag starts the system move.
    // (Plain events: QTest would turn a press this soon after a click into a double click.)
    auto send = [&](QEvent::Type type, const QPoint& to, Qt::MouseButtons buttons) {
        // Moves name no button as their cause but hold the left button in buttons, as a real drag
        // does; press and release name the left button.
        QMouseEvent e(type, to, bar->mapToGlobal(to), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    auto move = [&](const QPoint& to) { send(QEvent::MouseMove, to, Qt::LeftButton); };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // A one-pixel move stays below startDragDistance, so this is still a click.
    move(at + QPoint(1, 0));
    QCOMPARE(TVNCustomTest::SystemMoves(), 0);
    // startDragDistance + 5 crosses the threshold: with a distance of 10, a move of 15 pixels
    // starts exactly one system move.
    move(at + QPoint(QApplication::startDragDistance() + 5, 0));
    QCOMPARE(TVNCustomTest::SystemMoves(), 1);
    move(at + QPoint(QApplication::startDragDistance() + 9, 0));
    QCOMPARE(TVNCustomTest::SystemMoves(), 1); // once per drag
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Switched back off, so no other test counts system moves.
    TVNCustomTest::SetSystemMoveSupported(false);
}

// Controls 4, close only, must ignore a double click; 12, with minimise and maximise, must toggle
// once.
void TstMainWindow::titleBarDoubleClickToggles_data()
{
    QTest::addColumn<int>("controls");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("close only") << 4 << false;
    QTest::newRow("min/max") << 12 << true;
}

void TstMainWindow::titleBarDoubleClickToggles()
{
    QFETCH(int, controls);
    QFETCH(bool, toggles);
    TVNCustomMainWindow w;
    w.cTitleBar()->cSetTitleControls(controls);
    w.show();
    QSignalSpy spy(w.cTitleBar(), &TVNCustomTitleBar::SigMaximizeToggle);
    QTest::mouseDClick(w.cTitleBar(), Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(spy.size(), toggles ? 1 : 0);
}

void TstMainWindow::parametersAndEdges()
{
    TVNCustomMainWindow w;
    // The shadow margin sets the window layout's margins equally on all four sides.
    w.cSetParameter(TVNCustomMainWindow::ParamShadowMargin, 6);
    QCOMPARE(w.layout()->contentsMargins(), QMargins(6, 6, 6, 6));
    // false converts to 0 and clears all four margins.
    w.cSetParameter(TVNCustomMainWindow::ParamShadowMargin, false);
    QCOMPARE(w.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // An unknown key such as 99 is still stored and read back unchanged.
    w.cSetParameter(99, QStringLiteral("kept"));
    QCOMPARE(w.cParameter(99).toString(), QStringLiteral("kept"));
    // Set after the margins were cleared, the stretch edges must bring a left margin back, as the
    // last check expects.
    w.cSetStrechEdges(203);
    QCOMPARE(w.cStrechEdges(), 203);
    QVERIFY(w.hasMouseTracking());
    QVERIFY(w.layout()->contentsMargins().left() > 0); // a grip the children leave free
}


// A dialog kept and opened again whose parent is hidden at that moment (a progress window over a
// dialog that hid itself) opens over the nearest window that is shown, every time.
void TstMainWindow::reusedDialogOpensOverItsOwner()
{
    TVNCustomMainWindow owner;
    owner.setGeometry(400, 250, 600, 400);
    owner.show();
    // Middle is never shown, so progress's parent is hidden every time progress opens.
    TVNCustomMainWindow middle(&owner);
    middle.resize(300, 200);
    TVNCustomMainWindow progress(&middle);
    progress.setFixedSize(200, 120);
    // Two openings, so the second cannot reuse a place left over from the first.
    for (int opening = 0; opening < 2; ++opening) {
        middle.move(0, 0); // the hidden parent's place is not where it will be seen again
        QPoint centre;
        // The answer records the centre while the dialog is open and returns 1 to end exec.
        TVNCustomTest::PushExecAnswer([&centre](TVNCustomMainWindow* w) {
            centre = w->frameGeometry().center();
            return 1;
        });
        progress.exec();
        // Centres may differ by 2 pixels at most, counted as x plus y.
        QVERIFY2((centre - owner.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QString("opening %1 at %2,%3").arg(opening).arg(centre.x()).arg(centre.y())));
    }
    // Placed by its caller: opened where it was put.
    progress.move(30, 40);
    QPoint topLeft;
    TVNCustomTest::PushExecAnswer([&topLeft](TVNCustomMainWindow* w) {
        topLeft = w->pos();
        return 1;
    });
    progress.exec();
    // The exact top-left 30,40 shows that centring is skipped for a dialog its caller placed.
    QCOMPARE(topLeft, QPoint(30, 40));
}

// The dialog is designed at 1080x700. On 800x600 both sides shrink. On 1024x768 only the width
// shrinks, from 1080 to 1024, since 700 fits in 768. On 1280x720 both fit.
void TstMainWindow::oversizedDialogFitsTheScreen_data()
{
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("800x600: shrunk to it") << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("1024x768: narrower only") << QSize(1024, 768) << QSize(1024, 700);
    QTest::newRow("1280x720: as designed") << QSize(1280, 720) << QSize(1080, 700);
}

// A dialog designed larger than the desktop takes the desktop's size inside it, its body scrolls
// and its buttons stay in view; on a desktop large enough it keeps its designed size, also when
// it is opened again after a smaller one.
void TstMainWindow::oversizedDialogFitsTheScreen()
{
    QFETCH(QSize, desktop);
    QFETCH(QSize, expected);
    const QRect desk(QPoint(0, 0), desktop);
    // The scope guard puts the real screen back even when a check fails, so later tests are not
    // left on a faked desktop.
    const auto screenBack = qScopeGuard([] { SysPort::Test::SetScreen(QRect(), QRect()); });
    TVNCustomMainWindow owner;
    owner.setGeometry(0, 0, 700, 500);
    owner.show();
    TVNCustomMainWindow dialog(&owner);
    auto* body = new QWidget;
    // The body's minimum of 760x500 is larger than the first 640x480 screen, so that opening must
    // scroll.
    body->setMinimumSize(760, 500);
    dialog.cSetCentralWidget(body);
    dialog.cSetButtons(3);
    dialog.setFixedSize(1080, 700);
    // Each row opens twice, first on 640x480 and then on the row's desktop, so the final size
    // shows whether the dialog recovers after being shrunk.
    for (const QRect& screen : {QRect(0, 0, 640, 480), desk}) {
        SysPort::Test::SetScreen(screen, screen);
        QRect placed;
        QStringList outside;
        TVNCustomTest::PushExecAnswer([&](TVNCustomMainWindow* w) {
            placed = w->frameGeometry();
            // Each control's rectangle is taken in global coordinates and must lie inside the
            // screen; the names of any outside it go into the failure message.
            for (QWidget* b : QList<QWidget*>{w->cOKButton(), w->cCancelButton(), w->cTitleBar()->cCloseButton()})
                if (!screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    outside << b->objectName();
            return 0;
        });
        dialog.exec();
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 on a %5x%6 desktop")
                                                         .arg(placed.x()).arg(placed.y()).arg(placed.width())
                                                         .arg(placed.height()).arg(screen.width()).arg(screen.height())));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", ")) + QStringLiteral(" off the desktop")));
    }
    // This is the size after the second opening, on the row's own desktop.
    QCOMPARE(dialog.size(), expected);
    // Fitted exactly when the size differs from the designed 1080x700.
    QCOMPARE(dialog.cIsFittedToScreen(), expected != QSize(1080, 700));
    QCOMPARE(body->window(), &dialog);
    if (dialog.cIsFittedToScreen()) {
        auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("cCentralScroll"));
        QVERIFY2(scroll != nullptr && scroll->widget() == body, "the body in a scroll area");
        // Inside the scroll area the body keeps at least its minimum size instead of being
        // squeezed.
        QVERIFY(body->width() >= 760 && body->height() >= 500);
    }
}

// Four handle positions, on the kit's own background and on a dark one, make eight rows; the dark
// rows have ", dark dialog" added to their names.
void TstMainWindow::scrollBarsShowWhereTheBodyStands_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("ground"); // the dialog's background, empty for the kit's own
    for (const char* ground : {"", "#262930"}) {
        const QByteArray on = *ground != 0 ? QByteArray(", dark dialog") : QByteArray();
        QTest::newRow("vertical, at the top" + on) << Qt::Vertical << false << ground;
        QTest::newRow("vertical, at the bottom" + on) << Qt::Vertical << true << ground;
        QTest::newRow("horizontal, at the left" + on) << Qt::Horizontal << false << ground;
        QTest::newRow("horizontal, at the right" + on) << Qt::Horizontal << true << ground;
    }
}

// The scroll bars of a dialog fitted to a small desktop draw their handle where the body stands,
// set off from the track: at the start while the body shows its start. On a dark dialog the
// track is dark as well (a pale one glares on the page) and the handle lighter than it.
void TstMainWindow::scrollBarsShowWhereTheBodyStands()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, atEnd);
    QFETCH(QString, ground);
    const QRect desk(0, 0, 800, 600);
    const auto screenBack = qScopeGuard([] { SysPort::Test::SetScreen(QRect(), QRect()); });
    SysPort::Test::SetScreen(desk, desk);
    TVNCustomMainWindow owner;
    owner.setGeometry(0, 0, 700, 500);
    owner.show();
    TVNCustomMainWindow dialog(&owner);
    // Only the dark rows set a style sheet; the others keep the kit's own look.
    if (!ground.isEmpty())
        dialog.setStyleSheet(QStringLiteral("TVNCustomMainWindow { background: %1; }").arg(ground));
    auto* body = new QWidget;
    // A 1600x1400 body in a dialog fixed at 1800x1500, far larger than the 800x600 desktop, so
    // both scroll bars have room to move.
    body->setMinimumSize(1600, 1400);
    dialog.cSetCentralWidget(body);
    dialog.setFixedSize(1800, 1500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("cCentralScroll"));
    QVERIFY2(scroll != nullptr, "the body in a scroll area");
    QScrollBar* bar = orientation == Qt::Vertical ? scroll->verticalScrollBar() : scroll->horizontalScrollBar();
    // Waits until layout has shown the bar and given it a range; before that, setting its value
    // would have no effect.
    QVERIFY2(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }), "a scroll bar with room to move");
    // Moves to the row's end and lets the repaint run before the bar is grabbed.
    bar->setValue(atEnd ? bar->maximum() : bar->minimum());
    QCoreApplication::processEvents();
    const QImage shown = bar->grab().toImage();
    // Along the middle of the bar: a tenth from its start and from its end.
    const int length = orientation == Qt::Vertical ? shown.height() : shown.width();
    const auto at = [&](int along) {
        return orientation == Qt::Vertical ? shown.pixelColor(shown.width() / 2, along)
                                           : shown.pixelColor(along, shown.height() / 2);
    };
    // Samples a tenth in from each end: on a 500-pixel bar, at 50 and at 449. The handle lies at
    // the end the value was moved to, the track at the other.
    const QColor start = at(length / 10);
    const QColor end = at(length - 1 - length / 10);
    const QColor handle = atEnd ? end : start;
    const QColor track = atEnd ? start : end;
    const bool dark = !ground.isEmpty();
    // On the kit's light ground the handle must be darker than the track, on a dark dialog
    // lighter, and in both cases differ in contrast by at least 1.8.
    QVERIFY2((dark ? handle.lightness() > track.lightness() : handle.lightness() < track.lightness())
                 && TVNCustomControlSupport::contrast(handle, track) >= 1.8,
             qPrintable(QStringLiteral("handle %1, track %2").arg(handle.name(), track.name())));
    // A dark track must stay close to the dialog's own colour, with a contrast below 1.3.
    if (dark)
        QVERIFY2(TVNCustomControlSupport::contrast(track, QColor(ground)) < 1.3,
                 qPrintable(QStringLiteral("track %1 on the dialog's %2").arg(track.name(), ground)));
}

// Centred over its owner when it opens, a dialog stays centred while the owner settles (the
// window manager maximising the main window after the login dialog came up), until the user
// moves it.
void TstMainWindow::followsItsOwnerWhileItSettles()
{
    TVNCustomMainWindow owner;
    owner.setGeometry(100, 20, 600, 500);
    owner.show();
    TVNCustomMainWindow dialog(&owner);
    dialog.setFixedSize(300, 200);
    // Centred means the two centres differ by at most 2 pixels, counted as x plus y.
    const auto centred = [&] { return (dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2; };
    dialog.show();
    QVERIFY2(centred(), "opened over its owner");
    // The owner moves and grows after the dialog is shown; the dialog must re-centre within five
    // seconds.
    owner.setGeometry(0, 0, 800, 600);
    QVERIFY2(QTest::qWaitFor(centred, 5000), "centred again over its owner's new place");
    // Moved by the user: left where it was put.
    QTest::mousePress(dialog.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    dialog.move(10, 10);
    owner.setGeometry(0, 0, 700, 500);
    // The owner's resize has reached the dialog, and what the dialog queued on it has run.
    QVERIFY2(QTest::qWaitFor([&] { return owner.size() == QSize(700, 500); }, 5000), "the owner's new size");
    bool queuedAfter = false;
    // A zero timer queued only now runs after work the resize queued earlier, so when it has fired
    // the dialog has had its chance to move.
    QTimer::singleShot(0, &owner, [&] { queuedAfter = true; });
    QVERIFY2(QTest::qWaitFor([&] { return queuedAfter; }, 5000), "what the resize queued has run");
    QCOMPARE(dialog.pos(), QPoint(10, 10));
}

// Empty keeps the kit's own bar colour; the other rows paint the bar with cSetBackgroundColor.
void TstMainWindow::titleControlsStandOutOnTheirBar_data()
{
    QTest::addColumn<QString>("background");
    QTest::newRow("the kit's light bar") << QString();
    QTest::newRow("grey (Role Management)") << QStringLiteral("#4A4F5C");
    QTest::newRow("dark (the main window)") << QStringLiteral("#161A20");
    QTest::newRow("white") << QStringLiteral("#FFFFFF");
}

// The close, minimise and maximise controls are as plain to see on a bar a window paints in its
// own colour as on the kit's own bar.
void TstMainWindow::titleControlsStandOutOnTheirBar()
{
    QFETCH(QString, background);
    TVNCustomMainWindow w;
    w.cTitleBar()->cSetTitleControls(12);
    if (!background.isEmpty())
        w.cTitleBar()->cSetBackgroundColor(background, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage bar = w.cTitleBar()->grab().toImage();
    // The bar's colour is read from its horizontal middle, two pixels down.
    const QColor barColor = bar.pixelColor(bar.width() / 2, 2);
    if (!background.isEmpty())
        QCOMPARE(barColor, QColor(background));
    for (TVNCustomPushButton* b : {w.cTitleBar()->cCloseButton(), w.cTitleBar()->cMinButton(), w.cTitleBar()->cMaxButton()}) {
        // Rendered from the icon at 32x32 rather than grabbed from the screen, so the glyph's
        // colour is read without the bar behind it.
        const QImage glyph = b->icon().pixmap(32, 32).toImage();
        QColor ink;
        // The first fully opaque pixel, in reading order, is taken as the glyph's ink;
        // anti-aliased pixels with partial alpha are passed over.
        for (int y = 0; y < glyph.height() && !ink.isValid(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (glyph.pixelColor(x, y).alpha() == 255) {
                    ink = glyph.pixelColor(x, y);
                    break;
                }
        QVERIFY2(ink.isValid(), qPrintable(b->objectName() + " has no picture"));
        // The ink must reach a contrast of at least 4.5 against the bar's colour.
        const double ratio = TVNCustomControlSupport::contrast(ink, barColor);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 %2 on %3: contrast %4")
                                              .arg(b->objectName(), ink.name(), barColor.name()).arg(ratio, 0, 'f', 2)));
    }
}

void TstMainWindow::dialogHasItsFrameLineAllRound_data()
{
    QTest::addColumn<bool>("ownLine");
    // Only the second row calls cEnableDefualtShadow; both rows expect the same line on every
    // edge.
    QTest::newRow("dialog") << false;
    QTest::newRow("dialog asking for its line") << true;
}

// A dialog (a window with an owner, as Password Settings over Camera Settings) has its frame line
// on every edge, the title bar's too: its white body does not run into a white page under it.
void TstMainWindow::dialogHasItsFrameLineAllRound()
{
    QFETCH(bool, ownLine);
    QWidget page;
    page.resize(600, 400);
    page.show();
    TVNCustomMainWindow dialog(&page);
    if (ownLine)
        dialog.cEnableDefualtShadow();
    dialog.cSetTitleText(QStringLiteral("Password Settings"));
    dialog.cSetCentralWidget(new QLabel(QStringLiteral("body")));
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage face = dialog.grab().toImage();
    // The expected line colour is taken from the kit's colour table under Color_Window_Border.
    const QColor line = TVNCustom::getDataBaseColor(QStringLiteral("Color_Window_Border"), QRect()).color();
    const int titleMiddle = dialog.cTitleBar()->height() / 2;
    // One pixel on each outer edge: the middle of the top row, the left and right columns at the
    // title bar's middle and at the window's middle, and the middle of the bottom row.
    const QList<QPair<QString, QPoint>> edges{{"top", {face.width() / 2, 0}},
                                              {"title bar's left", {0, titleMiddle}},
                                              {"title bar's right", {face.width() - 1, titleMiddle}},
                                              {"body's left", {0, face.height() / 2}},
                                              {"body's right", {face.width() - 1, face.height() / 2}},
                                              {"bottom", {face.width() / 2, face.height() - 1}}};
    for (const auto& edge : edges)
        QVERIFY2(face.pixelColor(edge.second) == line, qPrintable(QStringLiteral("%1 edge %2, not the line %3")
                                                                       .arg(edge.first, face.pixelColor(edge.second).name(),
                                                                            line.name())));
}

// Builds main() with a QApplication, which the widget tests need.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
