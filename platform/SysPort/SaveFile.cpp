#include "SaveFile.h"

#include "OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace SysPort {

namespace {
const char kMark[] = ".qxk-saving-";
}

SaveFile::SaveFile(const QString& path)
    : QTemporaryFile(TemporaryTemplate(Resolved(path)))
    , m_target(Resolved(path))
    , m_refusal(OwnFile::Reason(path, OwnFile::CheckWrite(path)))
{
    setAutoRemove(true);
}

QString SaveFile::Resolved(const QString& path)
{
    const OwnFile::State state = OwnFile::Check(path);
    if (state.kind == OwnFile::ForeignLink || state.kind == OwnFile::LinkLoop || state.kind == OwnFile::Untrusted
        || state.kind == OwnFile::Unreachable || state.at.isEmpty())
        return path;
    return state.at;
}

bool SaveFile::IsDanglingLink(const QString& path)
{
    const OwnFile::State state = OwnFile::Check(path);
    return state.linked && state.kind == OwnFile::Missing;
}

bool SaveFile::open(OpenMode flags)
{
    if (!m_refusal.isEmpty()) {
        setErrorString(m_refusal);
        return false;
    }
    return QTemporaryFile::open(flags);
}

SaveFile::~SaveFile() = default;

QString SaveFile::Mark() { return QLatin1String(kMark); }

QString SaveFile::TemporaryTemplate(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + Mark() + QStringLiteral("XXXXXX"));
}

bool SaveFile::IsLeftoverOf(const QString& name, const QString& fileName)
{
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1Char('.') + fileName + Mark())
        + QStringLiteral("[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6}|\\.lock)?")));
    return pattern.match(name).hasMatch();
}

bool SaveFile::Commit()
{
    // Looked at again through its folders: what changed since the open (a folder given away, a
    // pipe put there) is not replaced.
    const OwnFile::State now = OwnFile::CheckWrite(m_target);
    if (!OwnFile::Usable(now) || (now.at != m_target && !now.at.isEmpty())) {
        // Renamed over, a folder would refuse and a device or a pipe would be replaced for good.
        Cancel();
        const QString reason = OwnFile::Reason(m_target, now);
        setErrorString(reason.isEmpty() ? QStringLiteral("Not a regular file") : reason);
        return false;
    }
    if (!isOpen()) {
        if (errorString().isEmpty() || error() == NoError)
            setErrorString(QString::fromLocal8Bit(std::strerror(EBADF)));
        return false;
    }
    if (!flush()) {
        const QString reason = errorString();
        Cancel();
        setErrorString(reason);
        return false;
    }
    if (::fsync(handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Cancel();
        setErrorString(reason);
        return false;
    }
    // Asking for the name gives the file one on disk (it may have none until then).
    const QString temporary = fileName();
    close();
    if (temporary.isEmpty()
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(temporary.isEmpty() ? EIO : errno));
        remove();
        setErrorString(reason);
        return false;
    }
    setAutoRemove(false);
    return true;
}

void SaveFile::Cancel()
{
    if (isOpen())
        close();
    if (!fileName().isEmpty())
        remove();
}

} // namespace SysPort
