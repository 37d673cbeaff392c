/*
 * Points a frame's info at its own JPEG bytes and lays out the mask record as a header followed by
 * entries. Every pointer set here refers to members of this payload, so a copy made afterwards
 * still points into the original.
 */
#include "YdSimFramePayload.h"

#include <cstring>

void YdSimFramePayload::Finalize()
{
    info.pData = reinterpret_cast<const unsigned char*>(data.constData());
    info.nDataLen = data.size();
    info.nPixelType = PIXEL_TYPE_JPEG;
    // With masks there is one selector entry plus one per mask: 2 masks give n = 3, none gives a
    // bare header with count 0.
    const int n = masks.isEmpty() ? 0 : masks.size() + 1;
    maskRecord = QByteArray(int(sizeof(YdMaskHeader) + sizeof(YdMaskEntry) * size_t(n)), '\0');
    auto* header = reinterpret_cast<YdMaskHeader*>(maskRecord.data());
    header->nCount = quint32(n);
    auto* entries = reinterpret_cast<YdMaskEntry*>(maskRecord.data() + sizeof(YdMaskHeader));
    if (n == 0)
        return;
    entries[0].pData = &selectorValue;
    entries[0].nKind = 3;
    entries[0].nLength = 4;
    entries[0].nModuleId = 0;
    for (int i = 0; i < masks.size(); ++i) {
        entries[i + 1].pData = masks.at(i).constData();
        entries[i + 1].nKind = 1;
        entries[i + 1].nLength = quint32(masks.at(i).size());
        // A mask without a matching module id gets 0.
        entries[i + 1].nModuleId = i < maskModuleIds.size() ? maskModuleIds.at(i) : 0;
    }
}
