/*
 * Turns a tool type into the stem of its camera feature names and tells which stems have only a
 * lower similarity limit.
 */
#include "ToolLimitFeatures.h"

#include <QSet>

QString ToolLimitFeatures::Prefix(const QString& toolType)
{
    if (toolType == QLatin1String("imagecount"))
        return QStringLiteral("ImageCount");
    if (toolType == QLatin1String("coderecog"))
        return QStringLiteral("CodeRecog");
    if (toolType.isEmpty())
        return toolType;
    // Any other type keeps its spelling with only the first letter upper-cased, e.g. "measure"
    // gives "Measure".
    return toolType.left(1).toUpper() + toolType.mid(1);
}

bool ToolLimitFeatures::IsSingleLimit(const QString& prefix)
{
    // The lookup is case-sensitive against what Prefix returns, so each entry must match that
    // spelling exactly.
    static const QSet<QString> kSingle{QStringLiteral("Dlocr"),      QStringLiteral("Colormatch"),
                                       QStringLiteral("CodeRecog"),  QStringLiteral("Colorrecognition"),
                                       QStringLiteral("Dlocrdetect"), QStringLiteral("Dlodt"),
                                       QStringLiteral("Dlclassify"), QStringLiteral("Idemodule"),
                                       QStringLiteral("Olclassify"), QStringLiteral("Olodt")};
    return kSingle.contains(prefix);
}
