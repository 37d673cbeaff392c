#include "FailureText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString FailureText::Reason(const QString& reason)
{
    QString text = reason.trimmed();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
        text.chop(1);
    if (text.isEmpty())
        return QCoreApplication::translate("FailureText", "Unknown error");
    return text;
}

QString FailureText::Sentence(const QString& reason)
{
    return QCoreApplication::translate("FailureText", "%1.").arg(Reason(reason));
}

QString FailureText::Joined(const QString& text, const QString& reason)
{
    if (reason.trimmed().isEmpty())
        return text;
    QString first = text.trimmed();
    static const QString kEnds = QStringLiteral(".!?\u3002\uFF01\uFF1F");
    if (first.isEmpty() || !kEnds.contains(first.at(first.size() - 1)))
        first = QCoreApplication::translate("FailureText", "%1.").arg(first);
    return QCoreApplication::translate("FailureText", "%1 %2", "a sentence, then the reason").arg(first, Sentence(reason));
}

QString FailureText::Names(const QStringList& names, int shown)
{
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    const int more = names.size() - shown;
    return QCoreApplication::translate("FailureText", "%1 and %n more", "", more)
        .arg(names.mid(0, shown).join(QStringLiteral(", ")));
}

QString FailureText::NotRegularFile(const QString& path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0 || S_ISREG(target.st_mode) || S_ISDIR(target.st_mode))
        return QString();
    const QFileInfo info(path);
    if (info.isSymLink())
        return QCoreApplication::translate("FailureText", "Not a regular file but a link to %1").arg(info.symLinkTarget());
    if (S_ISFIFO(target.st_mode))
        return QCoreApplication::translate("FailureText", "Not a regular file but a named pipe");
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        return QCoreApplication::translate("FailureText", "Not a regular file but a device");
    if (S_ISSOCK(target.st_mode))
        return QCoreApplication::translate("FailureText", "Not a regular file but a socket");
    return QCoreApplication::translate("FailureText", "Not a regular file");
}
