#pragma once

#include <QString>

// Names of a tool's OK-range features on the camera. The run-page card writes them and the
// editing-page card reads them, so both must derive the same names from the tool type.
class ToolLimitFeatures
{
public:
    // The tool type as it appears in feature names: "imagecount" -> "ImageCount",
    // "coderecog" -> "CodeRecog", any other type with its first letter upper-cased.
    static QString Prefix(const QString& toolType);
    // Tools whose similarity has only a lower limit ("<prefix>SimilarityLimit"; the upper is 100).
    static bool IsSingleLimit(const QString& prefix);
};
