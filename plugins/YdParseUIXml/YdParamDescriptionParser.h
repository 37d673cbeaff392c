#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace YdParseUIXml {
class ParamNode;
}

// Turns a module's parameter description (the camera's JSON) into parameter nodes, one per
// visible parameter, in description order. Pure: no camera, no widgets.
class YdParamDescriptionParser
{
public:
    struct Group
    {
        QString name;
        QList<YdParseUIXml::ParamNode*> nodes;
    };

    // Groups in order of first appearance; the caller owns the nodes. False with a reason when
    // the description is not of the expected form (nothing allocated then).
    static bool Parse(const QJsonObject& description, QList<Group>* out, QString* error);
    // Node of one parameter object; null when its kind is unknown.
    static YdParseUIXml::ParamNode* MakeNode(const QJsonObject& param, int moduleId);
};
