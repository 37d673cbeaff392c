/*
 * Returns the text unchanged when it fits. Otherwise it splits off a trailing number and elides
 * only the name before it, falling back to plain right elision when there is no trailing number.
 */
#include "ToolNameElide.h"

#include <QFontMetrics>
#include <QRegularExpression>

bool ToolNameElide::Fits(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.horizontalAdvance(text) <= width && metrics.elidedText(text, Qt::ElideRight, width) == text;
}

QString ToolNameElide::Text(const QFontMetrics& metrics, const QString& text, int width)
{
    if (Fits(metrics, text, width))
        return text;
    // Greedy name ending in a non-space, then spaces and digits: "Tool 3 12" splits into "Tool 3"
    // and " 12".
    static const QRegularExpression numbered(QStringLiteral("^(.*\\S)(\\s+\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(text);
    if (!match.hasMatch())
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString number = match.captured(2);
    const int room = width - metrics.horizontalAdvance(number);
    QString name = metrics.elidedText(match.captured(1), Qt::ElideRight, room);
    // no room for a letter of the name: its mark of elision alone
    if (name.isEmpty())
        name = QString(QChar(0x2026));
    return name + number;
}
