#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "ParamValue.h"

namespace YdParseUIXml {

// Image gallery of a learning tool: the images registered, the enumeration and command features
// that add one, and the class the next image belongs to.
class YDIF_EXPORT RegImgGallMangParamValue : public ParamValue
{
public:
    ~RegImgGallMangParamValue() override;
    // Names picked from the camera's saved or test images, for the next add to take in.
    QStringList imageNames;
    // What the gallery holds, as the camera lists it: each image with its class or image type.
    QStringList galleryNames, galleryTags;
    QString enumFeature;
    int enumValue = 0;
    QString commandFeature, className, lastClassName;
    quint8 result = 0;
    QVariant message;
};

}
