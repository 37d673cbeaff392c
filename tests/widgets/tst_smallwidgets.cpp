/*
 * Checks three widgets of the kit. The trapezoid badge is checked for its number text and font
 * size per count. The two-segment select button is checked for its clicks, signal and colours. The
 * combo box with icon is checked for an arrow image that follows the popup and a face that opens
 * and closes the list on a press. The kit's test setup and fixed font are applied once and reset
 * before each test. The combo tests wait on the popup view with QTRY_VERIFY, since it is shown and
 * hidden through events.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractItemView>

#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomSelectButton.h"
#include "TVNCustomTest.h"
#include "TVNCustomTrapezoidLabel.h"

// Trapezoid badge, two-segment switch and the combo box with icon.
class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    // The pixel size shrinks with the digit count: 24 up to 5 digits, 20 for 6, 17 for 7 and 15
    // for 8. Counts of 100000000 and above are shown capped at 99999999, and a negative count
    // keeps its sign at the largest size.
    void trapezoidNumberFont_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << 24 << "0";
        QTest::newRow("negative") << -5 << 24 << "-5";
        QTest::newRow("99999") << 99999 << 24 << "99999";
        QTest::newRow("100000") << 100000 << 20 << "100000";
        QTest::newRow("999999") << 999999 << 20 << "999999";
        QTest::newRow("1000000") << 1000000 << 17 << "1000000";
        QTest::newRow("9999999") << 9999999 << 17 << "9999999";
        QTest::newRow("10000000") << 10000000 << 15 << "10000000";
        QTest::newRow("99999999") << 99999999 << 15 << "99999999";
        QTest::newRow("100000000 capped") << 100000000 << 15 << "99999999";
        QTest::newRow("int max capped") << std::numeric_limits<int>::max() << 15 << "99999999";
    }
    void trapezoidNumberFont()
    {
        QFETCH(int, count);
        QFETCH(int, pixelSize);
        QFETCH(QString, text);
        QCOMPARE(TVNCustomTrapezoidLabel::NumberPixelSize(count), pixelSize);
        QCOMPARE(TVNCustomTrapezoidLabel::NumberText(count), text);
    }

    // The badge has a fixed 183x75 size and stores both counts as given. Two grabs with different
    // counts must differ, which shows the numbers reach the painted image.
    void trapezoidKeepsCountsAndPaints()
    {
        TVNCustomTrapezoidLabel label;
        QCOMPARE(label.size(), QSize(183, 75));
        QCOMPARE(label.OkNum(), 0);
        QCOMPARE(label.NgNum(), 0);
        label.SetNum(99999, 100000);
        QCOMPARE(label.OkNum(), 99999);
        QCOMPARE(label.NgNum(), 100000);
        label.show();
        const QImage before = label.grab().toImage();
        label.SetNum(1, 2);
        const QImage after = label.grab().toImage();
        QVERIFY(before != after);   // the numbers are drawn
    }

    // A click on a segment emits checkedChanged with its index even when that segment is already
    // checked. Three clicks therefore give three signals, 1, 1 and 0.
    void selectButtonSegments()
    {
        TVNCustomSelectButton select;
        select.show();
        QCOMPARE(select.size(), QSize(178, 28));
        QCOMPARE(select.FirstButton()->text(), QString("Camera Mode"));
        QCOMPARE(select.SecondButton()->text(), QString("Image Mode"));
        QCOMPARE(select.CheckedIndex(), 0);
        QSignalSpy spy(&select, &TVNCustomSelectButton::checkedChanged);

        QTest::mouseClick(select.SecondButton(), Qt::LeftButton);
        QTest::mouseClick(select.SecondButton(), Qt::LeftButton);
        QTest::mouseClick(select.FirstButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QCOMPARE(spy.at(1).at(0).toInt(), 1);   // already highlighted: signalled again
        QCOMPARE(spy.at(2).at(0).toInt(), 0);
        QCOMPARE(select.CheckedIndex(), 0);
        // The checked segment carries a literal colour and the other segment a named colour key,
        // both read back through cGetAttributeValue.
        QCOMPARE(select.FirstButton()->cGetAttributeValue("background"), QString("#6976A5FF"));
        QCOMPARE(select.SecondButton()->cGetAttributeValue("background"),
                 QString("TVN_DB_COLOR_Color_SelectBtn_Second_Unchecked_Bg"));

        select.SetCheckedStyle(5);   // no such segment: colours stay
        QCOMPARE(select.CheckedIndex(), 0);
        QCOMPARE(select.FirstButton()->cGetAttributeValue("background"), QString("#6976A5FF"));
    }

    // SetRightBtnIcons puts the closed image on the arrow at once. The open image shows while the
    // popup is visible, and the closed image returns when hidePopup hides it.
    void comboSwapsArrowWithPopup()
    {
        TVNCustomComboBoxWithIcon combo(nullptr, 2, false);
        combo.addItems({"Admin", "Technician", "Operator"});
        combo.SetRightBtnIcons(":/closed.png", ":/open.png");
        combo.ShowRightBtn();
        combo.show();
        TVNCustomPushButton* arrow = combo.LineEdit()->GetRightBtn();
        QVERIFY(arrow->isVisible());
        QCOMPARE(arrow->cGetAttributeValue("background-image"), QString(":/closed.png"));

        QTest::mouseClick(arrow, Qt::LeftButton);
        QTRY_VERIFY(combo.view()->isVisible());
        QCOMPARE(arrow->cGetAttributeValue("background-image"), QString(":/open.png"));
        combo.hidePopup();
        QTRY_VERIFY(!combo.view()->isVisible());
        QCOMPARE(arrow->cGetAttributeValue("background-image"), QString(":/closed.png"));
    }

    // One press anywhere on the face opens the list, the next one closes it.
    void comboOpensWithOnePress_data()
    {
        QTest::addColumn<bool>("onArrow");
        QTest::newRow("on the text") << false;
        QTest::newRow("on the arrow") << true;
    }
    // The press alone must toggle the list. The release after it must not close the list again,
    // and neither press nor release picks an item, so currentIndex stays 0.
    void comboOpensWithOnePress()
    {
        QFETCH(bool, onArrow);
        TVNCustomComboBoxWithIcon combo(nullptr, 2, false);
        combo.addItems({"Admin", "Technician", "Operator"});
        combo.ShowRightBtn();
        combo.SetComboFixedSize(380, 48);
        combo.show();
        // The window must be exposed before synthetic presses can open a popup over it.
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QWidget* target = onArrow ? static_cast<QWidget*>(combo.LineEdit()->GetRightBtn())
                                  : static_cast<QWidget*>(combo.LineEdit());
        // x = 120 lies past the line edit's 62-pixel left text margin and well clear of the arrow
        // at the right of the 380-wide face.
        const QPoint at = onArrow ? target->rect().center() : QPoint(120, target->height() / 2);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(combo.view()->isVisible());
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(combo.view()->isVisible());
        QCOMPARE(combo.currentIndex(), 0);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(!combo.view()->isVisible());
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!combo.view()->isVisible());
        QCOMPARE(combo.currentIndex(), 0);
    }

    // Without SetRightBtnIcons both paths stay empty, and opening the popup puts that empty path
    // on the arrow's background-image.
    void comboWithoutIconsKeepsBothEmpty()
    {
        TVNCustomComboBoxWithIcon combo;
        combo.addItems({"Admin", "Operator"});
        combo.show();
        combo.showPopup();
        QTRY_VERIFY(combo.view()->isVisible());
        QCOMPARE(combo.LineEdit()->GetRightBtn()->cGetAttributeValue("background-image"), QString());
        combo.hidePopup();
        QVERIFY(combo.ClosedIcon().isEmpty());
        QVERIFY(combo.OpenIcon().isEmpty());
    }

    // addItems already emitted once for "Admin" when the first item became current, so the last
    // signal is the one checked. setCurrentIndex alone, with no click, copies the item onto the
    // read-only face.
    void comboSelectionShowsOnTheFace()
    {
        TVNCustomComboBoxWithIcon combo;
        QSignalSpy spy(&combo, &TVNCustomComboBoxWithIcon::SigSelectItemChanged);
        combo.addItems({"Admin", "Technician"});
        combo.setCurrentIndex(1);
        QCOMPARE(combo.LineEdit()->text(), QString("Technician"));
        QVERIFY(combo.LineEdit()->isReadOnly());
        QCOMPARE(spy.last().at(0).toString(), QString("Technician"));
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
