#pragma once

// Compact JSON form of the parameter values, as they are stored in their string features on the
// camera, e.g. an ROI: {"e":{"4":[{"f":0,"n":0,"x":0.1,"y":0.1,"w":0.5,"h":0.4}]},"pts":[],"px":0,"py":0}.

#include <QtCore/QMap>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include "YdInterfacesExport.h"

namespace YdParseUIXml {

class ParamValue;
class ROIParamValue;

class YDIF_EXPORT ParamValueCodec
{
public:
    // Text of any value class; empty for null or an unknown class.
    static QString Encode(const ParamValue* value);
    // Fills the value from its text; false (value unchanged) when the text is not of its form.
    // An empty text stands for the empty value. ROI entries of bits outside a non-zero type mask
    // are dropped.
    static bool Decode(const QString& text, ParamValue* value);
    // Histogram bins from their feature's text ({"0":12,"1":30,...}); false when malformed.
    static bool DecodeBins(const QString& text, QMap<int, int>* bins);
    // Bounding rectangle of every valid entry, in image fractions; null when there is none.
    static QRectF Bounds(const ROIParamValue& value);
};

}
