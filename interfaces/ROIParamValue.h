#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointF>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "ParamValue.h"
#include "ROITypeData.h"

namespace YdParseUIXml {

// Value of an ROI parameter: its shapes per type bit and the drawing rules of the parameter.
class YDIF_EXPORT ROIParamValue : public ParamValue
{
public:
    ROIParamValue() = default;
    ~ROIParamValue() override;
    ROIParamValue(const ROIParamValue&) = delete;
    ROIParamValue& operator=(const ROIParamValue&) = delete;

    // Deletes every entry.
    void clearEntries();
    // Takes ownership; false (and the entry deleted) when its bit is not in the type mask.
    bool appendEntry(ROITypeData* entry);
    int entryCount() const;

    quint8 regionFlag = 0, numbered = 0, singlePoint = 0, paired = 0;
    int roiTypeMask = 0, drawType = 0, pickPoint = 0;
    float pointX = 0, pointY = 0;
    int maxSearchCount = 0, maxShapeCount = 1, styleValue = 0;
    QMap<int, QList<ROITypeData*>> entries;   // owned
    QVector<QPointF> points;                  // pixels
    ROIParamValue* partner = nullptr;         // not owned
    QStringList dragLockList;
};

}
