/*
 * Frees a node's owned value and maps description kind text to node types.
 */
#include "ParamNode.h"

namespace YdParseUIXml {

ParamNode::~ParamNode() { delete value; }

int ParamNode::TypeOfKind(const QString& kind)
{
    static const QMap<QString, int> kinds{
        {"int", Int}, {"float", Float}, {"bool", Bool}, {"enum", Enum}, {"string", String}, {"command", Command},
        {"roi", Roi}, {"imageroi", ImageRoi}, {"histogram", Histogram}, {"link", Link}, {"sub_param", SubParam},
        {"gallery", Gallery}, {"template", Template}, {"focus", AreaFocus}};
    // Matching is case-sensitive: "int" gives 1, while "Int" or an unlisted kind gives 0.
    return kinds.value(kind, 0);
}

}
