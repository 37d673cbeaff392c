#pragma once

// The first JPEG frames a simulated camera delivers, taken by a result callback of the benchmark's
// own: the same frames the client decodes, for the raw decode rate beside it.

#include <QByteArray>
#include <QList>

#include <mutex>

#include "YdControlTypes.h"

struct FrameCollector
{
    static constexpr int kFrames = 16;

    std::mutex mutex;
    QList<QByteArray> jpegs;

    static void OnResult(const FrameInfo* f, const SOLUTION_RESULT*, const void*, void* user)
    {
        auto* c = static_cast<FrameCollector*>(user);
        std::lock_guard<std::mutex> lock(c->mutex);
        // a frame whose picture the camera skipped (this callback was still busy) brings none
        if (f != nullptr && f->pData != nullptr && f->nDataLen > 0 && c->jpegs.size() < kFrames)
            c->jpegs << QByteArray(reinterpret_cast<const char*>(f->pData), f->nDataLen);
    }
};
