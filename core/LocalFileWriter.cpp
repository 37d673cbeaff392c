/*
 * Writes a whole file through SysPort::SaveFile in four steps: open a temporary, write, flush,
 * then Commit to replace the target. A failed write or flush cancels the temporary, and the caller
 * gets a log message and the system's reason. A one-shot test hook set by FailNextWriteAt makes
 * the next Write fail at a chosen step.
 */
#include "LocalFileWriter.h"

#include "SaveFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
// Holds a FailStep; Write swaps it back to FailNone, so only one write sees it.
std::atomic<int> s_failNext{LocalFileWriter::FailNone};

// Always returns false, so each failing step can return its result directly.
bool Fail(SysPort::SaveFile* file, QString* error, const QString& text, QString* reason = nullptr, const QString& why = QString())
{
    if (file)
        file->Cancel();
    if (error)
        *error = text;
    if (reason)
        *reason = why;
    return false;
}

QString FullDisk()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}
}

void LocalFileWriter::FailNextWriteAt(int step)
{
    s_failNext = step;
}

bool LocalFileWriter::WriteAll(QFileDevice* file, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file->write(data + done, size - done);
        // A zero or negative count stops the loop; otherwise a device that accepts nothing would
        // loop forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool LocalFileWriter::Write(const QString& path, const QByteArray& data, QString* error, QString* reason)
{
    if (reason)
        reason->clear();
    const int failAt = s_failNext.exchange(FailNone);

    SysPort::SaveFile file(path);
    if (failAt == FailOpen || !file.open())
        return Fail(nullptr, error, QStringLiteral("Cannot create a temporary file for %1: %2").arg(path, file.errorString()),
                    reason, failAt == FailOpen ? QString() : file.errorString());

    if (failAt == FailWrite) {
        // Half the bytes go out first, e.g. 5 of 11, leaving a partial temporary for Cancel to
        // drop.
        file.write(data.constData(), data.size() / 2);
        return Fail(&file, error, QStringLiteral("Writing %1 failed").arg(path), reason, FullDisk());
    }
    if (file.write(data) != data.size())
        return Fail(&file, error, QStringLiteral("Writing %1 failed: %2").arg(path, file.errorString()), reason,
                    file.errorString());
    if (failAt == FailFlush)
        return Fail(&file, error, QStringLiteral("Flushing %1 failed: %2").arg(path, FullDisk()), reason, FullDisk());
    if (!file.flush())
        return Fail(&file, error, QStringLiteral("Flushing %1 failed: %2").arg(path, file.errorString()), reason,
                    file.errorString());
    // No reason is passed, so reason stays as cleared at the start.
    if (failAt == FailCommit)
        return Fail(&file, error, QStringLiteral("Replacing %1 failed").arg(path));
    if (!file.Commit())
        return Fail(nullptr, error, QStringLiteral("Replacing %1 failed: %2").arg(path, file.errorString()), reason,
                    file.errorString());
    return true;
}
