#include "ResultFrame.h"

#include "JpegCodec.h"
#include "MaskOverlayCache.h"

bool ResultFrame::FromCallback(int cameraIndex, const FrameInfo* frame, const SOLUTION_RESULT* solution,
                               const void* maskData)
{
    result = QVariant::fromValue(solution != nullptr ? *solution : SOLUTION_RESULT());
    image = QImage();
    mask = QImage();
    if (frame == nullptr || frame->pData == nullptr || frame->nDataLen <= 0)
        return false;
    if (frame->nPixelType == PIXEL_TYPE_JPEG)
        JpegCodec::Decode(frame->pData, frame->nDataLen, &image);
    else
        image.loadFromData(frame->pData, frame->nDataLen);
    if (image.isNull())
        return false;
    if (MaskOverlayCache* cache = MaskOverlayCache::Instance())
        cache->BuildMask(cameraIndex, maskData, &mask);
    return true;
}
