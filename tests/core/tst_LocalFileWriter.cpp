/*
 * Drives LocalFileWriter::Write in a temporary folder. Successful writes are read back and their
 * permissions checked. FailNextWriteAt arms a failure at one chosen step of the next write, and
 * real failures come from a folder in the file's place or a missing parent path. After each
 * failure the old bytes must be intact with no extra file beside them.
 */
#include "LocalFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Whole-file replacement: the new bytes appear only complete, and any failing step leaves the old
// file as it was with nothing left behind.
class tst_LocalFileWriter : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole test object; each test uses its own file name in it.
    QTemporaryDir m_dir;

    // An absent or unreadable file reads as "<missing>", so it cannot pass for an empty file.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static const QFileDevice::Permissions kOwnerOnly;

private slots:
    // Disarms any failure still pending, so a test that stops early cannot fail the next test's
    // first write.
    void cleanup()
    {
        LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailNone);
    }

    void writesNewAndReplacesOld()
    {
        const QString path = m_dir.filePath("store.bin");
        QVERIFY(LocalFileWriter::Write(path, "first"));
        QCOMPARE(Read(path), QByteArray("first"));
        QCOMPARE(QFile::permissions(path), kOwnerOnly);

        // A file that others could read is replaced by one only its owner can read.
        QVERIFY(QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(LocalFileWriter::Write(path, QByteArray()));
        QCOMPARE(Read(path), QByteArray());
        QCOMPARE(QFile::permissions(path), kOwnerOnly);
    }

    void failureLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("step");
        // One row per step that can be failed: open, a partial write, flush and the final rename.
        QTest::newRow("open") << int(LocalFileWriter::FailOpen);
        QTest::newRow("half written") << int(LocalFileWriter::FailWrite);
        QTest::newRow("flush") << int(LocalFileWriter::FailFlush);
        QTest::newRow("rename") << int(LocalFileWriter::FailCommit);
    }

    void failureLeavesTheOldFile()
    {
        QFETCH(int, step);
        const QString path = m_dir.filePath("keep.bin");
        const QByteArray old(4096, 'o');
        QVERIFY(LocalFileWriter::Write(path, old));

        LocalFileWriter::FailNextWriteAt(step);
        QString error;
        QVERIFY(!LocalFileWriter::Write(path, QByteArray(8192, 'n'), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Read(path), old);
        // Hidden is included so a dot-named temporary file left by the failed write would also be
        // listed.
        QCOMPARE(QDir(m_dir.path()).entryList({"keep.bin*"}, QDir::Files | QDir::Hidden), QStringList{"keep.bin"});

        // Only the next write was failed.
        QVERIFY(LocalFileWriter::Write(path, "new"));
        QCOMPARE(Read(path), QByteArray("new"));
    }

    void realFailureIsReported()
    {
        // A folder where the file should be cannot be replaced.
        const QString path = m_dir.filePath("folder");
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QString error;
        QVERIFY(!LocalFileWriter::Write(path, "x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        // A path whose parent folders do not exist must fail as well.
        QVERIFY(!LocalFileWriter::Write(m_dir.filePath("missing/sub/file"), "x", &error));
    }
};

// Owner read and write only; for the file's owner Qt reports the User bits alongside the Owner
// bits.
const QFileDevice::Permissions tst_LocalFileWriter::kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

QTEST_MAIN(tst_LocalFileWriter)
#include "tst_LocalFileWriter.moc"
