#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include "ParamValue.h"

namespace YdParseUIXml {

// One parameter of a generated page. Owned by the page that made it; its value by the node.
class YDIF_EXPORT ParamNode
{
public:
    enum Type {
        Int = 1, Float = 2, Bool = 3, Enum = 4, String = 5, Command = 6, Roi = 7, ImageRoi = 8,
        Histogram = 9, Link = 10, SubParam = 11, Gallery = 12, Template = 13, AreaFocus = 23
    };

    ParamNode() = default;
    virtual ~ParamNode();
    ParamNode(const ParamNode&) = delete;
    ParamNode& operator=(const ParamNode&) = delete;

    // Kind text of a description ("int", "roi", "sub_param", ...) -> node type; 0 when unknown.
    static int TypeOfKind(const QString& kind);

    int nodeType = 0;
    ParamValue* value = nullptr;     // owned
    QMap<QString, QString> attrs;    // "ui_hint_type", "label_en", "label_cn", ...
    QString kind;
    QString featureName;
    QString valueTypeName;
    int number = 1;
    QString key;
    int moduleId = -1;
};

}
