#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace SysPort {

namespace {
const char kMark[] = ".qxk-saving-";
}

SaveFile::SaveFile(const QString& path)
    : QTemporaryFile(TemporaryTemplate(path))
    , m_target(path)
{
    setAutoRemove(true);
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
