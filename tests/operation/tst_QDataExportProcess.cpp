#include <QtTest/QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OwnFile.h"
#include "QDataExportProcess.h"
#include "QebLog.h"
#include "SimExportCamera.h"
#include "YdResultTypes.h"

// The run-data CSV export against the simulated cameras: file format, rotation, the run
// messages, the camera-key checks and failed writes.
class TestDataExportProcess : public QObject
{
    Q_OBJECT

    IYdDeviceControl* m_camera = nullptr;
    QString m_key;

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lines of a file; the sim camera's names hold no line break.
    static int LineCount(const QString& path) { return Read(path).count('\n'); }
    QString Csv(const QTemporaryDir& dir, int n) const
    {
        return QDir(dir.path()).filePath(QString("%1/%2.csv").arg(m_key).arg(n));
    }
    // A file of `size` bytes that takes no room on disk.
    static void Sparse(const QString& path, qint64 size)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
    }
    // Log lines of the export's own messages since `since` that contain `text`.
    static int Logged(const QDateTime& since, const QString& text)
    {
        if (QEB_LOG_Flush(10000) != 0) {
            QTest::qFail("the log store did not take the lines logged", __FILE__, __LINE__);
            return -1;
        }
        const QByteArray begin = since.addSecs(-1).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        const QByteArray end = QDateTime::currentDateTime().addSecs(1).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        QEB_LOG_QUERY query{begin.constData(), end.constData(), "QX-Kavrin", 0, 0, -1};
        QEB_LOG_RESULT result{};
        if (QEB_LOG_DataBaseFind(&query, &result) != 0 || !result.szJson)
            return -1;
        int count = 0;
        for (const QJsonValue& row : QJsonDocument::fromJson(result.szJson).object().value("Results").toArray())
            count += row.toObject().value("MSG").toString().contains(text) ? 1 : 0;
        return count;
    }
    static QStringList& Told()
    {
        static QStringList told;
        return told;
    }
    static void OnFailure(const QString& key, const QString& error) { Told() << key + ": " + error; }
    // The disk of one open file fills up: its open descriptor and its name lead to /dev/full
    // until Restore(). Nothing else of the process is cut (a limit on the process's file size
    // would cut the log's own writes too).
    class FullFile
    {
    public:
        explicit FullFile(const QString& path) : m_path(path), m_aside(path + ".aside") {}
        ~FullFile() { Restore(); }
        bool Fill()
        {
            const QString real = QFileInfo(m_path).canonicalFilePath();
            int fd = -1;
            const QDir fds(QStringLiteral("/proc/self/fd"));
            for (const QString& entry : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (QFile::symLinkTarget(fds.filePath(entry)) == real)
                    fd = entry.toInt();
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            const bool swapped = fd >= 0 && full >= 0 && ::dup3(full, fd, O_CLOEXEC) == fd;
            if (full >= 0)
                ::close(full);
            m_filled = swapped && QFile::rename(m_path, m_aside) && QFile::link("/dev/full", m_path);
            return m_filled;
        }
        void Restore()
        {
            if (!m_filled)
                return;
            m_filled = false;
            QFile::remove(m_path);
            QFile::rename(m_aside, m_path);
        }

    private:
        const QString m_path;
        const QString m_aside;
        bool m_filled = false;
    };
    QByteArray LatestLine() const
    {
        SOLUTION_RESULT result;
        m_camera->GetLastSolutionResult(&result);
        return QDataExportProcess::DataLine(result);
    }

private slots:
    void initTestCase()
    {
        m_camera = SimExportCamera::Login(1);
        if (!m_camera)
            QSKIP("the simulated cameras are not part of this build");
        QVERIFY(SimExportCamera::Login(2));
        QVERIFY(SimExportCamera::InspectOnce(m_camera, 1));
        m_key = m_camera->GetDeviceKey();
        QVERIFY(!m_key.isEmpty());
    }
    void cleanupTestCase() { SimExportCamera::LogoutAll(); }
    void init()
    {
        if (m_camera && m_camera->IsRunning())
            m_camera->StopRunMode();
        YdUtilInteface::SetCurrentCameraIndex(1);
    }

    // Every kind of module column, and names with a comma, a quote and a line break.
    void lineFormat()
    {
        SOLUTION_RESULT r;
        r.strSchemeName = "Caps, \"lot 7\"";
        r.nTotalNum = 10;
        r.nNGNum = 3;
        auto add = [&r](int id, const QString& name, int status, int result, int type) -> MODULE_RESULT& {
            MODULE_RESULT m;
            m.nModuleID = id;
            m.strModuleName = name;
            m.nSingleStatus = status;
            m.nModuleResult = result;
            m.stStatistics.nStatisticsType = type;
            r.vecModuleResults.append(m);
            return r.vecModuleResults.last();
        };
        add(1, "blob", 1, 1, 0);
        add(2, "edge,exist", 1, 0, 1).stStatistics.stExist.nNotExistOK = 1;
        STATISTICS_NUMBER& count = add(3, "count", 1, 1, 2).stStatistics.stNumber;
        count.nLimitLow = 2;
        count.nLimitHigh = 9;
        count.nNumber = 5;
        STATISTICS_SIMILARITY& match = add(4, "match", 1, 1, 3).stStatistics.stSimilarity;
        match.strValueType = "FLOAT";
        match.fValue = 87.456f;
        match.nLimitLow = 60;
        match.nLimitHigh = 100;
        STATISTICS_SIMILARITY& sim = add(5, "sim", 1, 1, 3).stStatistics.stSimilarity;
        sim.nValue = 77;
        sim.nLimitLow = 50;
        sim.nLimitHigh = 99;
        STATISTICS_RANGE& width = add(6, "width", 1, 1, 4).stStatistics.stMeasure;
        width.fLimitLow = 1.5f;
        width.fLimitHigh = 12.25f;
        width.fValue = 3.14159f;
        add(7, "ocr", 0, 0, 0);
        add(8, "skipped", 2, 1, 1);
        add(9, "other", 0, 0, 9);
        add(10, "line\nbreak", 1, 1, 0);
        STATISTICS_NUMBER& neg = add(11, "neg", 1, 1, 2).stStatistics.stNumber;
        neg.nLimitLow = -1;
        neg.nLimitHigh = 4;
        neg.nNumber = 3;
        add(12, "exist", 0, 1, 1);
        STATISTICS_RANGE& whole = add(13, "gap", 1, 1, 4).stStatistics.stMeasure;
        whole.fLimitLow = -20;
        whole.fLimitHigh = 2500000;
        whole.fValue = 7;

        QVERIFY2(qEnvironmentVariableIsSet("QXK_FIXTURES_DIR"), "QXK_FIXTURES_DIR names the fixtures folder (ctest sets it)");
        QCOMPARE(QDataExportProcess::DataLine(r), Read(qEnvironmentVariable("QXK_FIXTURES_DIR") + QStringLiteral("/result_line.csv")));
    }

    void header()
    {
        const QByteArray header = QDataExportProcess::HeaderLine();
        QVERIFY(header.startsWith("Project Name,Total,OK,NG,Module ID,Module Name,OK Condition,Result,"));
        QVERIFY(header.endsWith(",Result\n"));
        QCOMPARE(header.count(','), 3 + 36 * 4);
        QCOMPARE(header.count("Module ID"), 36);
    }

    // A fresh folder: the key's subfolder with "0.csv" and its header at once; a single run
    // adds exactly the camera's latest result.
    void runOnceWritesOneLine()
    {
        QTemporaryDir dir;
        QDataExportProcess process(m_key, QDir(dir.path()).filePath("nested/RunResult"));
        process.SetExportState(2);
        const QString first = QDir(dir.path()).filePath("nested/RunResult/" + m_key + "/0.csv");
        QCOMPARE(Read(first), QDataExportProcess::HeaderLine());

        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        QCOMPARE(Read(first), QDataExportProcess::HeaderLine() + LatestLine());
        QVERIFY(LatestLine().startsWith("Bottle_Cap,"));
        QVERIFY(!process.IsTimerActive());
    }

    // Continuous running: a line at the start, one per tick, one at the stop.
    void continuousRunFollowsMessages()
    {
        QTemporaryDir dir;
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        QVERIFY(m_camera->StartRun(true));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_CONTINUOUS, m_key);
        QCOMPARE(LineCount(Csv(dir, 0)), 2);
        QVERIFY(process.IsTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(LineCount(Csv(dir, 0)) >= 4, 10000);

        m_camera->StopRunMode();
        const int before = LineCount(Csv(dir, 0));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_STOPPED, m_key);
        QCOMPARE(LineCount(Csv(dir, 0)), before + 1);
        QVERIFY(!process.IsTimerActive());
    }

    // Nothing is written for another camera's messages, nor while the export is off.
    void nothingWritten_data()
    {
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<int>("state");
        QTest::newRow("another camera's key") << true << 2;
        QTest::newRow("export off") << false << 0;
    }
    void nothingWritten()
    {
        QFETCH(bool, otherKey);
        QFETCH(int, state);
        QTemporaryDir dir;
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(state);
        const QString key = otherKey ? m_key + "X" : m_key;
        const int before = LineCount(Csv(dir, 0));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_CONTINUOUS, key);
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, key);
        QCOMPARE(process.IsTimerActive(), !otherKey);   // a switched-off export keeps its timer
        if (state != 2)
            process.onTimeout();
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_STOPPED, key);
        QCOMPARE(LineCount(Csv(dir, 0)), before);
        QVERIFY(!process.IsTimerActive());
    }

    // A run whose stop message never came: the sampling ends with the camera's run, without
    // repeating the last result.
    void samplingEndsWithTheRun()
    {
        QTemporaryDir dir;
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_CONTINUOUS, m_key);
        QCOMPARE(LineCount(Csv(dir, 0)), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!process.IsTimerActive(), 10000);
        QCOMPARE(LineCount(Csv(dir, 0)), 2);
    }

    // The camera need not be the current one: in the monitor none is, and in the main window
    // another may have been chosen while this one runs on. Its own results are written.
    void runningCameraExportedWhileNotCurrent_data()
    {
        QTest::addColumn<int>("current");
        QTest::newRow("monitor, no current camera") << -1;
        QTest::newRow("another camera current") << 2;
    }
    void runningCameraExportedWhileNotCurrent()
    {
        QFETCH(int, current);
        QTemporaryDir dir;
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        YdUtilInteface::SetCurrentCameraIndex(current);
        QVERIFY(m_camera->StartRun(true));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_CONTINUOUS, m_key);
        QCOMPARE(LineCount(Csv(dir, 0)), 2);
        QTRY_VERIFY_WITH_TIMEOUT(LineCount(Csv(dir, 0)) >= 4, 10000);
        QVERIFY(process.IsTimerActive());
        m_camera->StopRunMode();
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_STOPPED, m_key);
        QVERIFY(!process.IsTimerActive());
        QVERIFY(Read(Csv(dir, 0)).endsWith(LatestLine()));
    }

    // Which file switching the export on takes, from the sizes of the files already there
    // (-1 = missing); the chosen file gets a header only when it starts empty.
    void fileChoice_data()
    {
        const qint64 full = QDataExportProcess::FullSize;
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("header");
        QTest::newRow("none") << QList<qint64>{-1, -1, -1, -1, -1} << 0 << true;
        QTest::newRow("0 nearly full") << QList<qint64>{full - 300, -1, -1, -1, -1} << 0 << false;
        QTest::newRow("0 full") << QList<qint64>{full, -1, -1, -1, -1} << 1 << true;
        QTest::newRow("1 shrunk by the user") << QList<qint64>{full, 100, full, full, full} << 1 << false;
        QTest::newRow("2 deleted by the user") << QList<qint64>{full, full, -1, full, full} << 2 << true;
        QTest::newRow("all five full") << QList<qint64>{full, full, full, full, full + 9} << 0 << true;
    }
    void fileChoice()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(int, chosen);
        QFETCH(bool, header);
        QTemporaryDir dir;
        for (int n = 0; n < sizes.size(); ++n)
            if (sizes.at(n) >= 0)
                Sparse(Csv(dir, n), sizes.at(n));
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        QCOMPARE(process.CurrentFileName(), Csv(dir, chosen));
        const qint64 before = qMax<qint64>(0, sizes.at(chosen));
        const bool truncated = sizes.at(chosen) >= QDataExportProcess::FullSize;
        const QByteArray content = Read(Csv(dir, chosen));
        QCOMPARE(content.startsWith(QDataExportProcess::HeaderLine()), header);
        QCOMPARE(qint64(content.size()),
                 (truncated ? 0 : before) + (header ? QDataExportProcess::HeaderLine().size() : 0));
    }

    // The line that takes a file past 5 MiB - 1 is its last; the next goes to the next file,
    // and after file 4 "0.csv" is emptied and started again.
    void rotationWhenFull_data()
    {
        QTest::addColumn<int>("filling");
        QTest::addColumn<int>("next");
        QTest::newRow("0 to 1") << 0 << 1;
        QTest::newRow("4 to 0") << 4 << 0;
    }
    void rotationWhenFull()
    {
        QFETCH(int, filling);
        QFETCH(int, next);
        const qint64 full = QDataExportProcess::FullSize;
        QTemporaryDir dir;
        for (int n = 0; n < filling; ++n)
            Sparse(Csv(dir, n), full);
        Sparse(Csv(dir, filling), full - 300);
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        const QByteArray line = LatestLine();
        int written = 0;
        while (process.CurrentFileName() == Csv(dir, filling) && written < 100) {
            process.onTimeout();
            ++written;
        }
        QCOMPARE(process.CurrentFileName(), Csv(dir, next));
        const qint64 filled = QFileInfo(Csv(dir, filling)).size();
        QCOMPARE(filled, full - 300 + written * line.size());
        QVERIFY(filled > full - 1);
        QVERIFY(filled - line.size() <= full - 1);
        QCOMPARE(Read(Csv(dir, next)), QDataExportProcess::HeaderLine());
        process.onTimeout();
        QCOMPARE(Read(Csv(dir, next)), QDataExportProcess::HeaderLine() + line);
    }

    // A file that cannot take the line (a full disk) is logged and reported; the next line
    // opens the file again and goes on once there is room.
    void writeFailureReported()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        QTemporaryDir dir;
        QDir().mkpath(QFileInfo(Csv(dir, 0)).path());
        QVERIFY(QFile::link("/dev/full", Csv(dir, 0)));
        QDataExportProcess process(m_key, dir.path());
        QSignalSpy errors(&process, &QDataExportProcess::SigExportError);
        process.SetExportState(2);
        QCOMPARE(errors.count(), 1);
        QVERIFY(!process.LastError().isEmpty());
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        QVERIFY(errors.count() >= 2);

        QVERIFY(QFile::remove(Csv(dir, 0)));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        QCOMPARE(Read(Csv(dir, 0)), QDataExportProcess::HeaderLine() + LatestLine());
        QVERIFY(process.LastError().isEmpty());
    }

    // A named pipe in the export file's place is refused at once and said, never waited on (the
    // window's thread would hang in the open at every login of the camera), and left as it is:
    // nothing is written into it. The test holds the pipe open both ways so that a build without
    // the refusal fails instead of waiting.
    void namedPipeRefusedWithoutWaiting()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(QFileInfo(Csv(dir, 0)).path()));
        const QByteArray pipe = QFile::encodeName(Csv(dir, 0));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        const int both = ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(both >= 0);
        const auto closeIt = qScopeGuard([both] { ::close(both); });
        QDataExportProcess process(m_key, dir.path());
        QSignalSpy errors(&process, &QDataExportProcess::SigExportError);
        process.SetExportState(2);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(process.LastError(), QString("Not a regular file but a named pipe"));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        char byte = 0;
        QCOMPARE(::read(both, &byte, 1), ssize_t(-1));
        QCOMPARE(errno, EAGAIN);
        struct stat info {};
        QCOMPARE(::lstat(pipe.constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    // In a chosen folder others may write, another user's link in the place of the camera's
    // folder is refused and said: nothing lands in the folder it names. So it is for the folder
    // the export started with and for one picked while the client runs (the page's folder field).
    void anotherUsersLinkForTheCameraFolderRefused_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::newRow("the folder it starts with") << false;
        QTest::newRow("a folder picked while the client runs") << true;
    }
    void anotherUsersLinkForTheCameraFolderRefused()
    {
        QFETCH(bool, picked);
        QTemporaryDir dir;
        QTemporaryDir theirs;
        QTemporaryDir before;
        QVERIFY(dir.isValid() && theirs.isValid() && before.isValid());
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString link = QFileInfo(Csv(dir, 0)).path();
        QVERIFY(QFile::link(theirs.path(), link));
        SysPort::OwnFile::SetOwnerSeam([link](const QString& path, unsigned owner) { return path == link ? 4242u : owner; });
        const auto restore = qScopeGuard([] { SysPort::OwnFile::SetOwnerSeam({}); });
        QDataExportProcess process(m_key, picked ? before.path() : dir.path());
        if (picked)
            process.SetFolder(dir.path());
        QSignalSpy errors(&process, &QDataExportProcess::SigExportError);
        process.SetExportState(2);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(process.LastError(), QString("The link %1 is another user's, which is not followed").arg(link));
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        QCOMPARE(QDir(theirs.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A disk that fills up in the middle of a line: the part written is cut off again, so the
    // next record starts a line of its own; the results that were not written are counted and
    // reported once writing works again.
    void partLineAfterAFullDisk_data()
    {
        QTest::addColumn<int>("failures");
        QTest::newRow("one lost") << 1;
        QTest::newRow("three lost") << 3;
    }
    void partLineAfterAFullDisk()
    {
        QFETCH(int, failures);
        QTemporaryDir dir;
        QDataExportProcess process(m_key, dir.path());
        QSignalSpy errors(&process, &QDataExportProcess::SigExportError);
        QSignalSpy resumed(&process, &QDataExportProcess::SigExportResumed);
        process.SetExportState(2);
        const QByteArray line = LatestLine();
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        const QByteArray before = QDataExportProcess::HeaderLine() + line;
        QCOMPARE(Read(Csv(dir, 0)), before);

        // Room for half a line more.
        QDataExportProcess::SetFileSizeLimitForTest(before.size() + line.size() / 2);
        for (int i = 0; i < failures; ++i)
            SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        QDataExportProcess::SetFileSizeLimitForTest(-1);
        QCOMPARE(errors.count(), failures);
        QCOMPARE(process.LostResults(), failures);
        QCOMPARE(Read(Csv(dir, 0)), before);
        QVERIFY(resumed.isEmpty());

        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        const QByteArray after = Read(Csv(dir, 0));
        QCOMPARE(after, before + line);
        const int fields = line.count(',') + 1;
        for (const QByteArray& row : after.split('\n').mid(1, 2))
            QCOMPARE(row.count(',') + 1, fields);
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(resumed.first().first().toInt(), failures);
        QVERIFY(process.LastError().isEmpty());
        QCOMPARE(process.LostResults(), failures);
        // Switching the export off and on starts the count anew.
        process.SetExportState(0);
        process.SetExportState(2);
        QCOMPARE(process.LostResults(), 0);
    }

    // A disk that fills up under an open file: the reason the system gives is reported; the
    // first failure of a spell is logged and handed to the window once, however many samples
    // fail after it (each reopening the file), and a new spell after a good line is told again.
    void failureSpellToldOnceWithItsReason()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        QTemporaryDir dir;
        const QDateTime started = QDateTime::currentDateTime();
        Told().clear();
        QDataExportProcess::SetFailureHook(&TestDataExportProcess::OnFailure);
        const auto unhook = qScopeGuard([] { QDataExportProcess::SetFailureHook(nullptr); });
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        const QByteArray line = LatestLine();
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        const qint64 whole = QFileInfo(Csv(dir, 0)).size();
        QCOMPARE(whole, qint64(QDataExportProcess::HeaderLine().size() + line.size()));

        const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
        for (int spell = 1; spell <= 2; ++spell) {
            FullFile full(Csv(dir, 0));
            QVERIFY2(full.Fill(), "the open CSV file could not be led to /dev/full");
            for (int i = 0; i < 4; ++i)
                SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
            full.Restore();
            // The samples after the first reopen the file, whose name the fixture led to a
            // device: that open is refused (no file of the export is a device), the spell goes on.
            QVERIFY2(process.LastError() == reason || process.LastError() == "Not a regular file but a link to /dev/full",
                     qPrintable(process.LastError()));
            QCOMPARE(process.LostResults(), 4);
            QTRY_VERIFY2_WITH_TIMEOUT(Told().size() >= spell, "the failure handed to the window", 10000);
            QTest::qWait(50);   // a second report of the same spell would come as soon
            QStringList expected;
            for (int n = 0; n < spell; ++n)
                expected << m_key + ": " + reason;
            QCOMPARE(Told(), expected);
            QCOMPARE(Logged(started, QString("write file %1 failed: %2").arg(Csv(dir, 0), reason)), spell);
            // Room again: the next line is written whole and the spell ends.
            SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
            QVERIFY(process.LastError().isEmpty());
            QCOMPARE(QFileInfo(Csv(dir, 0)).size(), whole + spell * line.size());
            process.SetExportState(0);
            process.SetExportState(2);
        }
    }

    // A part line left by a crash in the middle of a write is cut off when the file is continued.
    void partLineLeftByACrashIsCutOff()
    {
        QTemporaryDir dir;
        const QByteArray line = LatestLine();
        const QByteArray whole = QDataExportProcess::HeaderLine() + line;
        QDir().mkpath(QFileInfo(Csv(dir, 0)).path());
        {
            QFile f(Csv(dir, 0));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(whole + line.left(line.size() / 2));
        }
        QDataExportProcess process(m_key, dir.path());
        process.SetExportState(2);
        QCOMPARE(Read(Csv(dir, 0)), whole);
        SimExportCamera::Send(YD_MSG_CAMERA_RUN_ONCE, m_key);
        QCOMPARE(Read(Csv(dir, 0)), whole + line);
    }
};

QTEST_MAIN(TestDataExportProcess)
#include "tst_QDataExportProcess.moc"
