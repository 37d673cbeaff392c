#include "FailureText.h"

#include <QCoreApplication>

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

QString FailureText::Names(const QStringList& names, int shown)
{
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    const int more = names.size() - shown;
    return QCoreApplication::translate("FailureText", "%1 and %n more", "", more)
        .arg(names.mid(0, shown).join(QStringLiteral(", ")));
}
