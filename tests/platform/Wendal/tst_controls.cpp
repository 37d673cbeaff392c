/*
 * Qt Test suite for the kit's widgets, with one private slot per test and a matching _data slot
 * where a test runs over several rows. Each test builds its widget on the stack or under a parent
 * and drives it with QTest mouse and key events. Results are checked through getters, QSignalSpy
 * counts and pixels read from grab() images. Menu and file-dialog results are queued beforehand
 * through TVNCustomTest::PushMenuAnswer and PushFileAnswer, and the widget under test consumes
 * them. initTestCase sets up test mode once, and init resets that shared state before every test
 * function and data row.
 */
#include "TVNCustom.h"
#include "TVNCustomCalendar.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBox.h"
#include "TVNCustomControlSupport.h"
#include "TVNCustomFolderSelectWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomListWidget.h"
#include "TVNCustomMenu.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSliderSpinBox.h"
#include "TVNCustomSortHeaderView.h"
#include "TVNCustomSwitchButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "TVNCustomTreeWidget.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QScopeGuard>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <limits>

namespace {
// Push button whose cDrawContent hook records each call and can paint the whole option rect
// magenta; its return value tells pushButtonDrawContent whether the magenta fill or the button's
// own painting should show.
class ContentButton : public TVNCustomPushButton
{
public:
    // Also the hook's return value; false hands painting back to the button.
    bool draws = true;
    // Proves the hook ran during grab(), because grab() paints the widget without it being shown.
    int calls = 0;

protected:
    bool cDrawContent(QPainter* p, QStyleOption* o) override
    {
        ++calls;
        if (draws)
            p->fillRect(o->rect, Qt::magenta);
        return draws;
    }
};
} // namespace

// Each private slot is one test; QTest runs a name_data slot before its test and runs the test
// once per row.
class TstControls : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this once before the first test function.
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    // QTest calls init before every test function and every data row, so answers queued by one row
    // cannot leak into the next.
    void init() { TVNCustomTest::Reset(); }

    void labelElides_data();
    void labelElides();
    void pushButtonDrawContent();
    void pushButtonClickHandlingStopsTitleDrag();
    void pushButtonFreedByItsClick();
    void lineEditLayoutAndSearch();
    void lineEditSelectsOnFocus();
    void lineEditPlaceholderIsFaded();
    void readOnlyLineEditLooksReadOnly();
    void comboCustomDisplayText();
    void checkBoxSignalsLikeQt();
    void switchCheckBoxToggles();
    void menuAnswersFromQueue();
    void treeCopiesLastNonEmptyColumn_data();
    void treeCopiesLastNonEmptyColumn();
    void sliderSpinBoxClampsAndReports();
    void switchButtonSignalsUserClicksOnly();
    void folderSelect_data();
    void folderSelect();
    void calendarClampsIntoRange();
    void calendarHeaderNamesTheMonth_data();
    void calendarHeaderNamesTheMonth();
    void sortHeaderReportsSortableColumnsOnly();
    void lineWidgetOrientation();
    void listPageKeysMoveByAPage_data();
    void listPageKeysMoveByAPage();
};

// 40 and 90 px are narrower than the sentence and 1000 px is wider, so "wide" is the only row
// shown unelided.
void TstControls::labelElides_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 40;
    QTest::newRow("medium") << 90;
    QTest::newRow("wide") << 1000;
}

void TstControls::labelElides()
{
    QFETCH(int, width);
    const QString full = QStringLiteral("A rather long camera name that will not fit");
    TVNCustomLabel l(full);
    l.cDisplayElidedText(true);
    l.setFixedWidth(width);
    l.show();
    QCOMPARE(l.text(), full); // the full text stays available
    // The expected text is computed with the label's own font and contents width, so the check
    // follows the label's margins instead of a fixed string.
    const QString expected = QFontMetrics(l.font()).elidedText(full, Qt::ElideRight, l.contentsRect().width());
    QCOMPARE(l.cDisplayedText(), expected);
    // The displayed text matches the full text exactly in the 1000 px row.
    QCOMPARE(l.cDisplayedText() == full, width == 1000);
    // Switching elision off shows the full text even at 40 px.
    l.cDisplayElidedText(false);
    QCOMPARE(l.cDisplayedText(), full);
}

void TstControls::pushButtonDrawContent()
{
    ContentButton b;
    b.resize(40, 20);
    QImage img = b.grab().toImage();
    QVERIFY(b.calls >= 1);
    // (20, 10) is the centre of the 40x20 button.
    QCOMPARE(QColor(img.pixel(20, 10)), QColor(Qt::magenta));
    b.draws = false; // the button paints itself
    img = b.grab().toImage();
    QVERIFY(QColor(img.pixel(20, 10)) != QColor(Qt::magenta));
}

// A button on a title bar has to take a press-drag-release as a click and must not let the bar
// move the window.
void TstControls::pushButtonClickHandlingStopsTitleDrag()
{
    QWidget window;
    window.resize(300, 100);
    TVNCustomTitleBar bar(&window);
    bar.resize(300, 40);
    TVNCustomPushButton* tool = bar.cAddToolButton(true, 0);
    tool->setText("Tool");
    window.show();
    QSignalSpy clicked(tool, &QPushButton::clicked);
    const QPoint before = window.pos();
    // A press and drag on the button clicks it and moves nothing.
    QTest::mousePress(tool, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(tool, QPoint(30, 30));
    // The release goes back to (5, 5) because QAbstractButton emits clicked only when the release
    // lands inside the button.
    QTest::mouseRelease(tool, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(window.pos(), before);
    QVERIFY(tool->cControlClickEvent());
}

// A click whose handler frees the window the button sits in (its dialog closed under it): the
// button touches nothing of itself afterwards (the sanitizer build sees a use after free).
void TstControls::pushButtonFreedByItsClick()
{
    // Covers both values of the control-click setting, so both click paths run while the button is
    // being freed.
    for (const bool controlClick : {true, false}) {
        auto* window = new QWidget;
        auto* button = new TVNCustomPushButton(window);
        button->cSetControlClickEvent(controlClick);
        button->resize(80, 30);
        window->show();
        // QPointer turns null once the window is deleted, which proves the handler ran.
        QPointer<QWidget> alive(window);
        // Deleting the window also deletes its child button while the button is still inside its
        // own mouse handling.
        QObject::connect(button, &QPushButton::clicked, [window] { delete window; });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY2(alive.isNull(), "the click's handler freed the window");
    }
}

void TstControls::lineEditLayoutAndSearch()
{
    TVNCustomLineEdit e;
    // The edit holds a QHBoxLayout with zero margins, so callers can place widgets inside the
    // edit.
    auto* l = qobject_cast<QHBoxLayout*>(e.layout());
    QVERIFY(l);
    QCOMPARE(l->contentsMargins(), QMargins(0, 0, 0, 0));
    QVERIFY(!e.cSearchButtonEnabled());
    e.cSetEnableSearchButton(true);
    e.resize(200, 30);
    e.show();
    QVERIFY(e.cSearchButtonEnabled());
    QSignalSpy spy(&e, &TVNCustomLineEdit::cSigSearchClicked);
    QTest::mouseClick(e.cSearchButton(), Qt::LeftButton);
    QCOMPARE(spy.size(), 1);
    QVERIFY(e.textMargins().right() > 0); // text does not run under the button
    // QLayout::addWidget reparents the label to the layout's widget, so an added suffix becomes a
    // child of the edit.
    auto* extra = new QLabel("%");
    l->addWidget(extra);
    QCOMPARE(extra->parentWidget(), &e);
}

void TstControls::lineEditSelectsOnFocus()
{
    QWidget w;
    // A second edit holds focus first, so each setFocus on e is a real focus-in.
    auto* other = new QLineEdit(&w);
    auto* e = new TVNCustomLineEdit(&w);
    e->setText("192.168.0.1");
    w.show();
    QApplication::setActiveWindow(&w);
    // Qt itself selects on Tab; any other focus-in selects only through the kit.
    other->setFocus(Qt::OtherFocusReason);
    e->setFocus(Qt::OtherFocusReason);
    QCOMPARE(e->selectedText(), QStringLiteral("192.168.0.1"));
    e->cSetEnableIntoSelected(false);
    other->setFocus(Qt::OtherFocusReason);
    // Clears the selection left by the first focus-in, so an empty selection below can only come
    // from the disabled option.
    e->deselect();
    e->setFocus(Qt::OtherFocusReason);
    QCOMPARE(e->selectedText(), QString());
}

// A style sheet's text colour must not make the hint look like typed text.
// A field that takes no typing (a camera's received text, a chosen output value) has a ground of
// its own, apart from a field to type in, and no accent frame under the pointer or the keyboard.
void TstControls::readOnlyLineEditLooksReadOnly()
{
    QWidget w;
    auto* typed = new TVNCustomLineEdit(&w, 2);
    auto* shown = new TVNCustomLineEdit(&w, 2);
    shown->setReadOnly(true);
    typed->setGeometry(0, 0, 200, 32);
    shown->setGeometry(0, 40, 200, 32);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The ground is sampled 6 px from the right edge at mid-height, and the frame is sampled at
    // the top row in the middle.
    const auto ground = [](TVNCustomLineEdit* e) { return e->grab().toImage().pixelColor(e->width() - 6, e->height() / 2); };
    const auto frame = [](TVNCustomLineEdit* e) { return e->grab().toImage().pixelColor(e->width() / 2, 0); };
    QVERIFY2(ground(typed) != ground(shown), qPrintable(ground(shown).name()));
    // The control: a field to type in takes the accent frame with the keyboard, so an unchanged
    // frame below is the read-only look, not a frame this test cannot see change.
    shown->setFocus();
    QTRY_VERIFY(shown->hasFocus());
    const QColor typedResting = frame(typed);
    typed->setFocus();
    QTRY_VERIFY(typed->hasFocus());
    // QTRY_ retries until the repaint after focus lands, and fails only after its timeout.
    QTRY_VERIFY2(frame(typed).name() != typedResting.name(), qPrintable(typedResting.name()));
    // Read while typed holds focus, so this is shown's frame at rest.
    const QColor restingFrame = frame(shown);
    shown->setFocus();
    QTRY_VERIFY(shown->hasFocus());
    QCOMPARE(frame(shown).name(), restingFrame.name());
}

void TstControls::lineEditPlaceholderIsFaded()
{
    QWidget w;
    // The style sheet fixes the text colour; the palette Text must match it exactly, while the
    // placeholder's alpha must stay below 160 of 255.
    w.setStyleSheet(QStringLiteral("TVNCustomLineEdit { color: #1D2129; background: #FFFFFF; }"));
    auto* e = new TVNCustomLineEdit(&w, 2);
    e->setPlaceholderText(QStringLiteral("Keywords"));
    e->resize(200, 32);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QColor text = e->palette().color(QPalette::Text);
    const QColor hint = e->palette().color(QPalette::PlaceholderText);
    QCOMPARE(text, QColor("#1D2129"));
    QVERIFY2(hint.alpha() < 160, qPrintable(hint.name(QColor::HexArgb)));
    // drawn: the darkest pixel of the hint is clearly lighter than typed text
    auto darkest = [e] {
        const QImage shot = e->grab().toImage();
        int dark = 255;
        for (int y = 4; y < shot.height() - 4; ++y)
            for (int x = 20; x < shot.width() - 10; ++x) // right of the text cursor
                dark = qMin(dark, qGray(shot.pixel(x, y)));
        return dark;
    };
    const int hintDark = darkest();
    // The same string is drawn as typed text, so only the colour differs; for example a hint at
    // 200 and text at 30 passes, because 200 > 30 + 60.
    e->setText(QStringLiteral("Keywords"));
    const int typedDark = darkest();
    QVERIFY2(hintDark > typedDark + 60, qPrintable(QString("%1 vs %2").arg(hintDark).arg(typedDark)));
    // a later style change keeps the hint faded
    w.setStyleSheet(QStringLiteral("TVNCustomLineEdit { color: #000000; }"));
    QVERIFY(e->palette().color(QPalette::PlaceholderText).alpha() < 160);
}

void TstControls::comboCustomDisplayText()
{
    // The third constructor argument makes the box editable, as the editable instance at the end
    // shows.
    TVNCustomComboBox c(nullptr, 0, false);
    c.addItems({"Camera A", "Camera B"});
    c.resize(160, 30);
    c.cSetCustomDisplayText("Please Select");
    QCOMPARE(c.cCustomDisplayText(), QStringLiteral("Please Select"));
    QCOMPARE(c.currentText(), QStringLiteral("Camera A")); // the model is untouched
    const QImage placeholder = c.grab().toImage();
    c.cSetCustomDisplayText(QString());
    const QImage item = c.grab().toImage();
    // The placeholder text changes only what is painted, so the two grabs differ while currentText
    // stays the first item.
    QVERIFY(placeholder != item);
    TVNCustomComboBox editable(nullptr, 0, true);
    QVERIFY(editable.isEditable());
    // The style number passed to the constructor is exposed as the "kitStyle" property.
    QCOMPARE(editable.property("kitStyle").toInt(), 0);
}

void TstControls::checkBoxSignalsLikeQt()
{
    TVNCustomCheckBox c("Auto start");
    c.show();
    // The spy receives the Qt::CheckState as an int; both a programmatic change and a user click
    // emit it.
    QSignalSpy spy(&c, &TVNCustomCheckBox::sigStateChanged);
    c.setChecked(true); // programmatic
    // The click toggles the box back, so the second entry is Unchecked.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(5, c.height() / 2)); // user
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), int(Qt::Checked));
    QCOMPARE(spy.at(1).at(0).toInt(), int(Qt::Unchecked));
}

void TstControls::switchCheckBoxToggles()
{
    TVNCustomCheckBox s(nullptr, TVNCustomCheckBox::StyleSwitch);
    s.show();
    // The switch style has a fixed 52x32 size.
    QCOMPARE(s.size(), QSize(52, 32));
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(40, 16)); // anywhere on the switch
    QVERIFY(s.isChecked());
    const QImage on = s.grab().toImage();
    // Clicks at x=40 and x=10 both toggle, so either half of the switch works.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(10, 16));
    QVERIFY(!s.isChecked());
    QVERIFY(on != s.grab().toImage());
}

void TstControls::menuAnswersFromQueue()
{
    TVNCustomMenu menu;
    menu.cSetStyleSelector("OT_Menu_GrayWhite");
    QAction* copy = menu.addAction("Copy");
    QAction* del = menu.addAction("Delete");
    del->setData(42);
    QMenu* sub = menu.addMenu("More");
    QAction* deep = sub->addAction("Rename");
    QAction* off = menu.addAction("Disabled");
    off->setEnabled(false);
    QSignalSpy triggered(&menu, &QMenu::triggered);

    // With nothing queued, exec returns nullptr at once instead of opening the menu.
    QCOMPARE(menu.exec(QPoint(0, 0)), nullptr); // empty queue: nothing chosen, nothing blocks
    // Answers are consumed one per exec in push order: 42 matches an action's data, strings match
    // action text, including actions in sub-menus.
    TVNCustomTest::PushMenuAnswer(42);
    TVNCustomTest::PushMenuAnswer("Copy");
    TVNCustomTest::PushMenuAnswer("Rename");
    // A disabled action and an unknown text both give nullptr and trigger nothing.
    TVNCustomTest::PushMenuAnswer("Disabled");
    TVNCustomTest::PushMenuAnswer("Missing");
    QCOMPARE(menu.exec(QPoint(0, 0)), del);
    QCOMPARE(menu.exec(QPoint(0, 0)), copy);
    QCOMPARE(menu.exec(QPoint(0, 0)), deep);
    QCOMPARE(menu.exec(QPoint(0, 0)), nullptr);
    QCOMPARE(menu.exec(QPoint(0, 0)), nullptr);
    // Only the three real choices emit triggered.
    QCOMPARE(triggered.size(), 3); // a sub-menu's action reaches the top menu's signal too
    QCOMPARE(triggered.last().at(0).value<QAction*>(), deep);
}

void TstControls::treeCopiesLastNonEmptyColumn_data()
{
    // The expected text is the last non-empty column; an empty expectation means the clipboard
    // must stay untouched.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last filled") << QStringList{"Name", "Cam-01", "127.0.0.5"} << "127.0.0.5";
    QTest::newRow("trailing empty") << QStringList{"Name", "Cam-01", ""} << "Cam-01";
    QTest::newRow("all empty") << QStringList{"", "", ""} << "";
}

void TstControls::treeCopiesLastNonEmptyColumn()
{
    QFETCH(QStringList, columns);
    QFETCH(QString, expected);
    TVNCustomTreeWidget t;
    t.setColumnCount(3);
    auto* item = new QTreeWidgetItem(&t, columns);
    t.setCurrentItem(item);
    t.show();
    // Copying is off by default and has to be switched on.
    QVERIFY(!t.enableCopy());
    t.setEnableCopy(true);
    // Seeds the clipboard so that "nothing copied" can be told apart from "empty string copied".
    QApplication::clipboard()->setText("before");
    QTest::keySequence(&t, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), expected.isEmpty() ? QStringLiteral("before") : expected);
}

void TstControls::sliderSpinBoxClampsAndReports()
{
    TVNCustomSliderSpinBox s;
    // 5,000,000,000 exceeds int, so the maximum is clamped to 2,147,483,647, while -10 is kept.
    s.setRange(-10, 5000000000LL); // beyond int: clamped
    QCOMPARE(s.maximum(), qint64(std::numeric_limits<int>::max()));
    QCOMPARE(s.minimum(), qint64(-10));
    QSignalSpy changed(&s, &TVNCustomSliderSpinBox::valueChanged);
    QSignalSpy released(&s, &TVNCustomSliderSpinBox::sigReleaseValueChanged);
    // -100 is clamped to -10; each of the two setValue calls emits valueChanged once.
    s.setValue(-100);
    QCOMPARE(s.value(), qint64(-10));
    s.setValue(250);
    QCOMPARE(s.value(), qint64(250));
    QCOMPARE(s.slider()->value(), 250);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toLongLong(), 250LL);
    QCOMPARE(released.size(), 0);
    // Moving the slider updates the spin box, but only sliderReleased emits
    // sigReleaseValueChanged, with the value at release (300).
    s.slider()->setValue(300);
    QCOMPARE(s.spinBox()->value(), 300);
    emit s.slider()->sliderReleased();
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.at(0).at(0).toLongLong(), 300LL);
}

void TstControls::switchButtonSignalsUserClicksOnly()
{
    TVNCustomSwitchButton s;
    s.cSetButtonNames({"Image", "Mask"});
    s.show();
    QCOMPARE(s.cCurrentIndex(), 0);
    QSignalSpy spy(&s, &TVNCustomSwitchButton::sigCurrentIndexChanged);
    // Programmatic index changes emit nothing; only user clicks do.
    s.cSetCurrentIndex(1);
    QCOMPARE(s.cCurrentIndex(), 1);
    QCOMPARE(spy.size(), 0);
    QTest::mouseClick(s.cButton(0), Qt::LeftButton);
    QCOMPARE(s.cCurrentIndex(), 0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    // Clicking the button that is already current emits nothing and keeps it checked.
    QTest::mouseClick(s.cButton(0), Qt::LeftButton); // same index again: no change
    QCOMPARE(spy.size(), 1);
    QVERIFY(s.cButton(0)->isChecked() && !s.cButton(1)->isChecked());
    // With two buttons, index 5 is out of range and ignored.
    s.cSetCurrentIndex(5); // out of range ignored
    QCOMPARE(s.cCurrentIndex(), 0);
}

void TstControls::folderSelect_data()
{
    QTest::addColumn<bool>("autoSelect");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedText");
    // Auto mode with an answer replaces the text, an empty answer is not queued and acts as a
    // cancelled dialog, and manual mode only emits the search signal.
    QTest::newRow("auto chosen") << true << "/tmp/out" << "/tmp/out";
    QTest::newRow("auto cancelled") << true << "" << "/old";
    QTest::newRow("manual") << false << "/tmp/out" << "/old";
}

void TstControls::folderSelect()
{
    QFETCH(bool, autoSelect);
    QFETCH(QString, answer);
    QFETCH(QString, expectedText);
    TVNCustomFolderSelectWidget f("/old");
    f.cSetAutoSelectFolder(autoSelect);
    f.resize(240, 30);
    f.show();
    // The folder widget is its own line edit.
    QCOMPARE(f.lineEdit(), &f);
    QVERIFY(f.cSearchButtonEnabled());
    // In the "manual" row the answer is queued but never consumed; init's Reset clears it before
    // the next row.
    if (!answer.isEmpty())
        TVNCustomTest::PushFileAnswer(answer);
    QSignalSpy search(&f, &TVNCustomLineEdit::cSigSearchClicked);
    QTest::mouseClick(f.cSearchButton(), Qt::LeftButton);
    QCOMPARE(search.size(), 1);
    QCOMPARE(f.text(), expectedText);
}

void TstControls::calendarClampsIntoRange()
{
    const QDateTime min(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime max(QDate(2024, 12, 31), QTime(23, 59, 59));
    // The range is the whole of 2024; setting 2020 and 2030 clamps the start to min and the end to
    // max.
    TVNCustomCalendar c(nullptr, TVNCustomCalendar::StyleRange);
    c.cSetDateTimeSelectRange(min, max);
    c.cSetStartDateTime(QDateTime(QDate(2020, 5, 1), QTime(8, 0)));
    c.cSetEndDateTime(QDateTime(QDate(2030, 5, 1), QTime(8, 0)));
    QCOMPARE(c.cGetStartDateTime(), min);
    QCOMPARE(c.cGetEndDateTime(), max);
    // The start never passes the end.
    c.cSetEndDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    c.cSetStartDateTime(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    QVERIFY(c.cGetStartDateTime() <= c.cGetEndDateTime());
    // A text in the set format is parsed into the start: "2024/02/03 04:05" gives 3 Feb 2024
    // 04:05.
    c.cSetDateFormat("yyyy/MM/dd HH:mm");
    c.cSetDateTime("2024/02/03 04:05");
    QCOMPARE(c.cGetStartDateTime(), QDateTime(QDate(2024, 2, 3), QTime(4, 5)));

    TVNCustomCalendar single(nullptr, TVNCustomCalendar::StyleSingle);
    QVERIFY(!single.cIsRange());
    single.cSetStartDateTime(QDateTime(QDate(2024, 2, 3), QTime(4, 5)));
    // In single style the end follows the start.
    QCOMPARE(single.cGetEndDateTime(), single.cGetStartDateTime());
}

// The picker's month view, opened as a user opens it (its arrow), names the month and the year
// in its header, legibly, whatever the window it sits in paints its plain widgets with (Camera
// Settings' page paints them white), in the kit's language (also after a switch to it).
void TstControls::calendarHeaderNamesTheMonth_data()
{
    // ".QWidget" in a style sheet matches plain QWidget instances only, not subclasses; the last
    // row builds the calendar in English and switches to Chinese after it is shown.
    QTest::addColumn<QString>("pageSheet");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("switchedAfter");
    QTest::newRow("on a white page") << ".QWidget{background-color:white;}" << false << false;
    QTest::newRow("on a plain window") << "" << false << false;
    QTest::newRow("on a white page, Chinese") << ".QWidget{background-color:white;}" << true << false;
    QTest::newRow("switched to Chinese once made") << ".QWidget{background-color:white;}" << true << true;
}

void TstControls::calendarHeaderNamesTheMonth()
{
    QFETCH(QString, pageSheet);
    QFETCH(bool, chinese);
    QFETCH(bool, switchedAfter);
    // Restores English on every exit, including a failed check, so later tests start in English.
    const auto english = qScopeGuard([] { TVNCustom::setLanguage(TVNCustom::LanguageEnglish); });
    // Set before construction unless the row switches language after the calendar exists.
    TVNCustom::setLanguage(chinese && !switchedAfter ? TVNCustom::LanguageChinese : TVNCustom::LanguageEnglish);
    QWidget page;
    page.setStyleSheet(pageSheet);
    auto* layout = new QHBoxLayout(&page);
    auto* calendar = new TVNCustomCalendar(&page, TVNCustomCalendar::StyleSingle);
    layout->addWidget(calendar);
    calendar->cSetStartDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (switchedAfter) {
        TVNCustom::setLanguage(TVNCustom::LanguageChinese);
        // Delivers the LanguageChange event directly to the calendar.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(calendar, &change);
    }
    QDateTimeEdit* edit = calendar->cStartEdit();
    // 6 px from the right edge at mid-height is where the drop-down arrow sits.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 6, edit->height() / 2));   // its arrow
    QCalendarWidget* month = edit->calendarWidget();
    QVERIFY(month != nullptr);
    QTRY_VERIFY(month->isVisible());
    auto* bar = month->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    QVERIFY(bar != nullptr);
    const QImage shown = bar->grab().toImage();
    // The header's ground colour is taken at pixel (1, 1) of the bar.
    const QColor ground = shown.pixelColor(1, 1);
    const QLocale language = chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English);
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
        auto* button = month->findChild<QToolButton*>(QLatin1String(name));
        QVERIFY2(button != nullptr && button->isVisible(), name);
        // The month is May (2024-05-01), named by the row's locale as a standalone name.
        const QString expected = QLatin1String(name) == QLatin1String("qt_calendar_monthbutton")
                                     ? language.standaloneMonthName(5) : QStringLiteral("2024");
        QCOMPARE(button->text(), expected);
        // its text's strongest ink stands out on the header
        const QRect box(button->mapTo(bar, QPoint(0, 0)), button->size());
        double strongest = 1;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                strongest = qMax(strongest, TVNCustomControlSupport::contrast(shown.pixelColor(x, y), ground));
        QVERIFY2(strongest >= 3, qPrintable(QStringLiteral("%1 on %2: contrast %3").arg(name, ground.name()).arg(strongest)));
    }
    // Closes the pop-up's window so it does not outlive the page.
    month->window()->close();
}

void TstControls::sortHeaderReportsSortableColumnsOnly()
{
    QTableWidget table(3, 3);
    auto* header = new TVNCustomSortHeaderView(&table);
    table.setHorizontalHeader(header);
    table.resize(400, 200);
    table.show();
    // Only column 1 can sort, and its rule starts as ascending.
    header->enableSort(1, true);
    header->setSortRule(1, true);
    QSignalSpy spy(header, &TVNCustomSortHeaderView::SigSortByColumn);
    auto clickSection = [&](int col) {
        // Clicks 5 px into the section at mid-height of the header.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    };
    clickSection(0);
    QCOMPARE(spy.size(), 0);
    clickSection(1);
    clickSection(1);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    // The first click flips ascending to descending and the second flips it back; both report
    // column 1.
    QCOMPARE(spy.at(0).at(1).toBool(), false); // flipped from ascending
    QCOMPARE(spy.at(1).at(1).toBool(), true);
    QCOMPARE(header->sortIconColumn(), 1);
    // Once sorting is off, clicks are ignored and the sort icon is cleared to -1.
    header->enableSort(1, false);
    clickSection(1);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(header->sortIconColumn(), -1);
}

void TstControls::lineWidgetOrientation()
{
    // Type 0 is a vertical line (width capped at 1) and type 1 is horizontal (height capped at 1);
    // changing the type re-applies the cap.
    TVNCustomLineWidget v(nullptr, 0);
    QCOMPARE(v.maximumWidth(), 1);
    TVNCustomLineWidget h(nullptr, 1);
    QCOMPARE(h.maximumHeight(), 1);
    h.cSetLineType(0);
    QCOMPARE(h.cLineType(), 0);
    QCOMPARE(h.maximumWidth(), 1);
}

void TstControls::listPageKeysMoveByAPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<int>("start");
    // The current rows after each Page Down; the same number of Page Up presses must end on row 0.
    QTest::addColumn<QList<int>>("afterPageDown"); // then Page Up as often: the first row
    // The dialogs' page lists: three pages, rows of a grid with no width, all in view.
    QTest::newRow("page list, all rows shown") << 3 << QSize(0, 40) << 0 << QList<int>{2, 2};
    QTest::newRow("page list from its middle") << 3 << QSize(0, 40) << 1 << QList<int>{2};
    // A list longer than its view moves as Qt's lists do: the row at the view's far edge (40 px
    // rows in 200).
    QTest::newRow("long list") << 12 << QSize(0, 40) << 0 << QList<int>{3, 6, 9, 11};
    // An invalid QSize means setGridSize is skipped.
    QTest::newRow("long list without a grid") << 12 << QSize() << 0 << QList<int>{3, 6, 9, 11};
}

// Page Down and Page Up in a kit list move the current row by the rows the list shows, up to
// its ends, also in the page lists of the settings dialogs.
void TstControls::listPageKeysMoveByAPage()
{
    QFETCH(int, rows);
    QFETCH(QSize, grid);
    QFETCH(int, start);
    QFETCH(QList<int>, afterPageDown);
    TVNCustomListWidget list;
    // With no frame the viewport is the full 200 px high, so exactly five 40 px rows fit.
    list.setFrameShape(QFrame::NoFrame);
    if (grid.isValid())
        list.setGridSize(grid);
    list.setFixedSize(165, 200);
    for (int i = 0; i < rows; ++i)
        list.addItem(new QListWidgetItem(QStringLiteral("Page %1").arg(i)));
    for (int i = 0; i < rows; ++i)
        list.item(i)->setSizeHint(QSize(166, 40));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Set after the list is exposed, so paging starts from a laid-out view.
    list.setCurrentRow(start);
    QList<int> down;
    for (int i = 0; i < afterPageDown.size(); ++i) {
        QTest::keyClick(&list, Qt::Key_PageDown);
        down << list.currentRow();
    }
    QCOMPARE(down, afterPageDown);
    for (int i = 0; i < afterPageDown.size(); ++i)
        QTest::keyClick(&list, Qt::Key_PageUp);
    QCOMPARE(list.currentRow(), 0);
}

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstControls)
#include "tst_controls.moc"
