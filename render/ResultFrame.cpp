#include "ResultFrame.h"

#include "FrameWorkers.h"
#include "JpegCodec.h"
#include "MaskOverlayCache.h"

#include <functional>
#include <vector>

bool ResultFrame::FromCallback(int cameraIndex, const FrameInfo* frame, const SOLUTION_RESULT* solution,
                               const void* maskData)
{
    result = QVariant::fromValue(solution != nullptr ? *solution : SOLUTION_RESULT());
    image = QImage();
    mask = QImage();
    if (frame == nullptr || frame->pData == nullptr || frame->nDataLen <= 0)
        return false;
    // The masks are full-size pictures of their own: they are read while the frame decodes. The
    // mask record lives only during the callback, so the build is awaited on every path.
    MaskOverlayCache* cache = maskData != nullptr ? MaskOverlayCache::Instance() : nullptr;
    std::vector<std::function<void()>> jobs;
    jobs.emplace_back([this, frame] {
        if (frame->nPixelType == PIXEL_TYPE_JPEG)
            JpegCodec::Decode(frame->pData, frame->nDataLen, &image);
        else
            image.loadFromData(frame->pData, frame->nDataLen);
    });
    if (cache != nullptr)
        jobs.emplace_back([this, cache, cameraIndex, maskData] { cache->BuildMask(cameraIndex, maskData, &mask); });
    FrameWorkers::Instance().RunAll(jobs);
    if (image.isNull()) {
        mask = QImage();
        return false;
    }
    return true;
}
