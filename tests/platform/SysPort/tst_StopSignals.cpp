#include <QtTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

// A program told to stop whose ending does not complete (a worker that never ends) still ends
// within its limit, and a second stop signal ends it at once; either way its last work ran.
class tst_StopSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsWithinItsLimit_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");   // 0: none
        QTest::addColumn<int>("atMostMs");
        QTest::newRow("one TERM") << 3000 << int(SIGTERM) << 0 << 3000 + 2000;
        QTest::newRow("one INT") << 3000 << int(SIGINT) << 0 << 3000 + 2000;
        // Far sooner than the limit.
        QTest::newRow("TERM, then a second TERM") << 120000 << int(SIGTERM) << int(SIGTERM) << 30000;
        QTest::newRow("INT, then TERM") << 120000 << int(SIGINT) << int(SIGTERM) << 30000;
    }
    void endsWithinItsLimit()
    {
        QFETCH(int, limitMs);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, atMostMs);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath(QStringLiteral("marker"));
        QProcess probe;
        probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sysport_endprobe"),
                    {QString::number(limitMs), marker});
        QVERIFY(probe.waitForStarted(30000));
        QVERIFY2(probe.waitForReadyRead(30000) && probe.readAll().contains("ready"), "the probe is up");
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(probe.processId()), first);
        if (second != 0) {
            // Still running: the first stop alone does not end it before its limit.
            QVERIFY(!probe.waitForFinished(500));
            ::kill(pid_t(probe.processId()), second);
        }
        QVERIFY2(probe.waitForFinished(atMostMs + 30000), "the probe did not end");
        const qint64 took = clock.elapsed();
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(took <= atMostMs, qPrintable(QString::number(took)));
        QFile written(marker);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The event loop runs: the GUI thread did the last work.
        QCOMPARE(written.readAll(), QByteArray("gui"));
    }
};

QTEST_GUILESS_MAIN(tst_StopSignals)
#include "tst_StopSignals.moc"
