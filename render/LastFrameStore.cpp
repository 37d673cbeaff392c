/*
 * Keeps, for each camera index, a private copy of the last JPEG frame delivered to the result
 * callback, with its result and mask record, behind a shared pointer. Keep and Forget swap entries
 * in a hash under m_mutex; Latest copies the pointer under the lock and checks it outside, so a
 * reader keeps its frame even after it has been replaced. KeepOnly is the plain callback that
 * KeeperFor's keeper objects feed into Keep.
 */
#include "LastFrameStore.h"

#include "FrameDecodeStage.h"
#include "JpegCodec.h"

#include <utility>

LastFrameStore& LastFrameStore::Instance()
{
    static LastFrameStore store;
    return store;
}

void LastFrameStore::Keep(int cameraIndex, IYdDeviceControl* device, const FrameInfo* frame,
                          const SOLUTION_RESULT* result, const void* maskData)
{
    // Frames that are not JPEG, or that carry no data, are ignored and leave the frame kept before
    // in place.
    if (device == nullptr || frame == nullptr || result == nullptr || frame->nPixelType != PIXEL_TYPE_JPEG
        || frame->pData == nullptr || frame->nDataLen <= 0)
        return;
    auto kept = std::make_shared<Frame>();
    kept->m_device = device;
    kept->m_data = QByteArray(reinterpret_cast<const char*>(frame->pData), frame->nDataLen);
    kept->info = *frame;
    // pData is made to point into the frame's own copy, so the kept FrameInfo stays valid after
    // the callback's buffer is gone.
    kept->info.pData = reinterpret_cast<const unsigned char*>(kept->m_data.constData());
    kept->size = JpegCodec::Size(kept->info.pData, kept->m_data.size());
    kept->result = *result;
    if (maskData != nullptr)
        FrameDecodeStage::CopyMaskRecord(maskData, &kept->m_maskRecord, &kept->m_maskData);
    // Declared before the lock guard, so it is destroyed after the guard releases the mutex, and
    // freeing the old frame never happens under the lock.
    std::shared_ptr<const Frame> replaced;
    std::lock_guard<std::mutex> lock(m_mutex);
    // the one replaced is freed outside the lock
    replaced = std::exchange(m_frames[cameraIndex], std::move(kept));
}

void LastFrameStore::KeepOnly(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData, void* user)
{
    // user is the Keeper that KeeperFor returned; a null user drops the frame.
    if (const auto* keeper = static_cast<const Keeper*>(user))
        Instance().Keep(keeper->cameraIndex, keeper->device, frame, result, maskData);
}

void* LastFrameStore::KeeperFor(int cameraIndex, IYdDeviceControl* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Keeper& keeper : m_keepers)
        if (keeper.cameraIndex == cameraIndex && keeper.device == device)
            return &keeper;
    // deque::push_back leaves the addresses of the existing keepers unchanged, so pointers already
    // handed to cameras stay valid.
    m_keepers.push_back(Keeper{cameraIndex, device});
    return &m_keepers.back();
}

void LastFrameStore::Forget(int cameraIndex)
{
    std::shared_ptr<const Frame> forgotten;
    std::lock_guard<std::mutex> lock(m_mutex);
    // freed outside the lock
    forgotten = m_frames.take(cameraIndex);
}

std::shared_ptr<const LastFrameStore::Frame> LastFrameStore::Latest(int cameraIndex, IYdDeviceControl* device,
                                                                    const DEVICE_RUNTIME_INFO& info,
                                                                    const QSize& cameraSize) const
{
    std::shared_ptr<const Frame> kept;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        kept = m_frames.value(cameraIndex);
    }
    // A frame is current only if it came from the same control object and its frame number and
    // OK/NG counters match the run-time record just read.
    if (kept == nullptr || kept->m_device != device || kept->info.nFrameNo != info.nLastFrameNo
        || qint64(kept->result.nTotalNum) != info.nTotalNum || qint64(kept->result.nNGNum) != info.nNGNum)
        return nullptr;
    // Counters and frame numbers alone would not tell a frame of another scheme of the camera.
    const QString scheme = QString::fromUtf8(info.szSchemeName, int(qstrnlen(info.szSchemeName, sizeof(info.szSchemeName))));
    if (kept->result.strSchemeName != scheme)
        return nullptr;
    // An unknown camera size rejects every frame; otherwise the picture must be of that size or a
    // reduced transfer of it.
    if (cameraSize.isEmpty() || (kept->size != cameraSize && !FrameDecodeStage::IsReduced(kept->size, cameraSize)))
        return nullptr;
    return kept;
}
