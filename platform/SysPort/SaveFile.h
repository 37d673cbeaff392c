#pragma once

#include "SysPortExport.h"

#include "OwnFile.h"

#include <QFile>
#include <QString>

namespace SysPort {

// Replaces a file as a whole: the bytes go into a temporary file beside it and are renamed over
// it once all of them are on disk. The temporary file is readable by its owner only and its name
// carries the client's mark (".<name>.qxk-saving-XXXXXX", hidden), so that what a write cut
// short left can be told from any file of the user's, whatever its name.
// Destroyed without Commit, the write is dropped and the file stays as it was.
// The folder is looked at once, trusted from the top (OwnFile::Locate), and everything after is
// done through its descriptor: the temporary file is made there (never over anything, never
// through a link), and renamed there. Another user who moves or swaps a folder on the way
// meanwhile (in a folder others may write) changes nothing of where the file lands.
// A path that is a symbolic link (a user keeping the file elsewhere) is written at the link's
// target, the temporary file beside the target: the link stays. What is no regular file (a
// folder, a device, a named pipe, also at a link's end) is never replaced. A link is followed as
// the kernel follows one in a shared folder (OwnFile): a link of another user in a sticky folder
// others may write, or a loop of links, is refused at open, and nothing is changed.
class SYSPORT_EXPORT SaveFile : public QFile
{
public:
    // mark: the mark of the temporary file's name, when the writer keeps its own (empty: Mark()).
    explicit SaveFile(const QString& path, const QByteArray& mark = QByteArray());
    // A file at a place found before (OwnFile::Locate): written in that folder.
    explicit SaveFile(const OwnFile::Place& place);
    ~SaveFile() override;

    // False, with errorString and nothing made, when the target is no regular file, a read-only
    // one, or a link that is not followed.
    bool open() { return open(QIODevice::ReadWrite); }

    // Flushes, syncs and renames over the target; false (with errorString) when a step failed,
    // the target then as it was.
    bool Commit();
    // As Commit, but only where nothing stands at the target yet (the first of two writers
    // makes it): false with *existed set when something does, the temporary file dropped.
    bool CommitNew(bool* existed);
    // Drops what was written.
    void Cancel();
    // Where the file lands: the path, or the end of its links.
    QString Target() const;

    // The temporary name of a write of path, for writers that name their own temporary files
    // (QTemporaryFile, mkstemp): the folder of path, "." + its name + Mark() + "XXXXXX".
    static QString TemporaryTemplate(const QString& path);
    // Where a write of path lands: path itself, or for a symbolic link the file at the end of
    // its chain (also one that does not exist yet). A loop, a chain too long, or a link that is
    // not followed (OwnFile) gives path.
    static QString Resolved(const QString& path);
    // path is a symbolic link whose chain ends at nothing yet: a write makes the file there, and
    // a reader finds no file rather than a damaged one.
    static bool IsDanglingLink(const QString& path);
    static QString Mark();
    // A name a write of fileName leaves when cut short: the temporary file, and what QSettings
    // writes beside a temporary copy it edits (its own temporary file, its lock file).
    static bool IsLeftoverOf(const QString& name, const QString& fileName);

protected:
    bool open(OpenMode flags) override;

private:
    // Why the target may not be replaced now (empty: it may).
    static QString Refusal(const OwnFile::State& state);
    bool Finish(bool replace, bool* existed);
    void Fail(const QString& reason);

    QString m_path;
    QString m_target;
    OwnFile::Place m_place;
    // The temporary file's name in the place's folder, while it is there.
    QByteArray m_temporary;
    QByteArray m_mark;
    bool m_committed = false;
};

} // namespace SysPort
