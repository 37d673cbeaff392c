#pragma once

// What the device-control plug-in can say of its local image saving beyond the progress: a second
// interface of its root object, found with qobject_cast. A plug-in without it saves as ever; the
// client then says that the pictures not saved are not known.

#include <QtCore/QtGlobal>
#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"

class YDIF_EXPORT YdSaveImageReportInterface
{
public:
    virtual ~YdSaveImageReportInterface();
    // Pictures of that camera's saving that could not be written (beside the written ones:
    // written + failed reaches queued once all are done); false for a camera that never saved.
    virtual bool GetSaveImageFailures(int deviceIndex, qint64* failed) = 0;
};
#define YdSaveImageReportInterface_iid "org.torvane.otzrn.YdSaveImageReportInterface"
Q_DECLARE_INTERFACE(YdSaveImageReportInterface, YdSaveImageReportInterface_iid)
