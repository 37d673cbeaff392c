#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "ParamValue.h"

namespace YdParseUIXml {

// Template training of a matching tool: the command that trains and its outcome.
class YDIF_EXPORT TemplateTrainParamValue : public ParamValue
{
public:
    ~TemplateTrainParamValue() override;
    QString commandFeature;
    quint8 result = 0;
    QVariant message;
};

}
