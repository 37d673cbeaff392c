#pragma once

#include <QtCore/QString>

#include "QFtpServerExport.h"

// Maps a client's path onto the local file system without ever leaving the root folder:
// ".." cannot climb above "/", and a path whose real location (symlinks resolved) lies outside
// the root is refused.
class QFTPSERVER_EXPORT FtpRootJail
{
public:
    explicit FtpRootJail(const QString& rootPath = QString());

    bool IsValid() const { return !m_root.isEmpty(); }
    QString Root() const { return m_root; }

    // The client path joined to the virtual working folder and cleaned: always starts with "/".
    // A ".." above "/" stays at "/" and sets *climbed.
    static QString VirtualPath(const QString& cwd, const QString& clientPath, bool* climbed = nullptr);

    // Local path of an existing file or folder inside the root; empty when it does not exist,
    // lies outside or the name holds control characters.
    QString Existing(const QString& virtualPath) const;
    // Local path for a new entry: its parent folder must exist inside the root and the name must
    // not already be a symlink. Empty when refused.
    QString NewEntry(const QString& virtualPath) const;

private:
    bool Inside(const QString& canonical) const;
    static bool HasControlChars(const QString& path);

    QString m_root; // canonical
};
