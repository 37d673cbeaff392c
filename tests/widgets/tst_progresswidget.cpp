/*
 * Checks the progress dialog of asynchronous operations through its accessors. It covers the title
 * and size that SetType picks, and the percent label and bar that SetValue drives. It also checks
 * that values are ignored before a type is set and after the dialog closes. initTestCase calls
 * TVNCustomTest::Enable and UseFixedFont once, and init calls Reset before each test. Each
 * data-driven test pairs a *_data table with the test of the same name, which fetches its columns.
 */
#include <QtTest/QtTest>

#include "TVNCustomLabel.h"
#include "TVNCustomTest.h"
#include "YdAsyncOperateProgressBar.h"
#include "YdProgressWidget.h"

// Progress dialog of asynchronous camera operations.
class TestProgressWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    // Each known type maps to its own title, and "save alt" shares the title of "save". The values
    // 0, 14 and -1 are not types: they must give an empty title, which the test then expects at
    // the 350 width.
    void titles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("switch") << int(YD_PROGRESS_SWITCH_SCHEME) << "Progress for Switching Project";
        QTest::newRow("save") << int(YD_PROGRESS_SAVE_SCHEME) << "Progress for Saving Project";
        QTest::newRow("save as") << int(YD_PROGRESS_SAVE_SCHEME_AS) << "Progress for Saving As";
        QTest::newRow("create") << int(YD_PROGRESS_CREATE_SCHEME) << "Progress for Creating Project";
        QTest::newRow("import") << int(YD_PROGRESS_IMPORT_SCHEME) << "Progress for Importing Project";
        QTest::newRow("time") << int(YD_PROGRESS_SET_TIME) << "Set Time Progress";
        QTest::newRow("copy") << int(YD_PROGRESS_COPY_SCHEME) << "Copy Project Progress";
        QTest::newRow("rename") << int(YD_PROGRESS_RENAME_SCHEME) << "Rename Project Progress";
        QTest::newRow("recover") << int(YD_PROGRESS_RECOVER_DEVICE) << "Recover Device Progress";
        QTest::newRow("log") << int(YD_PROGRESS_EXPORT_CAMERA_LOG) << "Export Camera Log";
        QTest::newRow("quick setting export") << int(YD_PROGRESS_EXPORT_QUICK_SETTING) << "Progress for Exporting Quick Setting";
        QTest::newRow("quick setting") << int(YD_PROGRESS_IMPORT_QUICK_SETTING) << "Progress for Importing Quick Setting";
        QTest::newRow("save alt") << int(YD_PROGRESS_SAVE_SCHEME_ALT) << "Progress for Saving Project";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("14") << 14 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void titles()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        YdProgressWidget dialog;
        dialog.SetType(type);
        QCOMPARE(dialog.TitleLabel()->text(), title);
        // The dialog is as wide as its title (at least 200) plus 150.
        const int titleWidth = dialog.TitleLabel()->width();
        QVERIFY(titleWidth >= 200);
        QCOMPARE(dialog.width(), titleWidth + 150);
        // An empty title still takes the 200 minimum, so the width is 200 + 150 = 350.
        if (title.isEmpty())
            QCOMPARE(dialog.width(), 350);
        // The height stays 96 whatever the title's length.
        QCOMPARE(dialog.height(), 96);
        // SetType starts the percent label at "0%" before any value arrives.
        QCOMPARE(dialog.PercentLabel()->text(), QString("0%"));
    }

    // The quick-setting import title is checked to be wider than 200 pixels in the font. Its label
    // therefore grows past the minimum to at least the text's advance, and the dialog keeps
    // exactly 150 more.
    void longTitleWidensTheDialog()
    {
        YdProgressWidget dialog;
        dialog.SetType(YD_PROGRESS_IMPORT_QUICK_SETTING);
        QVERIFY(dialog.TitleLabel()->width() >= 200);
        const int textWidth = dialog.TitleLabel()->fontMetrics().horizontalAdvance(dialog.TitleLabel()->text());
        QVERIFY(textWidth > 200);
        QVERIFY(dialog.TitleLabel()->width() >= textWidth);
        QCOMPARE(dialog.width(), dialog.TitleLabel()->width() + 150);
    }

    // Without SetType the value reaches neither the bar nor the percent label, which stays empty
    // rather than showing "0%".
    void valueBeforeTypeIsIgnored()
    {
        YdProgressWidget dialog;
        dialog.SetValue(40);
        QCOMPARE(dialog.ProgressBar()->Value(), qint64(0));
        QVERIFY(dialog.PercentLabel()->text().isEmpty());
    }

    // `filled` is the fill in pixels of a 300-pixel bar. 50 gives 150 and 100 gives 300, so these
    // rows hold only while Maximum() is 100.
    void valueFillsTheBar_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("filled");
        QTest::newRow("0") << qint64(0) << 0;
        QTest::newRow("50") << qint64(50) << 150;
        QTest::newRow("100") << qint64(100) << 300;
    }
    void valueFillsTheBar()
    {
        QFETCH(qint64, value);
        QFETCH(int, filled);
        YdProgressWidget dialog;
        dialog.SetType(YD_PROGRESS_SWITCH_SCHEME);
        dialog.show();
        YdAsyncOperateProgressBar* bar = dialog.ProgressBar();
        // The fixed 300-pixel width is what makes the table's pixel counts apply.
        bar->setFixedWidth(300);
        dialog.SetValue(value);
        QCOMPARE(dialog.PercentLabel()->text(), QString("%1%").arg(value));
        QCOMPARE(YdAsyncOperateProgressBar::FilledWidth(value, bar->Maximum(), bar->width()), filled);

        // Samples the painted bar along its middle row. Halfway into the fill must be the fill
        // colour, and 5 pixels past its end must not be. A fill of 10 or less skips the first
        // check, and 290 or more skips the second. For example, 0 checks only pixel 5 and 300
        // checks only pixel 150.
        const QImage image = bar->grab().toImage();
        const QColor fill("#447FE2");
        const int y = bar->height() / 2;
        if (filled > 10)
            QCOMPARE(image.pixelColor(filled / 2, y), fill);
        if (filled < 290)
            QVERIFY(image.pixelColor(filled + 5, y) != fill);
    }

    // After close the bar reads 0 while the label keeps the last shown "70%", and the late 90
    // reaches neither.
    void lateValueAfterCloseIsIgnored()
    {
        YdProgressWidget dialog;
        dialog.SetType(YD_PROGRESS_SAVE_SCHEME);
        dialog.show();
        dialog.SetValue(70);
        dialog.close();
        dialog.SetValue(90);
        QCOMPARE(dialog.ProgressBar()->Value(), qint64(0));
        QCOMPARE(dialog.PercentLabel()->text(), QString("70%"));
        // The next run starts from zero.
        dialog.SetType(YD_PROGRESS_SAVE_SCHEME);
        QCOMPARE(dialog.PercentLabel()->text(), QString("0%"));
        // SetType has re-armed the dialog, so values are taken again.
        dialog.SetValue(10);
        QCOMPARE(dialog.PercentLabel()->text(), QString("10%"));
    }
};

QTEST_MAIN(TestProgressWidget)
#include "tst_progresswidget.moc"
