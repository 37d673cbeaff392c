/*
 * Feeds RunInfoWidget runtime records built by Record and checks the total, NG count, scheme name
 * and result badge it shows. The run mode set through YdUtilInteface when a record arrives decides
 * whether a smaller total replaces the shown counts or is ignored. A zero total resets the counts
 * in any mode. Further cases cover a panel with updates switched off and the reset button.
 */
#include <QtTest>

#include <cstring>

#include "RunInfoWidget.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTest.h"
#include "YdUtilInteface.h"

namespace {
// Zero-fills the whole struct so every field not set here is 0. qstrncpy copies at most
// sizeof(szSchemeName) - 1 bytes and always ends the name with a NUL, so a longer name is cut
// short.
DEVICE_RUNTIME_INFO Record(qint64 total, qint64 ng, int result, const QByteArray& name = "Scheme A")
{
    DEVICE_RUNTIME_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.nTotalNum = total;
    info.nNGNum = ng;
    info.nCurResult = result;
    qstrncpy(info.szSchemeName, name.constData(), sizeof(info.szSchemeName));
    return info;
}
// These are the two badge images the panel may show. The no-result badge is checked by substring
// instead of by path.
const QString kOk = QStringLiteral(":/Client/VextraClient/bg_ok.png");
const QString kNg = QStringLiteral(":/Client/VextraClient/bg_ng.png");
} // namespace

class tst_RunInfoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TVNCustomTest::Enable(true); }

    // A first record of 10 frames (OK), then the second record under the given run mode.
    void secondRecord_data()
    {
        // The badge column holds either one of the two paths above or the marker "no-result". The
        // marker means the image path must contain bg_no_type.
        QTest::addColumn<int>("runMode");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("totalText");
        QTest::addColumn<QString>("badge");
        // In these rows result 1 shows the NG badge and 0 the OK badge. In the row where result is
        // 2, the OK badge from the first record stays.
        QTest::newRow("larger total, NG") << int(RUN_MODE_STOP) << qint64(12) << 1 << "Total: 12" << kNg;
        QTest::newRow("smaller total while stopped keeps counts") << int(RUN_MODE_STOP) << qint64(4) << 1
                                                                  << "Total: 10" << kNg;
        QTest::newRow("smaller total while running follows") << int(RUN_MODE_CONTINUOUS) << qint64(4) << 0
                                                             << "Total: 4" << kOk;
        QTest::newRow("result 2 keeps the badge") << int(RUN_MODE_STOP) << qint64(11) << 2 << "Total: 11" << kOk;
        QTest::newRow("zero total resets whatever the result")
            << int(RUN_MODE_STOP) << qint64(0) << 1 << "Total: 0" << QStringLiteral("no-result");
        // 5000000000 does not fit in 32 bits, so the total must reach the text as a full 64-bit
        // number.
        QTest::newRow("counts beyond 32 bits") << int(RUN_MODE_CONTINUOUS) << qint64(5000000000LL) << 0
                                               << "Total: 5000000000" << kOk;
    }
    void secondRecord()
    {
        QFETCH(int, runMode);
        QFETCH(qint64, total);
        QFETCH(int, result);
        QFETCH(QString, totalText);
        QFETCH(QString, badge);
        RunInfoWidget panel;
        // The first record always arrives while stopped. The second arrives under the row's mode,
        // and STOP is set again afterwards so the next case starts stopped. The scheme name
        // follows the second record even in the row where the counts are kept.
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        panel.OnUpdateRuntimeInfo(Record(10, 3, 0));
        QCOMPARE(panel.TotalText(), QStringLiteral("Total: 10"));
        QCOMPARE(panel.NgText(), QStringLiteral("NG: 3"));
        YdUtilInteface::SetRunMode(runMode);
        panel.OnUpdateRuntimeInfo(Record(total, 1, result, "Scheme B"));
        YdUtilInteface::SetRunMode(RUN_MODE_STOP);
        QCOMPARE(panel.TotalText(), totalText);
        QCOMPARE(panel.SchemeNameText(), QStringLiteral("Scheme B"));
        if (badge == QLatin1String("no-result"))
            QVERIFY(panel.BadgeImage().contains(QLatin1String("bg_no_type")));
        else
            QCOMPARE(panel.BadgeImage(), badge);
    }

    // With updates switched off, a later record leaves every field as it was. ResetDisplay still
    // zeroes the total and NG count but keeps the scheme name.
    void disabledIgnoresRecordsButResets()
    {
        RunInfoWidget panel;
        panel.OnUpdateRuntimeInfo(Record(5, 1, 1));
        panel.SetUpdateEnabled(false);
        panel.OnUpdateRuntimeInfo(Record(9, 2, 0, "Other"));
        QCOMPARE(panel.TotalText(), QStringLiteral("Total: 5"));
        QCOMPARE(panel.SchemeNameText(), QStringLiteral("Scheme A"));
        panel.ResetDisplay();
        QCOMPARE(panel.TotalText(), QStringLiteral("Total: 0"));
        QCOMPARE(panel.NgText(), QStringLiteral("NG: 0"));
        QCOMPARE(panel.SchemeNameText(), QStringLiteral("Scheme A"));
    }

    // One click on the reset button emits SigReset exactly once, with no prompt shown first.
    void resetAsksAtOnce()
    {
        RunInfoWidget panel;
        QSignalSpy reset(&panel, &RunInfoWidget::SigReset);
        QTest::mouseClick(panel.ResetButton(), Qt::LeftButton);
        QCOMPARE(reset.count(), 1);
        QVERIFY(TVNCustomTest::Messages().isEmpty());
    }
};

QTEST_MAIN(tst_RunInfoWidget)
#include "tst_RunInfoWidget.moc"
