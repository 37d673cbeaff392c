/*
 * Exercises the paging bar: the page count from items and page size, which page labels and "..."
 * gaps are shown, which page is marked, when prev/next are enabled, the font size for many pages,
 * clicks on every control, and the order and arguments of currentChange and pageNumberChange.
 * Prepare sets the sizes, the index and the current page before the total count, so the page is
 * clamped against the final count. The tests expect setters to stay silent and only user actions
 * to signal, with currentChange carrying the new page first and then the old one.
 */
#include <QtTest/QtTest>

#include "TVNCustomComboBox.h"
#include "TVNCustomPagingCtrl.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

// The paging bar: page table, button layouts, clicks and the signals they send.
class TestPagingCtrl : public QObject
{
    Q_OBJECT

    // A bar with page size 10 showing `pages` pages, on page `cur`.
    static void Prepare(TVNCustomPagingCtrl& bar, int pages, int cur)
    {
        // The total count is set last. In settersAreSilent, page 8 with 60 items at 25 per page
        // gives 3 pages, so the page is clamped to 3 when the count arrives.
        bar.setPageSizes({10, 50});
        bar.setPageSizeIndex(0);
        bar.setCurrentPage(cur);
        bar.setTotalCount(pages * 10);
    }

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }

    void pageCountIsCeiling_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("pages");
        // The page count rounds up: 21 items at 10 per page is 2 full pages plus one item, giving
        // 3. Zero items gives zero pages, not one.
        QTest::newRow("21 items") << 21 << 3;
        QTest::newRow("20 items") << 20 << 2;
        QTest::newRow("1 item") << 1 << 1;
        QTest::newRow("none") << 0 << 0;
    }
    void pageCountIsCeiling()
    {
        QFETCH(int, items);
        QFETCH(int, pages);
        TVNCustomPagingCtrl bar;
        bar.setPageSizes({10});
        bar.setPageSizeIndex(0);
        bar.setCurrentPage(1);
        bar.setTotalCount(items);
        QCOMPARE(bar.pageCount(), pages);
    }

    void layouts_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("cur");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("marked");
        // Up to 7 pages, every page is listed. Beyond that the bar shows the first page, the last
        // page and five pages around the current one, with "..." standing for skipped pages. For
        // 20 pages on page 10 that gives 1 ... 8 9 10 11 12 ... 20.
        QTest::newRow("4 pages") << 4 << 2 << "1 2 3 4" << "2";
        QTest::newRow("7 pages") << 7 << 7 << "1 2 3 4 5 6 7" << "7";
        // Near either end the window slides against the edge: on page 4 or lower the bar lists
        // pages 1 to 6, and on page 17 of 20 (pages minus 3) or higher it lists the last six.
        QTest::newRow("8 pages, on 4") << 8 << 4 << "1 2 3 4 5 6 ... 8" << "4";
        QTest::newRow("8 pages, on 5") << 8 << 5 << "1 ... 3 4 5 6 7 8" << "5";
        QTest::newRow("20 pages, on 3") << 20 << 3 << "1 2 3 4 5 6 ... 20" << "3";
        QTest::newRow("20 pages, on 5") << 20 << 5 << "1 ... 3 4 5 6 7 ... 20" << "5";
        QTest::newRow("20 pages, on 10") << 20 << 10 << "1 ... 8 9 10 11 12 ... 20" << "10";
        QTest::newRow("20 pages, on 16") << 20 << 16 << "1 ... 14 15 16 17 18 ... 20" << "16";
        QTest::newRow("20 pages, on 17") << 20 << 17 << "1 ... 15 16 17 18 19 20" << "17";
        QTest::newRow("20 pages, on last") << 20 << 20 << "1 ... 15 16 17 18 19 20" << "20";
        // No pages with page 1 requested: no labels and nothing marked.
        QTest::newRow("no pages") << 0 << 1 << "" << "";
    }
    void layouts()
    {
        QFETCH(int, pages);
        QFETCH(int, cur);
        QFETCH(QString, labels);
        QFETCH(QString, marked);
        TVNCustomPagingCtrl bar;
        Prepare(bar, pages, cur);
        QCOMPARE(bar.VisibleLabels().join(' '), labels);
        QCOMPARE(bar.MarkedLabel(), marked);
        // Prev is enabled except on page 1, and next except on the last page. With no items, page
        // and count are both 0, so next is disabled while prev stays enabled.
        QCOMPARE(bar.PrevButton()->isEnabled(), bar.currentPage() != 1);
        QCOMPARE(bar.NextButton()->isEnabled(), bar.currentPage() != bar.pageCount());
    }

    void fontSizeFollowsPageCount_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("size");
        // More pages means longer numbers and a smaller font: 99 pages use 12, 150 use 10 and 1200
        // use 6.
        QTest::newRow("99") << 99 << 12;
        QTest::newRow("150") << 150 << 10;
        QTest::newRow("1200") << 1200 << 6;
    }
    void fontSizeFollowsPageCount()
    {
        QFETCH(int, pages);
        QFETCH(int, size);
        TVNCustomPagingCtrl bar;
        Prepare(bar, pages, 1);
        QCOMPARE(bar.PageButtonFontSize(), size);
    }

    // Clicking as a person does: each row starts on page `from` of 20 and presses one control.
    void clicks_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("to");
        QTest::newRow(">") << 10 << ">" << 11;
        QTest::newRow("<") << 10 << "<" << 9;
        // The group buttons jump five pages and stop at the ends: 10 goes to 15, but 17 stops at
        // 20. Going back, 10 goes to 5 and 5 stops at 1.
        QTest::newRow("right ...") << 10 << "next group" << 15;
        QTest::newRow("right ... near the end") << 17 << "next group" << 20;
        QTest::newRow("left ...") << 10 << "prev group" << 5;
        QTest::newRow("left ... near the start") << 5 << "prev group" << 1;
        // PageButton indexes count only numbered buttons, not the "..." gaps. On page 10 the
        // buttons are 1, 8, 9, 10, 11, 12, 20, so index 4 is 11. On page 3 they are 1 to 6 and 20,
        // so index 4 is 5.
        QTest::newRow("first button") << 10 << "button 0" << 1;
        QTest::newRow("last button") << 10 << "button 6" << 20;
        QTest::newRow("middle button, window") << 10 << "button 4" << 11;
        QTest::newRow("middle button, start") << 3 << "button 4" << 5;
        // These two rows press a disabled arrow, so the page must stay put and nothing is
        // signalled.
        QTest::newRow("> on the last page") << 20 << ">" << 20;
        QTest::newRow("< on the first page") << 1 << "<" << 1;
    }
    void clicks()
    {
        QFETCH(int, from);
        QFETCH(QString, control);
        QFETCH(int, to);
        TVNCustomPagingCtrl bar;
        Prepare(bar, 20, from);
        // The bar is sized and shown so mouse clicks reach visible, laid-out buttons.
        bar.resize(600, 30);
        bar.show();
        QSignalSpy spy(&bar, &TVNCustomPagingCtrl::currentChange);
        QAbstractButton* button = nullptr;
        if (control == ">")
            button = bar.NextButton();
        else if (control == "<")
            button = bar.PrevButton();
        else if (control == "next group")
            button = bar.NextGroupButton();
        else if (control == "prev group")
            button = bar.PrevGroupButton();
        else
            button = bar.PageButton(control.section(' ', 1).toInt());
        // A disabled button ignores mouse clicks, so the slot is called by name instead, to check
        // that it does nothing on the edge page.
        if (button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QMetaObject::invokeMethod(&bar, control == ">" ? "onNextButtonClick" : "onPreButtonClick");
        QCOMPARE(bar.currentPage(), to);
        if (to == from) {
            QCOMPARE(spy.count(), 0);
        } else {
            QCOMPARE(spy.count(), 1);
            // currentChange carries the new page first and then the page it left.
            QCOMPARE(spy.at(0), QVariantList({to, from}));
        }
        // After any click the marked label follows the current page.
        QCOMPARE(bar.MarkedLabel(), QString::number(to));
    }

    // No items: no buttons, ">" disabled, "<" enabled and leads to page 1.
    void emptyResult()
    {
        TVNCustomPagingCtrl bar;
        Prepare(bar, 0, 1);
        bar.show();
        // With no items the page requested as 1 is clamped to 0.
        QCOMPARE(bar.currentPage(), 0);
        QVERIFY(bar.VisibleLabels().isEmpty());
        QVERIFY(!bar.NextButton()->isEnabled());
        QVERIFY(bar.PrevButton()->isEnabled());
        QSignalSpy spy(&bar, &TVNCustomPagingCtrl::currentChange);
        QTest::mouseClick(bar.PrevButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        // Prev on an empty result still moves to page 1, signalling (1, 0) even though there are
        // no pages.
        QCOMPARE(spy.at(0), QVariantList({1, 0}));
    }

    // A larger page size on page 9 of 10: first the page, then the size.
    void pageSizeChangeClampsFirst()
    {
        TVNCustomPagingCtrl bar;
        bar.setPageSizes({10, 40});
        bar.setPageSizeIndex(0);
        // 100 items at 10 per page gives 10 pages, starting on page 9.
        bar.setCurrentPage(9);
        bar.setTotalCount(100);
        QStringList order;
        connect(&bar, &TVNCustomPagingCtrl::currentChange, [&](int cur, int pre) {
            order << QString("page %1<-%2").arg(cur).arg(pre);
        });
        connect(&bar, &TVNCustomPagingCtrl::pageNumberChange, [&](int size) { order << QString("size %1").arg(size); });
        // Choosing 40 per page leaves ceil(100/40) = 3 pages. Page 9 must be clamped to 3 and
        // announced before the new size.
        bar.PageSizeCombo()->setCurrentIndex(1);
        QCOMPARE(order, QStringList({"page 3<-9", "size 40"}));
        // The combo shows each size as "<size>/Page".
        QCOMPARE(bar.PageSizeCombo()->currentText(), QString("40/Page"));
        QCOMPARE(bar.pageCount(), 3);
    }

    // The setters never signal, even when they clamp; the first size entry signals its size.
    void settersAreSilent()
    {
        TVNCustomPagingCtrl bar;
        QSignalSpy sizes(&bar, &TVNCustomPagingCtrl::pageNumberChange);
        // setPageSizes signals once with the first size. That happens before the page spy exists,
        // and no setter afterwards adds to it.
        bar.setPageSizes({25, 50});
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.at(0).at(0).toInt(), 25);
        QSignalSpy pages(&bar, &TVNCustomPagingCtrl::currentChange);
        bar.setPageSizeIndex(0);
        bar.setCurrentPage(8);
        bar.setTotalCount(60);
        // 60 items at 25 per page is 3 pages, so page 8 is clamped to 3 without emitting
        // currentChange.
        QCOMPARE(bar.currentPage(), 3);
        QCOMPARE(pages.count(), 0);
        QCOMPARE(sizes.count(), 1);
    }

    // Without a page size the bar has no pages rather than dividing by zero.
    void noPageSizeMeansNoPages()
    {
        TVNCustomPagingCtrl bar;
        // No setPageSizes call is made, so no page size exists while the count is computed.
        bar.setCurrentPage(1);
        bar.setTotalCount(30);
        QCOMPARE(bar.pageCount(), 0);
        QVERIFY(bar.VisibleLabels().isEmpty());
    }
};

QTEST_MAIN(TestPagingCtrl)
#include "tst_pagingctrl.moc"
