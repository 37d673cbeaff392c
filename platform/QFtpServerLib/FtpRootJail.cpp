/*
 * Confines client paths to one root folder. The constructor keeps the canonical root, or nothing
 * when it is not a folder, which makes every lookup fail. VirtualPath normalises a path lexically
 * against the working folder. Existing and NewEntry map that result below the root and check its
 * resolved location with Inside.
 */
#include "FtpRootJail.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

FtpRootJail::FtpRootJail(const QString& rootPath)
{
    const QFileInfo info(rootPath);
    if (!rootPath.isEmpty() && info.isDir())
        m_root = info.canonicalFilePath();
}

QString FtpRootJail::VirtualPath(const QString& cwd, const QString& clientPath, bool* climbed)
{
    if (climbed != nullptr)
        *climbed = false;
    // For example, cwd "/a" and "../../b" gives parts [a], then [], then climbed, then [b],
    // resulting in "/b" with *climbed true.
    const QString joined = clientPath.startsWith(QLatin1Char('/')) ? clientPath : cwd + QLatin1Char('/') + clientPath;
    QStringList parts;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            else if (climbed != nullptr)
                *climbed = true;
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool FtpRootJail::HasControlChars(const QString& path)
{
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

bool FtpRootJail::Inside(const QString& canonical) const
{
    // Requiring the '/' keeps "/srv/ftp2" from counting as inside "/srv/ftp".
    return !canonical.isEmpty() && (canonical == m_root || canonical.startsWith(m_root + QLatin1Char('/')));
}

QString FtpRootJail::Existing(const QString& virtualPath) const
{
    if (!IsValid() || !virtualPath.startsWith(QLatin1Char('/')) || HasControlChars(virtualPath))
        return QString();
    const QString local = m_root + virtualPath;
    const QFileInfo info(local);
    if (!info.exists())
        return QString();
    // Inside is checked with symlinks resolved, but the cleaned unresolved local path is returned.
    return Inside(info.canonicalFilePath()) ? QDir::cleanPath(local) : QString();
}

QString FtpRootJail::NewEntry(const QString& virtualPath) const
{
    if (!IsValid() || !virtualPath.startsWith(QLatin1Char('/')) || HasControlChars(virtualPath) || virtualPath == QLatin1String("/"))
        return QString();
    const QString local = QDir::cleanPath(m_root + virtualPath);
    const QFileInfo info(local);
    // The final name is refused when it is a link, even one pointing inside the root.
    if (info.isSymLink())
        return QString();
    if (info.exists() && !Inside(info.canonicalFilePath()))
        return QString();
    // The parent is resolved, so a linked parent folder must also lead inside the root.
    const QFileInfo parent(info.absolutePath());
    if (!parent.isDir() || !Inside(parent.canonicalFilePath()))
        return QString();
    return local;
}
