/*
 * Tests a camera cell's header and its OK-rate gauge for each window division. Each test builds
 * its own header or gauge, sets counts, names and time costs through the setters, and then reads
 * back label texts, tool tips, drawn pixels or the geometry of the parts. The fixed font is set
 * once for the whole program, and the Chinese rows load a translation through ChineseTexts, so
 * widths are measured in the language being checked. screenshotGauges writes images only when
 * QXK_SCREENSHOT_DIR is set, and skips otherwise.
 */
#include <QtTest>
#include <QGridLayout>
#include <QTranslator>

#include "ChineseTexts.h"
#include "COKRateLabel.h"
#include "COneRenderRunInfoWidget.h"
#include "TVNCustomLabel.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"

// The header of a camera cell and its OK-rate gauge, by window division.
class tst_COneRenderRunInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any widget is built, because every later width check measures text with the
        // font then in use.
        TVNCustomTest::Enable(true);
        TVNCustomTest::UseFixedFont();
    }

    // The expected text is the OK share (total - ng) / total in percent, cut to two decimals and
    // not rounded. Nothing counted, or ng at or above total, gives "0", and no NG gives "100". For
    // example 3 and 1 give 66.666…, shown as "66.66", and 100000 and 1 give 99.999, shown as
    // "99.99" and never "100.00".
    void rate_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("ng");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing counted") << quint64(0) << quint64(0) << "0";
        QTest::newRow("all NG") << quint64(5) << quint64(5) << "0";
        QTest::newRow("more NG than total") << quint64(3) << quint64(7) << "0";
        QTest::newRow("no NG") << quint64(8) << quint64(0) << "100";
        QTest::newRow("exact rate stays exact") << quint64(100) << quint64(31) << "69.00";
        QTest::newRow("cut, not rounded") << quint64(3) << quint64(1) << "66.66";
        QTest::newRow("just below 100") << quint64(10000) << quint64(1) << "99.99";
        QTest::newRow("below a hundredth") << quint64(100000) << quint64(1) << "99.99";
        QTest::newRow("tiny rate") << quint64(10000) << quint64(9999) << "0.01";
        // 10^10 and 2.5·10^9 both need more than 32 bits, yet still give 75.00.
        QTest::newRow("above 2^32") << quint64(10000000000ULL) << quint64(2500000000ULL) << "75.00";
        // Multiplying this total by 10000 would overflow 64 bits, yet one NG still reads "99.99".
        QTest::newRow("near the 64-bit limit") << quint64(0xFFFFFFFFFFFFFFFFULL) << quint64(1) << "99.99";
    }
    void rate()
    {
        QFETCH(quint64, total);
        QFETCH(quint64, ng);
        QFETCH(QString, text);
        // The argument is the window division; this test uses division 1 only.
        COKRateLabel gauge(1);
        gauge.SetRate(total, ng);
        QCOMPARE(gauge.RateText(), text);
    }

    // The arc's OK part covers the share of the arc that the number says.
    void arcFollowsTheRate_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("ng");
        QTest::addColumn<double>("share");
        // The same five shares are checked for each division, because each division's gauge has
        // its own arc geometry.
        for (int division : {1, 2, 4}) {
            const QByteArray d = QByteArray::number(division);
            QTest::newRow(d + ": nothing counted") << division << quint64(0) << quint64(0) << 0.0;
            QTest::newRow(d + ": 0 %") << division << quint64(4) << quint64(4) << 0.0;
            QTest::newRow(d + ": 25 %") << division << quint64(4) << quint64(3) << 0.25;
            QTest::newRow(d + ": 65 %") << division << quint64(100) << quint64(35) << 0.65;
            QTest::newRow(d + ": 100 %") << division << quint64(9) << quint64(0) << 1.0;
        }
    }
    void arcFollowsTheRate()
    {
        QFETCH(int, division);
        QFETCH(quint64, total);
        QFETCH(quint64, ng);
        QFETCH(double, share);
        COKRateLabel gauge(division);
        gauge.SetRate(total, ng);
        // Converted to RGB32 so that pixel() returns plain colours to compare against the two arc
        // colours.
        const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const COKRateLabel::Arc arc = COKRateLabel::ArcOf(division);
        QVERIFY(arc.IsValid());
        // Pixels on the arc's band (away from the rate text inside it), by angle along the arc.
        const QColor ok = COKRateLabel::OkArcColour();
        const QColor track = COKRateLabel::TrackArcColour();
        // This accepts a pixel whose red, green and blue differences sum to less than 40. Smoothed
        // edge pixels blended with the background count for neither colour.
        auto near = [](QRgb p, const QColor& c) {
            return qAbs(qRed(p) - c.red()) + qAbs(qGreen(p) - c.green()) + qAbs(qBlue(p) - c.blue()) < 40;
        };
        int okPixels = 0;
        int trackPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A pixel counts when its centre lies within half the band width of the arc's
                // radius, so the rate text at the centre is never counted.
                const qreal distance = QLineF(arc.centre, QPointF(x + 0.5, y + 0.5)).length();
                if (qAbs(distance - arc.radius) > arc.width / 2)
                    continue;
                const QRgb p = image.pixel(x, y);
                okPixels += near(p, ok) ? 1 : 0;
                trackPixels += near(p, track) ? 1 : 0;
            }
        }
        // At least 100 coloured band pixels are required, so an empty or misplaced drawing cannot
        // pass by chance.
        QVERIFY(okPixels + trackPixels > 100);
        const double drawn = double(okPixels) / (okPixels + trackPixels);
        // The tolerance is 4 % of the band. A 25 % row passes for any drawn share between 0.21 and
        // 0.29.
        QVERIFY2(qAbs(drawn - share) < 0.04, qPrintable(QString("drawn %1, rate %2").arg(drawn).arg(share)));
    }

    // QXK_SCREENSHOT_DIR (QXK_SCREENSHOT_LANG=CH for Chinese): the gauges of divisions 1, 2 and 4
    // at 0 %, 25 %, 65 % and 100 % on the cells' dark ground.
    void screenshotGauges()
    {
        const QString dir = qEnvironmentVariable("QXK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QXK_SCREENSHOT_DIR is not set.");
        QTranslator chinese;
        // CH is the only value that switches the language; any other value, or none, keeps
        // English.
        const bool zh = qEnvironmentVariable("QXK_SCREENSHOT_LANG") == QLatin1String("CH");
        if (zh) {
            QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"));
            QCoreApplication::installTranslator(&chinese);
        }
        QWidget board;
        board.setStyleSheet(QStringLiteral("background:#1B1E24;"));
        auto* grid = new QGridLayout(&board);
        // With a total of 100, these NG counts give the 0 %, 25 %, 65 % and 100 % columns.
        const quint64 ngs[] = {100, 75, 35, 0};
        int row = 0;
        for (int division : {1, 2, 4}) {
            for (int column = 0; column < 4; ++column) {
                auto* gauge = new COKRateLabel(division, &board);
                gauge->SetRate(100, ngs[column]);
                grid->addWidget(gauge, row, column);
            }
            ++row;
        }
        board.show();
        // Lays out and paints the board once before it is grabbed.
        QCoreApplication::processEvents();
        board.grab().save(QStringLiteral("%1/ok-rate-gauges-%2.png").arg(dir, zh ? "zh" : "en"));
        // Removed so the tests that follow see English texts again.
        if (zh)
            QCoreApplication::removeTranslator(&chinese);
    }

    void partsByDivision_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("textButtons");
        // Divisions 1 to 6 have the gauge, the names and the time cost, and 9 has none of them.
        // Only 1 and 4 put text on the Edit and Switch buttons.
        QTest::newRow("1") << 1 << true << true;
        QTest::newRow("2") << 2 << true << false;
        QTest::newRow("4") << 4 << true << true;
        QTest::newRow("6") << 6 << true << false;
        QTest::newRow("9") << 9 << false << false;
    }
    void partsByDivision()
    {
        QFETCH(int, division);
        QFETCH(bool, full);
        QFETCH(bool, textButtons);
        COneRenderRunInfoWidget header(division);
        QCOMPARE(header.RateLabel() != nullptr, full);
        QCOMPARE(header.CameraNameLabel() != nullptr, full);
        QCOMPARE(header.SchemeNameLabel() != nullptr, full);
        QCOMPARE(header.TimeCostValue() != nullptr, full);
        QCOMPARE(header.NGValue()->text(), QString("0"));
        QCOMPARE(header.TotalValue()->text(), QString("0"));
        if (full)
            QCOMPARE(header.TimeCostValue()->text(), QString("--"));
        // A button carries its name either as text or as tool tip, never both.
        QCOMPARE(header.EditButton()->text(), textButtons ? QString("Edit") : QString());
        QCOMPARE(header.SwitchButton()->text(), textButtons ? QString("Switch Project") : QString());
        QCOMPARE(header.EditButton()->toolTip(), textButtons ? QString() : QString("Edit"));
        QCOMPARE(header.ResetButton()->toolTip(), QString("Reset"));
        // Division 9 has nowhere to show names or costs: setting them is harmless.
        header.SetCameraName("Camera A");
        header.SetSchemeName("Bottle_Cap");
        header.SetTimeCost(12);
        QCOMPARE(header.GetSchemeName(), QString("Bottle_Cap"));
    }

    // Counters travel as label texts; they must hold totals beyond 32 bits.
    void countersBeyond32Bits()
    {
        COneRenderRunInfoWidget header(2);
        // 5·10^9 is above 2^32, and 2^31 is one past the largest 32-bit signed value.
        header.SetTotalCount(5000000000LL);
        header.SetNGCount(2147483648LL);
        QCOMPARE(header.GetTotalCount(), 5000000000LL);
        QCOMPARE(header.GetNGCount(), 2147483648LL);
        // The count is read from the label's text, so text that is not a number reads as 0.
        header.NGValue()->setText("abc");
        QCOMPARE(header.GetNGCount(), 0LL);
    }

    // Zero counters show no rate either, until the next result.
    void resetClearsTheRate()
    {
        COneRenderRunInfoWidget header(1);
        header.SetTotalCount(3);
        header.SetNGCount(1);
        header.SetTimeCost(17);
        header.RateLabel()->SetRate(3, 1);
        header.ResetRunInfo();
        QCOMPARE(header.NGValue()->text(), QString("0"));
        QCOMPARE(header.TotalValue()->text(), QString("0"));
        QCOMPARE(header.TimeCostValue()->text(), QString("--"));
        // "0" is the same text the gauge shows for "nothing counted" in rate_data.
        QCOMPARE(header.RateLabel()->RateText(), QString("0"));
    }

    // A running cell's counters grow one by one from a Reset, in every width a nine-cell line
    // gets (the monitor on desktops from 800 x 600 up): each title reads whole, short or not at
    // all, never cut with "...", whatever the numbers' digits.
    void titlesWholeAsTheCountsGrow_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("ENG") << false;
        QTest::newRow("CH") << true;
    }
    void titlesWholeAsTheCountsGrow()
    {
        QFETCH(bool, chinese);
        const ChineseTexts zh(chinese);
        QVERIFY(!chinese || zh.Loaded());
        QWidget cell;
        // Division 9 makes the narrowest header, 40 px high, one line of counters.
        auto* header = new COneRenderRunInfoWidget(9, &cell);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QStringList cut;
        // A visible title fails when its shown text differs from its text or when it is narrower
        // than that text. A hidden title never fails.
        const auto check = [&](int width, qint64 count) {
            for (TVNCustomLabel* title : {header->TotalTitle(), header->NGTitle()})
                if (title->isVisibleTo(header)
                    && (title->cDisplayedText() != title->text()
                        || title->contentsRect().width() < QFontMetrics(title->font()).horizontalAdvance(title->text())))
                    cut << QStringLiteral("\"%1\" shown as \"%2\" in %3 px, the header %4 px wide, at %5")
                               .arg(title->text(), title->cDisplayedText())
                               .arg(title->contentsRect().width())
                               .arg(width)
                               .arg(count);
        };
        // 54 widths, from 200 to 359 px in steps of 3.
        for (int width = 200; width <= 360; width += 3) {
            cell.resize(width, 40);
            header->setGeometry(0, 0, width, 40);
            header->ResetRunInfo();
            // Counts 1 to 120 one by one, then every 97th (217, 314, … 1187). Each number length
            // from one to four digits is passed through, with a third of the count as NG.
            for (qint64 count = 1; count <= 1200; count += count < 120 ? 1 : 97) {
                header->SetTotalCount(count);
                header->SetNGCount(count / 3);
                check(width, count);
            }
            // Reset while it runs: zeros, then counting again; the titles as a header that
            // never counted more shows them (whole again where they fit).
            header->ResetRunInfo();
            check(width, 0);
            for (qint64 count = 1; count <= 15; ++count) {
                header->SetTotalCount(count);
                header->SetNGCount(count / 2);
                check(width, count);
                // At counts 1 and 15, a newly built header given the same counts must choose the
                // same titles. Titles shortened while the numbers were long must not stay short
                // after the Reset.
                if (count == 1 || count == 15) {
                    QWidget freshCell;
                    freshCell.resize(width, 40);
                    auto* fresh = new COneRenderRunInfoWidget(9, &freshCell);
                    fresh->setGeometry(0, 0, width, 40);
                    freshCell.show();
                    fresh->SetTotalCount(count);
                    fresh->SetNGCount(count / 2);
                    for (auto titles : {qMakePair(header->TotalTitle(), fresh->TotalTitle()), qMakePair(header->NGTitle(), fresh->NGTitle())})
                        if (titles.first->text() != titles.second->text())
                            cut << QStringLiteral("\"%1\" after a Reset where a fresh header shows \"%2\", %3 px wide, at %4")
                                       .arg(titles.first->text(), titles.second->text())
                                       .arg(width)
                                       .arg(count);
                }
            }
        }
        // One fault repeats over many counts, so duplicates are dropped and at most 20 lines are
        // printed.
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 20).join(QLatin1Char('\n'))));
    }

    void copyRecomputesTheRate_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("rate");
        // Counts 8 and 2 make the 75.00 rate, and 17 is the time cost set on the source header.
        QTest::newRow("2 to 4") << 2 << 4 << "17" << "75.00";
        // Division 9 keeps no time cost, so the copy shows "--". The expected rate is "0" even
        // though the counts 8 and 2 are copied.
        QTest::newRow("9 to 1: no cost, no gauge there") << 9 << 1 << "--" << "0";
        // Division 9 has neither a time cost nor a gauge, so the null checks below skip both
        // comparisons.
        QTest::newRow("1 to 9: no gauge") << 1 << 9 << QString() << QString();
    }
    void copyRecomputesTheRate()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, cost);
        QFETCH(QString, rate);
        COneRenderRunInfoWidget old(from);
        old.SetTotalCount(8);
        old.SetNGCount(2);
        old.SetTimeCost(17);
        COneRenderRunInfoWidget fresh(to);
        fresh.CopyRunInfo(&old);
        QCOMPARE(fresh.GetTotalCount(), 8LL);
        QCOMPARE(fresh.GetNGCount(), 2LL);
        if (fresh.TimeCostValue() != nullptr)
            QCOMPARE(fresh.TimeCostValue()->text(), cost);
        if (fresh.RateLabel() != nullptr)
            QCOMPARE(fresh.RateLabel()->RateText(), rate);
    }

    // Each division's header at the size its cell gets in the monitor on a 1280 x 720 desktop (the
    // window 859 x 667) and on an 800 x 600 one: the gauge, the scheme name, the counters and the
    // buttons side by side, none over another and none past the header's edge, in both languages.
    // A number that comes after the dashes of none, with as many characters, is wider: it takes
    // its room from the titles as a longer number does.
    void numbersAsLongAsTheDashesGetTheirRoom_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QSize>("size");
        QTest::newRow("6 on 800 x 600") << 6 << QSize(264, 128);
        QTest::newRow("2 on 800 x 600") << 2 << QSize(398, 217);
    }
    void numbersAsLongAsTheDashesGetTheirRoom()
    {
        QFETCH(int, division);
        QFETCH(QSize, size);
        QWidget cell;
        cell.resize(size);
        auto* header = new COneRenderRunInfoWidget(division, &cell);
        header->setGeometry(QRect(QPoint(0, 0), size));
        // Seven- and five-digit counters take room from the titles before the cost changes.
        header->SetTotalCount(1234567);
        header->SetNGCount(12345);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QCOMPARE(header->TimeCostValue()->text(), QStringLiteral("--"));
        // "88" has as many characters as "--" but is wider. The cost must still fit after the
        // change, so the check covers width as well as length.
        header->SetTimeCost(88);
        TVNCustomLabel* cost = header->TimeCostValue();
        QVERIFY2(cost->width() >= QFontMetrics(cost->font()).horizontalAdvance(cost->text()),
                 qPrintable(QStringLiteral("\"%1\" in %2 px").arg(cost->text()).arg(cost->width())));
    }

    void nothingOverlapsOnTheSmallDesktop_data()
    {
        QTest::addColumn<int>("division");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chinese");
        for (bool zh : {false, true}) {
            const QByteArray lang = zh ? " CH" : " ENG";
            QTest::newRow("1" + lang) << 1 << QSize(368, 593) << zh;
            QTest::newRow("2" + lang) << 2 << QSize(420, 217) << zh;
            QTest::newRow("4" + lang) << 4 << QSize(216, 296) << zh;
            QTest::newRow("6" + lang) << 6 << QSize(280, 128) << zh;
            QTest::newRow("9" + lang) << 9 << QSize(283, 40) << zh;
            QTest::newRow("2 on 800 x 600" + lang) << 2 << QSize(398, 217) << zh;
            QTest::newRow("6 on 800 x 600" + lang) << 6 << QSize(264, 128) << zh;
            // the monitor maximized on an 800 x 600 desktop
            QTest::newRow("4 in the monitor on 800 x 600" + lang) << 4 << QSize(216, 262) << zh;
            QTest::newRow("9 in the monitor on 800 x 600" + lang) << 9 << QSize(259, 40) << zh;
        }
    }
    void nothingOverlapsOnTheSmallDesktop()
    {
        QFETCH(int, division);
        QFETCH(QSize, size);
        QFETCH(bool, chinese);
        const ChineseTexts zh(chinese);
        QVERIFY(!chinese || zh.Loaded());
        // In the monitor the cell gives the header its size, whatever the header would ask for.
        QWidget cell;
        cell.resize(size);
        auto* inCell = new COneRenderRunInfoWidget(division, &cell);
        inCell->setGeometry(QRect(QPoint(0, 0), size));
        COneRenderRunInfoWidget& header = *inCell;
        // The longest texts each part can meet here: a 45-character scheme name, seven and five
        // digits, and a four-digit cost.
        header.SetSchemeName(QStringLiteral("Inspection_of_the_left_side_of_the_bottle_cap"));
        header.SetTotalCount(1234567);
        header.SetNGCount(12345);
        header.SetTimeCost(1234);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QCOMPARE(header.size(), size);

        QList<QWidget*> parts{header.RateLabel(),  header.SchemeNameLabel(), header.NGTitle(),      header.NGValue(),
                              header.TotalTitle(), header.TotalValue(),      header.TimeCostTitle(), header.TimeCostValue(),
                              header.EditButton(), header.SwitchButton(),    header.ResetButton(),   header.CameraNameLabel()};
        auto inHeader = [&header](QWidget* w) { return QRect(w->mapTo(&header, QPoint(0, 0)), w->size()); };
        // The nulls are removed before the loops below, which dereference every part.
        parts.removeAll(nullptr);   // division 9 has no gauge, names or time cost
        // a title with no room even for its short form is left out
        for (TVNCustomLabel* title : {header.NGTitle(), header.TotalTitle(), header.TimeCostTitle()})
            if (title != nullptr && title->text().isEmpty() && !title->isVisible())
                parts.removeAll(title);
        // Every remaining part must be visible, lie wholly inside the header, and not touch any
        // other part. Each pair is checked in both orders, so the message names both parts.
        for (QWidget* part : parts) {
            QVERIFY(part->isVisible());
            const QRect r = inHeader(part);
            QVERIFY2(header.rect().contains(r), qPrintable(part->objectName() + part->metaObject()->className()));
            for (QWidget* other : parts)
                if (other != part)
                    QVERIFY2(!r.intersects(inHeader(other)),
                             qPrintable(QString("%1 %2 over %3 %4")
                                            .arg(qobject_cast<QLabel*>(part) ? qobject_cast<QLabel*>(part)->text() : part->metaObject()->className())
                                            .arg(QString::number(r.x()) + "," + QString::number(r.y()) + " " + QString::number(r.width()) + "x" + QString::number(r.height()))
                                            .arg(qobject_cast<QLabel*>(other) ? qobject_cast<QLabel*>(other)->text() : other->metaObject()->className())
                                            .arg(QString::number(inHeader(other).x()) + "," + QString::number(inHeader(other).y()) + " " + QString::number(inHeader(other).width()) + "x" + QString::number(inHeader(other).height()))));
        }
        // The numbers whole, and the titles: a title with no room for it whole shows its short
        // form or nothing, never a cut word; the whole title is its tool tip.
        for (TVNCustomLabel* label : {header.NGValue(), header.TotalValue(), header.TimeCostValue()})
            if (label != nullptr)
                QVERIFY2(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()), qPrintable(label->text()));
        for (TVNCustomLabel* label : {header.NGTitle(), header.TotalTitle(), header.TimeCostTitle()}) {
            if (label == nullptr)
                continue;
            const QFontMetrics metrics(label->font());
            // A shown title must fit whole, in width and in height. Its tool tip is never empty,
            // even when the title is hidden.
            QVERIFY2(label->contentsRect().width() >= metrics.horizontalAdvance(label->text()),
                     qPrintable(QString("%1 in %2").arg(label->text()).arg(label->contentsRect().width())));
            QVERIFY2(label->contentsRect().height() >= metrics.height(), qPrintable(label->text()));
            QVERIFY(!label->toolTip().isEmpty());
            if (!label->isVisible()) {
                // left out: its number names it
                const TVNCustomLabel* value = label == header.NGTitle() ? header.NGValue()
                                              : label == header.TotalTitle() ? header.TotalValue()
                                                                             : header.TimeCostValue();
                // A hidden title passes its name to the number beside it, so the two tool tips are
                // equal.
                QCOMPARE(value->toolTip(), label->toolTip());
            }
            // U+2026 is the ellipsis character; titles are shortened to a short form and are never
            // cut with it.
            QVERIFY2(!label->text().contains(QChar(0x2026)), qPrintable(label->text()));
            // A short form is shorter than the whole title, which is its tool tip.
            if (label->text() != label->toolTip())
                QVERIFY2(label->text().size() < label->toolTip().size(), qPrintable(label->text()));
        }
        if (header.SchemeNameLabel() != nullptr)
            QVERIFY(QFontMetrics(header.SchemeNameLabel()->font()).horizontalAdvance(header.SchemeNameLabel()->text())
                    <= header.SchemeNameLabel()->width());
        // In a wider cell (a larger desktop) the scheme name and the first counter still start at
        // the left margin, under the camera name, not pushed inwards.
        if (division == 2 || division == 6) {
            header.setGeometry(0, 0, 900, size.height());
            // Activated at once, so the new positions can be read without running the event loop.
            header.layout()->activate();
            const int left = header.CameraNameLabel()->mapTo(&header, QPoint(0, 0)).x();
            QCOMPARE(header.SchemeNameLabel()->mapTo(&header, QPoint(0, 0)).x(), left);
            // In division 2 the row starts with the NG title, and in division 6 with the gauge.
            QWidget* first = division == 2 ? static_cast<QWidget*>(header.NGTitle()) : header.RateLabel();
            QCOMPARE(first->mapTo(&header, QPoint(0, 0)).x(), left);
        }
    }

    // The scheme name is cut to the header's width less 260 in division 2, with the whole name
    // as tooltip, and shown whole again once the header is wide enough.
    void longSchemeNameIsElided()
    {
        COneRenderRunInfoWidget header(2);
        // 42 characters plus 40 'x', far wider than the room 700 px leaves.
        const QString name = QString("Inspection_of_the_left_side_of_the_bottle_%1").arg(QString(40, QChar('x')));
        header.resize(700, 217);
        header.show();
        header.SetSchemeName(name);
        TVNCustomLabel* label = header.SchemeNameLabel();
        QVERIFY(label->text() != name);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // The room left is 700 - 260 = 440 px, and the shortened text must fit within it.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= header.width() - 260);
        QCOMPARE(label->toolTip(), name);
        // Resizing a shown widget sends its resize event at once. At the name's width plus 300,
        // which is more than the 260 kept back, the name is whole again and its tool tip is
        // cleared.
        header.resize(QFontMetrics(label->font()).horizontalAdvance(name) + 300, 217);
        QCOMPARE(label->text(), name);
        QVERIFY(label->toolTip().isEmpty());
        // GetSchemeName returns the whole name, whether or not it is shortened on screen.
        QCOMPARE(header.GetSchemeName(), name);
    }
};

QTEST_MAIN(tst_COneRenderRunInfoWidget)
#include "tst_COneRenderRunInfoWidget.moc"
