#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Replaces a local file as a whole: the bytes go into a temporary file beside it (SysPort::SaveFile,
// whose name carries the client's mark), which is renamed over the old one only when everything
// was written. A crash, a full disk or any failing step leaves the previous file untouched. New
// files are readable by their owner only.
class LocalFileWriter
{
public:
    // Steps at which a test can make the next write fail.
    enum FailStep
    {
        FailNone = 0,
        FailOpen,       // the temporary file cannot be created
        FailWrite,      // part of the bytes reached the temporary file, then the write failed
        FailFlush,      // everything written, flushing to disk failed
        FailCommit,     // the rename over the old file failed
    };

    // error: what failed, for the log; reason: the system's own words for it ("No space left on
    // device"), for the user, empty when the system gave none.
    static bool Write(const QString& path, const QByteArray& data, QString* error = nullptr, QString* reason = nullptr);

    // Writes every byte or fails with the system's reason in file->errorString(): a write the
    // disk cuts short returns a short count with no reason, the next one gives it ("No space
    // left on device"). For a file opened Unbuffered, so the reason is known at once.
    static bool WriteAll(QFileDevice* file, const char* data, qint64 size);

    // Test hook: the next Write (only that one) fails at the given step; a failed write or flush
    // gives the reason of a full disk.
    static void FailNextWriteAt(int step);
};
