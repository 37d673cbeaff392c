#pragma once

#include <QString>

// A damaged file of the user is never overwritten in silence: it is kept beside itself under
// "<name>.damaged-<time>" before a fresh one takes its place.
class DamagedFile
{
public:
    // "<path>.damaged-yyyyMMdd-HHmmss-zzz" for the present moment.
    static QString KeptName(const QString& path);
    // Copies the file (or, with move, renames it) to its kept name; gives that name, empty on failure.
    // Empty too, with nothing done, for what is no regular file; only a file of the user's own that
    // is no link is moved.
    // The reason when it could not be kept (the system's words or the folder named read-only).
    static QString Keep(const QString& path, bool move, QString* reason = nullptr);
};
