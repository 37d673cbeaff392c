/*
 * Tests the About dialog's static helpers and the dialog itself. The data-driven cases feed
 * strings to BuildDate and VersionLine and compare the results exactly. dialogShowsWhatItIsTold
 * pushes an answer whose return value becomes exec()'s result: 7 means every check inside passed,
 * and 11 to 13 name the first check that failed. The other cases show the dialog to measure where
 * its text lies, or send it a LanguageChange.
 */
#include <QtTest/QtTest>
#include <QLabel>

#include "QAboutDlg.h"
#include "TVNCustomTest.h"
#include "TVNCustomTitleBar.h"
#include "ZRNInterface.h"

// The About window: build date, version line and what the common tools and the SDK report.
class TestAboutDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TVNCustomTest::Enable();
        TVNCustomTest::UseFixedFont();
    }
    void init() { TVNCustomTest::Reset(); }

    void buildDate_data()
    {
        QTest::addColumn<QString>("compilerDate");
        QTest::addColumn<QString>("date");
        // A compiler-style date becomes year, month number and zero-padded day. "May  7 2024"
        // splits into three parts, giving 20240507.
        QTest::newRow("one-digit day") << "May  7 2024" << "20240507";
        QTest::newRow("two-digit day") << "Dec 12 2026" << "20261212";
        QTest::newRow("January") << "Jan 31 2025" << "20250131";
        QTest::newRow("September one digit") << "Sep  1 2023" << "20230901";
        // An unknown month stays as its text, placed between the year and the day: "Foo 10 2024"
        // gives "2024Foo10".
        QTest::newRow("unknown month kept") << "Foo 10 2024" << "2024Foo10";
        QTest::newRow("too few parts") << "May 2024" << "";
        // Three spaces before the 7 leave an extra empty part, so the result is empty, just as
        // with two parts or an empty string.
        QTest::newRow("too many parts") << "May   7 2024" << "";
        QTest::newRow("empty") << "" << "";
    }
    void buildDate()
    {
        QFETCH(QString, compilerDate);
        QFETCH(QString, date);
        QCOMPARE(QAboutDlg::BuildDate(compilerDate), date);
    }

    void versionLine_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("line");
        QTest::newRow("with sdk") << "20240507" << "SDK:V1.0.0" << "V7.2.4 build20240507(SDK:V1.0.0)";
        QTest::newRow("no camera interface") << "20240507" << "" << "V7.2.4 build20240507()";
    }
    void versionLine()
    {
        QFETCH(QString, date);
        QFETCH(QString, sdk);
        QFETCH(QString, line);
        QCOMPARE(QAboutDlg::VersionLine(date, sdk), line);
    }

    void dialogShowsWhatItIsTold()
    {
        QCOMPARE(QAboutDlg::SdkVersionText(), QString("SDK:V1.0.0"));
        TVNCustomTest::PushExecAnswer([](TVNCustomMainWindow* w) {
            QAboutDlg* about = qobject_cast<QAboutDlg*>(w);
            if (!about)
                return -1;
            // The build date is the library's own, which need not be the day this test was compiled.
            const QString line = about->VersionLineText();
            // Takes the eight characters after "build". With "V7.2.4 build20240507(SDK:V1.0.0)",
            // it reads "20240507".
            const QString date = line.mid(line.indexOf(QStringLiteral("build")) + 5, 8);
            // Rebuilding the line from the extracted date must give it back unchanged, and the
            // date must parse as yyyyMMdd.
            if (line != QAboutDlg::VersionLine(date, QAboutDlg::SdkVersionText())
                || !QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid())
                return 11;
            if (about->ProgramVersionText() != ZRNInterface::curExeVersion())
                return 12;
            if (about->cTitleBar()->cTitleText() != "About" || about->height() != 380)
                return 13;
            // This is the value exec() is compared against below.
            return 7;
        });
        QAboutDlg about;
        QCOMPARE(about.exec(), 7);
        QCOMPARE(TVNCustomTest::ExecLog(), QStringList{"QAboutDlg"});
        QCOMPARE(about.cTitleBar()->cTitleControls(), 4);
        QVERIFY(QRegularExpression("^V7\\.2\\.4 build\\d{8}\\(SDK:V1\\.0\\.0\\)$").match(about.VersionLineText()).hasMatch());
    }

    // The product name (a picture whose text stands on row 17) and the version share a baseline.
    void nameAndVersionShareABaseline()
    {
        QAboutDlg about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* heading = about.findChild<QLabel*>("lblHeading");
        auto* version = about.findChild<QLabel*>("lblProgramVersion");
        QVERIFY(heading && version);
        const QFontMetrics metrics(version->font());
        // Adds the label's top in dialog coordinates, half the spare height and the ascent. A
        // label 30 high with a text height of 16 and an ascent of 13 puts the baseline at top + 7
        // + 13.
        const int versionBaseline = version->mapTo(&about, QPoint(0, 0)).y()
                                    + (version->height() - metrics.height()) / 2 + metrics.ascent();
        const int headingBaseline = heading->mapTo(&about, QPoint(0, 0)).y() + 17;
        QVERIFY2(qAbs(versionBaseline - headingBaseline) <= 1,
                 qPrintable(QString("%1 vs %2").arg(versionBaseline).arg(headingBaseline)));
        // the name's picture is no smaller than the version's capitals
        QVERIFY(heading->height() >= metrics.capHeight());
    }

    void languageChangeRetitles()
    {
        QAboutDlg about;
        // Setting the title to "x" first means "About" can only come back through the
        // LanguageChange handling.
        about.cSetTitleText("x");
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&about, &change);
        QCOMPARE(about.cTitleBar()->cTitleText(), QString("About"));
    }
};

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
