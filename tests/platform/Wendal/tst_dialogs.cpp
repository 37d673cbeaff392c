/*
 * Tests the custom dialogs: message boxes, loading and progress windows, the save-done hint, and
 * the file and colour pickers. Most tests run in test mode, where TVNCustomTest records each box
 * and loading event and answers boxes and pickers from queues. Tests that need the real modal loop
 * switch test mode off and drive the box through whenBoxShown, which polls the top-level widgets
 * from a timer. init re-enables test mode, calls Reset and clears the main dialog before each row.
 * cleanup waits until no loading window is counted and resets the answer bound, so every row
 * starts from the same shared state.
 */
#include "TVNCustom.h"
#include "TVNCustomLoading.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomProgressWindow.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSaveDoneHintDlg.h"
#include "TVNCustomTest.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {
// Runs act on the first visible message box once the real modal loop has shown it.
void whenBoxShown(std::function<void(TVNCustomMessageBox*)> act)
{
    // Heap-allocated with no parent so it outlives this function: the caller goes straight into a
    // blocking modal call, and the timer ticks inside that call's event loop every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The lambda copies act, so the caller's std::function may go away. The timer is stopped
    // before act runs, so a later tick cannot run act a second time while act's input events are
    // processed.
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<TVNCustomMessageBox*>(w);
            // Only a visible box counts, so a box that is built but not yet shown is skipped.
            if (box && box->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(box);
                return;
            }
        }
    });
    timer->start();
}

using BoxFn = std::function<int(QWidget*)>;
} // namespace

// QTest runs the private slots in declaration order. Each _data slot supplies the rows for the
// test of the same name.
class TstDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first init. The font call is made only here, while Enable is repeated
    // in init because some tests turn test mode off.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    // Runs before every row. Enable is called again because two tests switch test mode off, and a
    // failed check returns before they switch it back. Clearing the main dialog undoes
    // messageBoxParentDefaultsToMainDialog.
    void init()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::Reset();
        TVNCustom::setMainDialog(nullptr);
    }
    // Runs after every row, failed ones too. QTRY_VERIFY polls up to its default timeout, giving
    // deferred deletes and hides posted from worker threads time to land before the next row
    // checks AnyLoading.
    void cleanup()
    {
        QTRY_VERIFY(!TVNCustomLoadingDialog::AnyLoading());
        TVNCustomLoadingDialog::SetAnswerBoundMs(0);
    }

    void messageBoxesAnsweredByHook_data();
    void messageBoxesAnsweredByHook();
    void messageBoxParentDefaultsToMainDialog();
    void realMessageBoxOkGivesOne_data();
    void realMessageBoxOkGivesOne();
    void realMessageBoxLayout();
    void longMessageScrollsOnTheScreen();
    void everyLineShownOrScrolls_data();
    void everyLineShownOrScrolls();
    void askWithCancelDefaultAnswersCancelOnReturn_data();
    void askWithCancelDefaultAnswersCancelOnReturn();
    void simpleAutoCloses();
    void loadingShowHideAndOwnWindows();
    void loadingOfTwoWorksEndsWithEach_data();
    void loadingOfTwoWorksEndsWithEach();
    void loadingGoesWithItsThread_data();
    void loadingGoesWithItsThread();
    void loadingUpdatesTextAndIsNotCounted();
    void loadingWithoutMainWindowIsFreed();
    void loadingFromWorkerThread();
    void loadingInstanceForLoginPanel();
    void loadingEndedUnseenLeavesNoBoundBehind();
    void progressBoundCountsFromTheLastProgress_data();
    void progressBoundCountsFromTheLastProgress();
    void saveDoneLinkOpensFolderOrFile_data();
    void saveDoneLinkOpensFolderOrFile();
    void saveDonePathShownWhole_data();
    void saveDonePathShownWhole();
    void fileDialogsAnswerFromQueue();
    void colorDialogAnswerFromQueue();
};

// buttons is passed through and must come back unchanged in the record: 3 for warning and ask, 1
// for the rest.
void TstDialogs::messageBoxesAnsweredByHook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("buttons");
    QTest::newRow("error") << "error" << 1;
    QTest::newRow("warning") << "warning" << 3;
    QTest::newRow("information") << "information" << 1;
    QTest::newRow("ask") << "ask" << 3;
    QTest::newRow("simple") << "simple" << 1;
}

void TstDialogs::messageBoxesAnsweredByHook()
{
    QFETCH(QString, kind);
    QFETCH(int, buttons);
    // Each kind maps to its static call. The lambdas capture buttons by reference, which stays
    // valid because every call runs inside this function.
    const QHash<QString, BoxFn> call = {
        {"error", [&](QWidget* p) { return TVNCustomMessageBox::error(p, "Text", "Prompt", buttons, "More"); }},
        {"warning", [&](QWidget* p) { return TVNCustomMessageBox::warning(p, "Text", "Prompt", buttons, "More"); }},
        {"information", [&](QWidget* p) { return TVNCustomMessageBox::information(p, "Text", "Prompt", buttons, "More"); }},
        {"ask", [&](QWidget* p) { return TVNCustomMessageBox::ask(p, "Text", "Prompt", buttons, "More", true); }},
        {"simple", [&](QWidget* p) { return TVNCustomMessageBox::simple(p, "Text", "Second", "Prompt", 2, false); }},
    };
    QWidget parent;
    // Empty queue answers OK; queued answers are taken in order.
    QCOMPARE(call[kind](&parent), 1);
    // The queue now holds 0 then 1. The next call takes 0, the one after takes 1, so a queued 1
    // and an empty queue give the same answer.
    TVNCustomTest::PushMessageAnswer(0);
    TVNCustomTest::PushMessageAnswer(1);
    QCOMPARE(call[kind](&parent), 0);
    // A null parent is accepted in test mode too; only the first record's parent is checked below.
    QCOMPARE(call[kind](nullptr), 1);
    // One record per call, in call order: three calls give three records.
    const auto msgs = TVNCustomTest::Messages();
    QCOMPARE(msgs.size(), 3);
    QCOMPARE(msgs[0].kind, kind);
    QCOMPARE(msgs[0].text, QStringLiteral("Text"));
    QCOMPARE(msgs[0].title, QStringLiteral("Prompt"));
    QCOMPARE(msgs[0].buttons, buttons);
    // The stack widget is still alive here, so the recorded pointer must equal its address.
    QCOMPARE(msgs[0].parent.data(), &parent);
    if (kind == QLatin1String("simple"))
        QCOMPARE(msgs[0].text2, QStringLiteral("Second"));
    else
        QCOMPARE(msgs[0].detail, QStringLiteral("More"));
    // Nothing was shown.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TVNCustomMessageBox*>(w) || !w->isVisible());
    // Clearing empties the record list, which later checks in this suite read from the start.
    TVNCustomTest::ClearMessages();
    QVERIFY(TVNCustomTest::Messages().isEmpty());
}

// With a main dialog set, a null parent given to error is recorded as that dialog.
void TstDialogs::messageBoxParentDefaultsToMainDialog()
{
    TVNCustomMainWindow main;
    TVNCustom::setMainDialog(&main);
    QCOMPARE(TVNCustom::mainDialog(), &main);
    TVNCustomMessageBox::error(nullptr, "Failed", "Prompt");
    // value(0) gives a default record if nothing was recorded, so an empty list fails the
    // comparison instead of reading out of range.
    QCOMPARE(TVNCustomTest::Messages().value(0).parent.data(), &main);
    // Cleared before main leaves scope, so no pointer to a destroyed window stays set.
    TVNCustom::setMainDialog(nullptr);
    QCOMPARE(TVNCustom::mainDialog(), nullptr);
}

void TstDialogs::realMessageBoxOkGivesOne_data()
{
    // The action is how the user answers. Accepting (OK or Return) gives 1; refusing (Cancel,
    // Escape or closing the window) gives 0.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("ok") << "ok" << 1;
    QTest::newRow("return") << "return" << 1;
    QTest::newRow("cancel") << "cancel" << 0;
    QTest::newRow("escape") << "escape" << 0;
    QTest::newRow("title close") << "close" << 0;
}

// Outside test mode the box runs a real modal loop; the user's answer comes back.
void TstDialogs::realMessageBoxOkGivesOne()
{
    QFETCH(QString, action);
    QFETCH(int, expected);
    // With test mode off, warning shows the box and blocks in its modal loop. The answer must
    // therefore be armed through whenBoxShown before the call.
    TVNCustomTest::Enable(false);
    QString shownText;
    whenBoxShown([&](TVNCustomMessageBox* box) {
        // The text is read inside the callback, while the box is certainly alive.
        shownText = box->cText();
        if (action == QLatin1String("ok"))
            QTest::mouseClick(box->cOKButton(), Qt::LeftButton);
        else if (action == QLatin1String("cancel"))
            QTest::mouseClick(box->cCancelButton(), Qt::LeftButton);
        else if (action == QLatin1String("return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // buttons 3 gives a Cancel button, which the cancel action clicks. With 1 there is no Cancel
    // button, as realMessageBoxLayout checks.
    const int r = TVNCustomMessageBox::warning(nullptr, "Delete the scheme?", "Prompt", 3);
    // Switched back on before the comparisons, so a failing comparison does not leave test mode
    // off. init covers any other early return.
    TVNCustomTest::Enable(true);
    QCOMPARE(r, expected);
    QCOMPARE(shownText, QStringLiteral("Delete the scheme?"));
}

void TstDialogs::realMessageBoxLayout()
{
    // Built directly instead of through a static call, so show() does not block and the widgets
    // can be inspected. buttons 1 gives OK only; the last two arguments are the detail and the
    // second line.
    TVNCustomMessageBox box(nullptr, TVNCustomMessageBox::IconError, "Saving failed.", QString(), 1, "disk full",
                            "second line");
    box.show();
    QCOMPARE(box.cTitleBar() != nullptr, true);
    QCOMPARE(box.windowTitle(), QStringLiteral("Prompt")); // empty title -> the usual "Prompt"
    QVERIFY(box.cOKButton()->isVisible());
    // With only OK, cCancelButton returns null rather than a hidden button.
    QVERIFY(!box.cCancelButton());
    auto* detail = box.findChild<QLabel*>(QStringLiteral("cMessageDetail"));
    // The detail starts collapsed; clicking the toggle below reveals it.
    QVERIFY(detail && !detail->isVisible());
    box.findChild<QAbstractButton*>(QStringLiteral("cMessageDetailToggle"))->click();
    QVERIFY(detail->isVisible());
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("cMessageText2"))->text(), QStringLiteral("second line"));
}

// A text taller than the screen (many files refused at a start) scrolls inside the box: the box
// stays on the screen with its OK button, and the whole text can be reached.
void TstDialogs::longMessageScrollsOnTheScreen()
{
    // Forty entries, separated by blank lines, meant to be taller than the usable screen height.
    QStringList parts;
    for (int i = 0; i < 40; ++i)
        parts << QStringLiteral("/tmp/shared/QX-Kavrin/file-%1.ini was not read: a link of another user.").arg(i);
    TVNCustomMessageBox box(nullptr, TVNCustomMessageBox::IconWarning, parts.join("\n\n"), QString(), 1);
    box.show();
    // Waits until the window is mapped, so frameGeometry holds its final size with the frame.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // availableGeometry leaves out areas reserved by the desktop, so the box must fit the usable
    // part of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(box.frameGeometry().height() <= screen.height(),
             qPrintable(QString("%1 > %2").arg(box.frameGeometry().height()).arg(screen.height())));
    auto* scroll = box.findChild<QScrollArea*>(QStringLiteral("cMessageScroll"));
    QVERIFY(scroll != nullptr);
    // A positive maximum shows the text overflows the viewport and really scrolls.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Scrolling to the end leaves the text whole: cText still equals the full join.
    QCOMPARE(box.cText(), parts.join("\n\n"));
    QVERIFY(box.cOKButton()->isVisible());
    // A short text stays as it was, without a scroll area.
    TVNCustomMessageBox shortBox(nullptr, TVNCustomMessageBox::IconWarning, QStringLiteral("Saved."), QString(), 1);
    // Checked without show, so the short box has no scroll area from construction on.
    QVERIFY(shortBox.findChild<QScrollArea*>(QStringLiteral("cMessageScroll")) == nullptr);
}

// The start's box with a few to many refusals, in either language: every line is shown, or the
// text scrolls; the box with its OK button stays on the screen.
void TstDialogs::everyLineShownOrScrolls_data()
{
    QTest::addColumn<QString>("text");
    // %1 is filled with the entry's index, so the file names differ within each row.
    const QString english = QStringLiteral(
        "/home/user/.local/share/QX-Kavrin/Log/file-%1.ini was not read: Not a regular file but a named pipe.\n"
        "The client goes on without what it holds, and leaves it as it is.");
    const QString chinese = QString::fromUtf8("/home/user/.local/share/QX-Kavrin/Log/file-%1.ini 未读取：不是普通文件，而是命名管道。\n"
                                              "客户端在没有其内容的情况下继续运行，并保持其原样。");
    // Nine counts in two languages give 18 rows. For example, n = 3 in English joins entries 0, 1
    // and 2 with a blank line between each pair.
    for (int n = 1; n <= 9; ++n) {
        for (const QString& paragraph : {english, chinese}) {
            QStringList parts;
            for (int i = 0; i < n; ++i)
                parts << paragraph.arg(i);
            // Row names must be unique; the count and the language make them so.
            QTest::newRow(qPrintable(QStringLiteral("%1 refusals, %2").arg(n).arg(paragraph == english ? "English" : "Chinese")))
                << parts.join(QStringLiteral("\n\n"));
        }
    }
}

void TstDialogs::everyLineShownOrScrolls()
{
    QFETCH(QString, text);
    TVNCustomMessageBox box(nullptr, TVNCustomMessageBox::IconWarning, text, QString(), 1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(box.frameGeometry().height() <= screen.height(),
             qPrintable(QString("%1 > %2").arg(box.frameGeometry().height()).arg(screen.height())));
    auto* label = box.findChild<QLabel*>(QStringLiteral("cMessageText"));
    QVERIFY(label != nullptr);
    auto* scroll = box.findChild<QScrollArea*>(QStringLiteral("cMessageScroll"));
    // Either outcome passes, but each one is checked in its own way.
    if (scroll != nullptr) {
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // When the text scrolls, the scroll range must equal the label's overflow. For example, a
        // 900-pixel label in a 600-pixel viewport needs a maximum of 300, so the last line can be
        // brought fully into view.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), label->height() - scroll->viewport()->height());
    } else {
        // Without scrolling, the label must be at least as tall as heightForWidth at its current
        // width, so no wrapped line is cut off.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QString("the text needs %1 pixels at %2, it has %3")
                                .arg(label->heightForWidth(label->width())).arg(label->width()).arg(label->height())));
    }
    QVERIFY(box.cOKButton()->isVisible());
}

// The button Return picks is the one drawn as the default (in the accent colour), OK or Cancel.
void TstDialogs::askWithCancelDefaultAnswersCancelOnReturn_data()
{
    QTest::addColumn<bool>("cancelIsDefault");
    QTest::newRow("OK the default") << false;
    QTest::newRow("Cancel the default") << true;
}

void TstDialogs::askWithCancelDefaultAnswersCancelOnReturn()
{
    QFETCH(bool, cancelIsDefault);
    // Real mode, because the default flag and the drawn colour are read from a box that is
    // actually shown.
    TVNCustomTest::Enable(false);
    // the middle of a button's face, away from its text
    const auto face = [](QPushButton* button) {
        // Samples the grabbed face at x = 6, half-way down. On a 30-pixel-high button that is the
        // pixel at (6, 15).
        return button->grab().toImage().pixelColor(6, button->height() / 2);
    };
    QColor okFace, cancelFace;
    bool okDefault = false, cancelDefault = false;
    whenBoxShown([&](TVNCustomMessageBox* box) {
        // The default may be assigned after the box first becomes visible, so it is polled before
        // the faces are sampled.
        QTRY_VERIFY(box->cCancelButton()->isDefault() || box->cOKButton()->isDefault());
        okFace = face(box->cOKButton());
        cancelFace = face(box->cCancelButton());
        okDefault = box->cOKButton()->isDefault();
        cancelDefault = box->cCancelButton()->isDefault();
        // Return answers with whichever button is the default, which ends the modal loop inside
        // ask.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The last argument makes Cancel the default.
    const int r = TVNCustomMessageBox::ask(nullptr, "Overwrite?", "Prompt", 3, QString(), cancelIsDefault);
    TVNCustomTest::Enable(true);
    // Return on Cancel gives 0; Return on OK gives 1.
    QCOMPARE(r, cancelIsDefault ? 0 : 1);
    QCOMPARE(cancelDefault, cancelIsDefault);
    QCOMPARE(okDefault, !cancelIsDefault);
    // The default button's face must be exactly this colour, and the other button's face must
    // differ from it.
    const QColor accent(QStringLiteral("#F76900"));
    const QColor& drawnDefault = cancelIsDefault ? cancelFace : okFace;
    const QColor& drawnPlain = cancelIsDefault ? okFace : cancelFace;
    QVERIFY2(drawnDefault == accent, qPrintable(QStringLiteral("default button %1").arg(drawnDefault.name())));
    QVERIFY2(drawnPlain != accent, qPrintable(QStringLiteral("other button %1").arg(drawnPlain.name())));
}

void TstDialogs::simpleAutoCloses()
{
    TVNCustomMessageBox box(nullptr, TVNCustomMessageBox::IconSuccess, "Saved.", "Prompt", 1);
    box.show();
    // The spy is attached before the auto-close is armed, so the finished signal cannot be missed.
    QSignalSpy finished(&box, &QDialog::finished);
    // A 20 ms delay keeps the test short; wait allows up to 2000 ms for it.
    box.cSetAutoClose(20);
    QVERIFY(finished.wait(2000));
    // An auto-closed box finishes with result 1, the same as OK.
    QCOMPARE(finished.at(0).at(0).toInt(), 1);
    QVERIFY(!box.isVisible());
    // Pins the constant at 3000 ms.
    QCOMPARE(TVNCustomMessageBox::kAutoCloseMs, 3000);
}

void TstDialogs::loadingShowHideAndOwnWindows()
{
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    // A text given to the constructor shows a window at once. A default-constructed handle, like
    // run below, shows nothing until Show.
    TVNCustomLoading login("Logging in...");
    QVERIFY(TVNCustomLoadingDialog::AnyLoading());
    TVNCustomLoading run;
    QVERIFY(!run.IsShown());
    run.Show("Switching...");
    QVERIFY(login.Window() != nullptr && run.Window() != nullptr);
    QVERIFY(login.Window() != run.Window());
    // Windows lists the windows in show order. Latest is the last one shown, and Saying finds a
    // window by its text.
    QCOMPARE(TVNCustomLoadingDialog::Windows(), (QList<TVNCustomLoadingDialog*>{login.Window(), run.Window()}));
    QCOMPARE(TVNCustomLoadingDialog::Latest(), run.Window());
    QCOMPARE(TVNCustomLoadingDialog::Saying("Logging in..."), login.Window());
    // Test mode: never modal, so QTest input still reaches other windows.
    QCOMPARE(login.Window()->windowModality(), Qt::NonModal);

    // The id of the first recorded event, which is the login window's show.
    const int first = TVNCustomTest::LoadingEvents().value(0).id;
    // Hiding drops this handle's window, so Window becomes null, while the other handle's window
    // stays visible.
    login.Hide();
    QVERIFY(!login.IsShown());
    QVERIFY(login.Window() == nullptr);
    QVERIFY(run.Window() != nullptr && run.Window()->isVisible());
    QVERIFY(TVNCustomLoadingDialog::AnyLoading());
    run.Hide();
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());

    // Four events: show login, show run, hide login, hide run. Each hide carries the id of its own
    // show.
    const auto ev = TVNCustomTest::LoadingEvents();
    QCOMPARE(ev.size(), 4);
    QVERIFY(ev[0].shown);
    QCOMPARE(ev[0].text, QStringLiteral("Logging in..."));
    QVERIFY(ev[1].id != first);
    QCOMPARE(ev[2].id, first);
    QVERIFY(!ev[2].shown);
    QCOMPARE(ev[3].id, ev[1].id);
    QVERIFY(!ev[3].shown);
}

// Two works' windows, up at once, each going with its own work whichever ends first, by its hide
// or with its handle: the other stays with what it says.
void TstDialogs::loadingOfTwoWorksEndsWithEach_data()
{
    QTest::addColumn<bool>("firstEndsFirst");
    QTest::addColumn<bool>("byHandle");
    QTest::newRow("the first ends first, hidden") << true << false;
    QTest::newRow("the second ends first, hidden") << false << false;
    QTest::newRow("the first ends first, its handle gone") << true << true;
    QTest::newRow("the second ends first, its handle gone") << false << true;
}

void TstDialogs::loadingOfTwoWorksEndsWithEach()
{
    QFETCH(bool, firstEndsFirst);
    QFETCH(bool, byHandle);
    // Both windows say the same text, so Saying cannot tell them apart. They are followed through
    // QPointer instead.
    auto first = std::make_unique<TVNCustomLoading>("Scheme switching...");
    auto second = std::make_unique<TVNCustomLoading>("Scheme switching...");
    // References to the owning pointers, so resetting ending empties first or second itself.
    std::unique_ptr<TVNCustomLoading>& ending = firstEndsFirst ? first : second;
    std::unique_ptr<TVNCustomLoading>& staying = firstEndsFirst ? second : first;
    QPointer<TVNCustomLoadingDialog> stays = staying->Window();
    QPointer<TVNCustomLoadingDialog> goes = ending->Window();
    QVERIFY(stays && goes && stays != goes);
    // Ending by handle destroys the TVNCustomLoading; ending by Hide keeps the handle alive.
    if (byHandle)
        ending.reset();
    else
        ending->Hide();
    // The ended window may be deleted or just hidden; either passes.
    QVERIFY(goes.isNull() || !goes->isVisible());
    QVERIFY2(stays && stays->isVisible(), "the other work's window goes on with it");
    QCOMPARE(stays->labelText(), QStringLiteral("Scheme switching..."));
    QCOMPARE(TVNCustomLoadingDialog::Windows(), QList<TVNCustomLoadingDialog*>{stays.data()});
    QVERIFY(TVNCustomLoadingDialog::AnyLoading());
    // Destroying the last handle, with no Hide, is enough to end all loading.
    staying.reset();
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    QVERIFY(TVNCustomLoadingDialog::Windows().isEmpty());
}

// A window given to a thread goes at the thread's end, or with the thread object where no end
// comes (never started), whoever held the thread: nothing else takes it down.
void TstDialogs::loadingGoesWithItsThread_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("the thread finishes") << "finishes";
    QTest::newRow("the thread finishes, its object deleted before the end is handled") << "deleted after its end";
    QTest::newRow("the thread object deleted, never started") << "never started";
}

void TstDialogs::loadingGoesWithItsThread()
{
    QFETCH(QString, end);
    // Keeps the thread running until the test lets it finish, so the window can be checked while
    // the thread runs.
    std::atomic<bool> go{false};
    // QThread::create returns an unstarted thread object, which the test deletes itself in every
    // row.
    QThread* thread = QThread::create([&go] {
        while (!go.load())
            QThread::msleep(1);
    });
    // Held only as a weak pointer, so the test owns nothing, and expired() tells when the loading
    // has been released.
    const std::weak_ptr<TVNCustomLoading> loading = TVNCustomLoading::WithThread(thread, "Setting IO sync time...");
    TVNCustomLoading other("Refreshing project list...");
    QVERIFY(!loading.expired());
    QVERIFY(TVNCustomLoadingDialog::Saying("Setting IO sync time...") != nullptr);
    // A thread that never starts never finishes, so deleting its object is its only end.
    if (end == QLatin1String("never started")) {
        delete thread;
    } else {
        thread->start();
        // A short wait lets the event loop turn while the thread runs.
        QTest::qWait(20);
        QVERIFY2(TVNCustomLoadingDialog::Saying("Setting IO sync time...") != nullptr, "up while its thread runs");
        go = true;
        // Blocks until the lambda returns, at most 5000 ms.
        QVERIFY(thread->wait(5000));
        // Deleted right after its end, before any queued handling of that end has run; the other
        // row defers the delete instead.
        if (end == QLatin1String("deleted after its end"))
            delete thread;
        else
            thread->deleteLater();
    }
    // Polled, because the window may be removed through queued events.
    QTRY_VERIFY2(TVNCustomLoadingDialog::Saying("Setting IO sync time...") == nullptr, "gone with its thread");
    QTRY_VERIFY(loading.expired());
    QVERIFY2(TVNCustomLoadingDialog::Saying("Refreshing project list...") != nullptr, "the other work's stays");
}

void TstDialogs::loadingWithoutMainWindowIsFreed()
{
    // The current main dialog is saved and restored at the end; here it is null, since init
    // cleared it.
    QWidget* main = TVNCustom::mainDialog();
    TVNCustom::setMainDialog(nullptr);
    TVNCustomLoading alone("Alone");
    QPointer<TVNCustomLoadingDialog> d = alone.Window();
    QVERIFY(d);
    // With no main dialog, the window is created without a parent.
    QVERIFY(!d->parent());
    alone.Hide();
    // The window is not freed at once on Hide, so its disappearance is polled.
    QTRY_VERIFY(!d);
    // Shown again: a new dialog.
    alone.Show("Again");
    QVERIFY(alone.Window());
    QCOMPARE(alone.Window()->labelText(), QStringLiteral("Again"));
    alone.Hide();
    QTRY_VERIFY(!TVNCustomLoadingDialog::Latest());
    // Shown again before the hidden one is freed: the shown one survives the deferred delete,
    // and the closing hide is seen.
    alone.Show("First");
    alone.Hide();
    // Cleared after the first show and hide, so only the events of Second are counted.
    TVNCustomTest::ClearLoadingEvents();
    alone.Show("Second");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(alone.Window());
    alone.Hide();
    const auto events = TVNCustomTest::LoadingEvents();
    // Exactly one show and one hide for Second, with the hide last.
    QCOMPARE(events.size(), 2);
    QVERIFY(!events.last().shown);
    TVNCustom::setMainDialog(main);
}

void TstDialogs::loadingUpdatesTextAndIsNotCounted()
{
    TVNCustomLoading steps("Step 1");
    TVNCustomLoadingDialog* d = steps.Window();
    // A second Show on a shown handle keeps the same window and only changes its text.
    steps.Show("Step 2");
    QCOMPARE(steps.Window(), d);
    QCOMPARE(d->labelText(), QStringLiteral("Step 2"));
    steps.Hide(); // one hide closes, however many shows
    QVERIFY(!steps.IsShown());
    QVERIFY(!d->isVisible());
    steps.Hide(); // a spare hide is harmless
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    // An empty text still leaves the label with some text.
    steps.Show(QString());
    QVERIFY(!steps.Window()->labelText().isEmpty());
    // Moved, the window goes with the handle.
    TVNCustomLoadingDialog* shown = steps.Window();
    // Move construction hands the window over; the moved-from handle then reports nothing shown.
    TVNCustomLoading moved(std::move(steps));
    QVERIFY(!steps.IsShown());
    QCOMPARE(moved.Window(), shown);
    // Hide on the moved-from handle leaves alone the window that moved now holds.
    steps.Hide();
    QVERIFY(shown->isVisible());
}

void TstDialogs::loadingFromWorkerThread()
{
    // Plain threads, joined: what a worker wrote is then visibly ordered before the checks here.
    TVNCustomLoading reading;
    bool seenInWorker = false;
    std::thread([&]() {
        reading.Show("Reading...");
        seenInWorker = TVNCustomLoadingDialog::AnyLoading(); // the flag is set at once
    }).join();
    QVERIFY(seenInWorker);
    // The window appears only after the event loop runs, so it is polled.
    QTRY_VERIFY(reading.Window());

    std::thread([&]() { reading.Hide(); }).join();
    // AnyLoading drops as soon as Hide returns on the worker, while the window itself goes only
    // after events run.
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
    QTRY_VERIFY(!TVNCustomLoadingDialog::Latest());

    // Show and hide both posted before the GUI thread runs: the window must end hidden; and a
    // handle that ends on a worker takes its window with it.
    std::thread([&]() {
        reading.Show("x");
        reading.Hide();
        // A handle created and destroyed on the worker, which must take its window with it.
        TVNCustomLoading ended("y");
    }).join();
    // One pass of event processing handles everything the worker posted.
    QCoreApplication::processEvents();
    QVERIFY(!TVNCustomLoadingDialog::Latest());
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading());
}

void TstDialogs::loadingInstanceForLoginPanel()
{
    QWidget panel;
    // A dialog used on its own with a parent widget, outside the handles that the count tracks.
    TVNCustomLoadingDialog dlg(&panel);
    dlg.SetLabelText("Logging in...");
    dlg.show();
    QCOMPARE(dlg.labelText(), QStringLiteral("Logging in..."));
    QVERIFY(dlg.isVisible());
    QVERIFY(!TVNCustomLoadingDialog::AnyLoading()); // independent of the works' windows
    dlg.hide();
}

// A work whose loading window was held back behind a box and ended there leaves nothing for the
// next work: that one has a window and a bound of its own (it said at once that the camera does
// not answer, the bound of the earlier work run out).
void TstDialogs::loadingEndedUnseenLeavesNoBoundBehind()
{
    // A 300 ms bound, so the 400 ms wait below outlasts it.
    TVNCustomLoadingDialog::SetAnswerBoundMs(300);
    TVNCustomLoading earlier("Earlier work");
    QVERIFY(earlier.Window());
    {
        // While a message box is shown, Show gives the handle no window.
        TVNCustomMessageBox box(nullptr, 0, "Text", "Prompt", 1);
        box.show();
        earlier.Show("Earlier work, next step");   // held back behind the box
        QVERIFY(!earlier.Window());
        earlier.Hide();
        QTest::qWait(400);   // the earlier work's bound, run out while nothing was shown
    }
    // Once the box is destroyed, posted events are handled before the next work starts.
    QCoreApplication::processEvents();
    TVNCustomLoading next("Next work");
    QVERIFY(next.Window());
    QVERIFY2(!next.Window()->IsPastBound(), "the next work's window within its own bound");
    QCOMPARE(next.Window()->labelText(), QStringLiteral("Next work"));
    // Polled: once its own 300 ms have passed, the new window does pass its bound, so the bound
    // still works.
    QTRY_VERIFY2(next.Window()->IsPastBound(), "past its own bound in the end");
}

namespace {
// A progress window whose figure the test moves.
class Figure : public TVNCustomProgressWindow
{
public:
    // Counts a progress only when the value changes; repeating the same value leaves the bound
    // running.
    void Move(int value)
    {
        if (value != m_value)
            Progressed();
        m_value = value;
    }

private:
    // The last value given. It starts at 0, so a first Move(0) would not count as progress.
    int m_value = 0;
};
} // namespace

// A progress window counts its bound from its last progress: moving on all the time, it never
// says that the camera does not answer; standing still past the bound, it does, and a progress
// after that takes the words back.
void TstDialogs::progressBoundCountsFromTheLastProgress_data()
{
    QTest::addColumn<int>("stepMs");     // the figure moves every so often (0: never)
    QTest::addColumn<int>("forMs");      // for so long
    QTest::addColumn<bool>("said");      // past the bound at the end
    // Steps of 50 ms for 3000 ms, six bounds of 500 ms, must never pass the bound.
    QTest::newRow("moving for six bounds") << 50 << 3000 << false;
    QTest::newRow("standing still past the bound") << 0 << 1000 << true;
    // Moves for 1500 ms, then the loop ends and the figure stands still until the bound passes.
    QTest::newRow("moving, then standing still past the bound") << 50 << 1500 << true;
}

void TstDialogs::progressBoundCountsFromTheLastProgress()
{
    QFETCH(int, stepMs);
    QFETCH(int, forMs);
    QFETCH(bool, said);
    const int boundMs = 500;
    TVNCustomLoadingDialog::SetAnswerBoundMs(boundMs);
    Figure window;
    window.show();
    // Showing starts the work, and close ends it, as the last check expects.
    QVERIFY(window.IsWorking());
    QElapsedTimer clock;
    clock.start();
    int value = 0;
    bool everSaid = false;
    // Only the third row both moves and must pass the bound in the end, so only there must nothing
    // be said during the loop.
    const bool thenStill = said && stepMs > 0;
    while (clock.elapsed() < forMs) {
        if (stepMs > 0)
            window.Move(++value);
        // With stepMs 0 the loop never moves the figure and only checks every 20 ms.
        QTest::qWait(stepMs > 0 ? stepMs : 20);
        everSaid = everSaid || window.IsPastBound();
    }
    if (thenStill)
        QVERIFY2(!everSaid, "said while the figure moved");
    if (said)
        QTRY_VERIFY_WITH_TIMEOUT(window.IsPastBound(), boundMs * 10);
    else
        QVERIFY2(!everSaid && window.BoundWords().isEmpty(), "said while the figure moved");
    // Reached in both rows that expect the bound to pass.
    if (window.IsPastBound()) {
        QVERIFY(window.BoundWords().contains(QStringLiteral("The camera does not answer.")));
        // The words make the window taller. A progress removes them, so the height must shrink
        // again.
        const int grown = window.height();
        window.Move(++value);
        QVERIFY2(!window.IsPastBound() && window.BoundWords().isEmpty(), "a progress takes the words back");
        QVERIFY(window.height() < grown);
    }
    window.close();
    QVERIFY(!window.IsWorking());
}

void TstDialogs::saveDoneLinkOpensFolderOrFile_data()
{
    QTest::addColumn<bool>("openFile");
    QTest::newRow("folder") << false;
    QTest::newRow("file") << true;
}

void TstDialogs::saveDoneLinkOpensFolderOrFile()
{
    QFETCH(bool, openFile);
    // The path lies in a temporary folder; the file itself is never created.
    QTemporaryDir dir;
    const QString file = dir.filePath("export.csv");
    TVNCustomSaveDoneHintDlg dlg(nullptr, "Prompt", "Export finished.");
    // The last argument chooses whether the link opens the file or its folder.
    dlg.SetMsgText("Saved to export.csv", file, openFile);
    dlg.show();
    QVERIFY(dlg.cLinkButton()->isVisible());
    // The path itself is shown, not only behind the link.
    QVERIFY(dlg.cPathLabel()->isVisible());
    QCOMPARE(dlg.cPathLabel()->text(), QDir::toNativeSeparators(file));
    QTest::mouseClick(dlg.cLinkButton(), Qt::LeftButton);
    QCOMPARE(TVNCustomTest::OpenedUrls().size(), 1);
    // The folder opened is dir.path(), the file's parent.
    QCOMPARE(TVNCustomTest::OpenedUrls().first(), QUrl::fromLocalFile(openFile ? file : dir.path()));
    dlg.SetLinkButtonVisible(false);
    QVERIFY(!dlg.cLinkButton()->isVisible());
    // The queued answer runs on the window, clicks OK and returns 0. exec must still give 1, the
    // result that OK sets.
    TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
        QTest::mouseClick(w->cOKButton(), Qt::LeftButton);
        return 0;
    });
    QCOMPARE(dlg.exec(), 1);
}

void TstDialogs::saveDonePathShownWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("short") << "/tmp/a.csv";
    QTest::newRow("exported picture") << "/tmp/h46c/export/img_SIM0000001_20240501124000.jpg";
    QTest::newRow("deep folder") << "/home/operator/Documents/Line 3/Station B/exports/2026-12-13/run_data_SIM0000001.csv";
}

// The saved path under the message, every line of it inside its label, above the Open link.
void TstDialogs::saveDonePathShownWhole()
{
    QFETCH(QString, path);
    TVNCustomSaveDoneHintDlg dlg(nullptr, "Prompt", "Export finished.");
    dlg.SetMsgText("Exporting the captured images succeeded.", path, false);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QLabel* where = dlg.cPathLabel();
    QCOMPARE(where->text(), QDir::toNativeSeparators(path));
    // Measures the text in the label's own contents rect, with word wrap when the label wraps. The
    // result must fit in both width and height.
    const QRect needed = where->fontMetrics().boundingRect(where->contentsRect(),
                                                           int(where->alignment()) | (where->wordWrap() ? Qt::TextWordWrap : 0),
                                                           where->text());
    QVERIFY2(needed.height() <= where->contentsRect().height() && needed.width() <= where->contentsRect().width(),
             qPrintable(QString("%1x%2 in %3x%4").arg(needed.width()).arg(needed.height()).arg(where->width()).arg(where->height())));
    // Both rectangles are mapped to dialog coordinates so they can be compared.
    const QRect whereRect(where->mapTo(&dlg, QPoint()), where->size());
    const QRect linkRect(dlg.cLinkButton()->mapTo(&dlg, QPoint()), dlg.cLinkButton()->size());
    QVERIFY(!whereRect.intersects(linkRect));
    QVERIFY(dlg.rect().contains(whereRect));
}

void TstDialogs::fileDialogsAnswerFromQueue()
{
    QString filter;
    // Empty queue = cancelled.
    QCOMPARE(TVNCustom::getSaveFileName(nullptr, "Export", "/tmp", "a", "CSV (*.csv)", "csv"), QString());
    // Three answers are queued, and each call below takes one.
    TVNCustomTest::PushFileAnswer("/tmp/report");
    TVNCustomTest::PushFileAnswer("/tmp/report.CSV");
    TVNCustomTest::PushFileAnswer(QString());
    // The suffix csv is added when it is missing: /tmp/report becomes /tmp/report.csv, and the
    // chosen filter is written back.
    QCOMPARE(TVNCustom::getSaveFileName(nullptr, "Export", "/tmp", "a", "CSV (*.csv)", "csv", {}, &filter),
             QStringLiteral("/tmp/report.csv"));
    QCOMPARE(filter, QStringLiteral("CSV (*.csv)"));
    // With .csv as the suffix, an answer that already ends in .CSV, in other case, is kept as it
    // is.
    QCOMPARE(TVNCustom::getSaveFileName(nullptr, "Export", "/tmp", "a", "CSV (*.csv)", ".csv"),
             QStringLiteral("/tmp/report.CSV"));
    // The queued empty string is taken as a cancel.
    QCOMPARE(TVNCustom::getSaveFileName(nullptr, "Export", "/tmp", "a", "CSV (*.csv)", "csv"), QString());

    TVNCustomTest::PushFileAnswer("/tmp/folder");
    QCOMPARE(TVNCustom::getExistingDirectory(nullptr, "Folder", "/tmp"), QStringLiteral("/tmp/folder"));
    // The queue is empty again, so the call is cancelled.
    QCOMPARE(TVNCustom::getExistingDirectory(nullptr, "Folder", "/tmp"), QString());

    // One queued answer holds both names for getOpenFileNames.
    TVNCustomTest::PushFileAnswers({"/tmp/a.bmp", "/tmp/b.bmp"});
    QCOMPARE(TVNCustom::getOpenFileNames(nullptr, "Images", "/tmp", "*.bmp"),
             QStringList({"/tmp/a.bmp", "/tmp/b.bmp"}));
    QCOMPARE(TVNCustom::getOpenFileNames(nullptr, "Images", "/tmp", "*.bmp"), QStringList());
}

void TstDialogs::colorDialogAnswerFromQueue()
{
    TVNCustomTest::PushColorAnswer(QColor("#102030"));
    QCOMPARE(TVNCustom::getColor(Qt::red, nullptr, "Colour"), QColor("#102030"));
    // The queue is empty, so the call gives an invalid colour.
    QVERIFY(!TVNCustom::getColor(Qt::red, nullptr, "Colour").isValid());
}

// Creates the QApplication that the widgets need and runs every test slot.
QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
