#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVector>

#include "YdControlTypes.h"
#include "YdResultTypes.h"
#include "YdSimExport.h"

// One delivered frame with everything the result callback points into. The dispatcher keeps it
// alive until the callback returned. Whoever builds it sets info.pData / mask pointers into the
// byte arrays of the same payload (see Finalize).
struct YDSIM_EXPORT YdSimFramePayload
{
    FrameInfo info;
    SOLUTION_RESULT result;
    QByteArray data;                 // complete JPEG
    QVector<QByteArray> masks;       // mask JPEGs, one per mask entry after the selector
    QVector<int> maskModuleIds;
    qint32 selectorValue = 1;
    QByteArray maskRecord;           // header + entries, built by Finalize

    // Points info.pData at data and builds the mask record over masks (selector first when
    // there is at least one mask; count 0 otherwise).
    void Finalize();
};
