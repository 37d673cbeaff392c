// A child process that crashes on purpose leaves exactly one report and still dies by its signal,
// and no core file where it ran (with core files on, one a run in the build folder).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

#include <sys/resource.h>

class tst_CrashHandler : public QObject
{
    Q_OBJECT
private slots:
    void reportWritten_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("signalName");
        QTest::addColumn<int>("signal");
        QTest::newRow("segmentation fault") << "segv" << "SIGSEGV" << int(SIGSEGV);
        QTest::newRow("abort") << "abort" << "SIGABRT" << int(SIGABRT);
        QTest::newRow("uncaught exception") << "terminate" << "SIGABRT" << int(SIGABRT);
    }

    void reportWritten()
    {
        QFETCH(QString, mode);
        QFETCH(QString, signalName);
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QXK_DATA_DIR", dir.path());
        // Under AddressSanitizer its own fault handler would take the signal before ours.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":handle_segv=0");
        probe.setProcessEnvironment(env);
        const QString ranIn = dir.filePath("work");
        QVERIFY(QDir().mkpath(ranIn));
        probe.setWorkingDirectory(ranIn);
        // Core files on, as far as this user may (the probe inherits the limit).
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
        const rlimit ownLimit = limit;
        limit.rlim_cur = limit.rlim_max;
        QCOMPARE(setrlimit(RLIMIT_CORE, &limit), 0);
        probe.start(QCoreApplication::applicationDirPath() + "/sysport_crashprobe", {mode});
        const bool finished = probe.waitForFinished(20000);
        setrlimit(RLIMIT_CORE, &ownLimit);
        QVERIFY2(finished, qPrintable(probe.errorString()));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(ranIn).entryList(QDir::Files | QDir::Hidden), QStringList());

        const QDir dumps(dir.filePath("user/Dump"));
        const QStringList files = dumps.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QRegularExpression name("^QX-Kavrin_V7\\.2\\.4_(\\d{14})\\.DMP$");
        const QRegularExpressionMatch m = name.match(files.first());
        QVERIFY2(m.hasMatch(), qPrintable(files.first()));
        // The stamp is the local time of the crash, formatted by hand inside the handler.
        const QDateTime stamp = QDateTime::fromString(m.captured(1), "yyyyMMddhhmmss");
        QVERIFY(stamp.isValid());
        QVERIFY2(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after,
                 qPrintable(m.captured(1)));
        QCOMPARE(int(QFileInfo(dumps.filePath(files.first())).permissions() & 0x0077), 0);

        QFile f(dumps.filePath(files.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains(QString("signal: %1 (%2)").arg(signal).arg(signalName)), qPrintable(text));
        QVERIFY(text.contains(QRegularExpression("\\npid: \\d+\\n")));
        const int frames = text.mid(text.indexOf("backtrace:")).count(QRegularExpression("\\[0x[0-9a-f]+\\]"));
        QVERIFY2(frames >= 1, qPrintable(text));
    }

    // A Dump folder that is another user's link in a shared folder is refused when the handler
    // is installed, and a crash then says on standard error where its report could not be
    // written, with the report; the folder the link names gets nothing.
    void reportOfARefusedFolderGoesToStandardError()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(dir.isValid() && elsewhere.isValid());
        const QString user = dir.filePath("user");
        QVERIFY(QDir().mkpath(user));
        QCOMPARE(::chmod(QFile::encodeName(user).constData(), 01777), 0);
        const QString link = user + "/Dump";
        QVERIFY(QFile::link(elsewhere.path(), link));
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QXK_DATA_DIR", dir.path());
        env.insert("QXK_PROBE_OTHERS", link);
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":handle_segv=0");
        probe.setProcessEnvironment(env);
        probe.setWorkingDirectory(dir.path());
        probe.start(QCoreApplication::applicationDirPath() + "/sysport_crashprobe", {"segv"});
        QVERIFY2(probe.waitForFinished(20000), qPrintable(probe.errorString()));
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        QVERIFY2(err.contains("refused: A link of another user in a folder others may write, which is not followed"), qPrintable(err));
        QVERIFY2(err.contains("QX-Kavrin: the crash report could not be written to " + link + "/QX-Kavrin_V7.2.4_"), qPrintable(err));
        QVERIFY2(err.contains(QString("signal: %1 (SIGSEGV)").arg(SIGSEGV)), qPrintable(err));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
    }
};

QTEST_GUILESS_MAIN(tst_CrashHandler)
#include "tst_CrashHandler.moc"
