#include "FrameDecodeStage.h"

#include "JpegCodec.h"
#include "FrameWorkers.h"
#include "FrameBufferPool.h"
#include "MaskOverlayCache.h"
#include "PLXDrawnPicture.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>

#include <pthread.h>

namespace {

qint64 SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

FrameDecodeStage::FrameDecodeStage(Ready ready, Undecodable undecodable, int workers)
    : m_ready(std::move(ready)), m_undecodable(std::move(undecodable)), m_workerCount(qMax(1, workers))
{
}

FrameDecodeStage::~FrameDecodeStage()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        {
            // the owner is going away: what is still decoding is not delivered
            std::lock_guard<std::mutex> deliver(m_deliverMutex);
            m_dropBelow = m_nextSeq;
        }
        m_stop = true;
        m_busy -= int(m_queue.size());
        m_queue.clear();
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    m_idle.notify_all();
    for (std::thread& t : threads)
        t.join();
}

void FrameDecodeStage::CopyMaskRecord(const void* items, QByteArray* record, std::vector<QByteArray>* data)
{
    const auto* header = static_cast<const YdMaskHeader*>(items);
    const quint32 count = header->nCount;
    *record = QByteArray(reinterpret_cast<const char*>(header),
                         int(sizeof(YdMaskHeader) + sizeof(YdMaskEntry) * size_t(count)));
    auto* entries = reinterpret_cast<YdMaskEntry*>(record->data() + sizeof(YdMaskHeader));
    data->reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        YdMaskEntry& e = entries[i];
        if (e.pData == nullptr || e.nLength == 0 || e.nLength > quint64(INT_MAX)) {
            e.pData = nullptr;
            continue;
        }
        data->emplace_back(static_cast<const char*>(e.pData), int(e.nLength));
        e.pData = data->back().constData();
    }
}

bool FrameDecodeStage::IsReduced(const QSize& picture, const QSize& cameraSize)
{
    if (picture.isEmpty() || cameraSize.isEmpty())
        return false;
    const auto fits = [](int part, int whole, int k) { return part == whole / k || part == (whole + k - 1) / k; };
    for (int k : {2, 4, 8})
        if (fits(picture.width(), cameraSize.width(), k) && fits(picture.height(), cameraSize.height(), k))
            return true;
    return false;
}

QSize FrameDecodeStage::StandsFor(const Job& job, const QSize& picture)
{
    return IsReduced(picture, job.cameraSize) ? job.cameraSize : picture;
}

void FrameDecodeStage::Submit(int cameraIndex, const FrameInfo* frame, const SOLUTION_RESULT* solution,
                              const void* maskData, const QSize& cameraSize, quint64 source)
{
    Job job;
    job.cameraIndex = cameraIndex;
    job.cameraSize = cameraSize;
    job.frame.source = source;
    job.frame.result = QVariant::fromValue(solution != nullptr ? *solution : SOLUTION_RESULT());
    const bool hasData = frame != nullptr && frame->pData != nullptr && frame->nDataLen > 0;
    if (hasData) {
        job.data = QByteArray(reinterpret_cast<const char*>(frame->pData), frame->nDataLen);
        job.jpeg = frame->nPixelType == PIXEL_TYPE_JPEG;
        // The mask record lives only during the call; the overlay is drawn beside the decode.
        if (maskData != nullptr)
            CopyMaskRecord(maskData, &job.maskRecord, &job.maskData);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    job.seq = m_nextSeq++;
    if (!hasData) {
        // Nothing to decode: delivered at once, which makes the frames still decoding stale.
        lock.unlock();
        Deliver(job);
        return;
    }
    // A picture already waits for a worker (every one busy, or paced and none may start yet):
    // the newer one takes its place.
    if (!m_queue.empty() && (m_paced || m_busy >= m_workerCount)) {
        std::swap(m_queue.back(), job);
        lock.unlock();
        if (m_paced)
            m_wake.notify_one();   // a slow screen's wait may be over
        // Not under the delivery lock: a delivery may be held by the screen, and the camera's
        // callback must not wait for it.
        ++m_stale;
        return;  // the replaced bytes go with `job`, outside the lock
    }
    Enqueue(std::move(job), lock);
}

void FrameDecodeStage::Enqueue(Job&& job, std::unique_lock<std::mutex>& lock)
{
    ++m_busy;
    m_queue.push_back(std::move(job));
    if (int(m_threads.size()) < m_workerCount)
        m_threads.emplace_back([this] { Work(); });
    lock.unlock();
    m_wake.notify_one();
}

bool FrameDecodeStage::CanStart() const
{
    if (!m_paced || m_draining > 0)
        return true;
    if (m_decoding < m_workerCount && m_decoding + m_unshown.load() <= m_workerCount)
        return true;
    // The screen is slow: the frame it takes next has waited longer than two decodes.
    return m_decoding == 0
           && SteadyNs() - m_deliveredAtNs.load() > std::max(2 * m_decodeNs.load(), m_slowScreenNs.load());
}

void FrameDecodeStage::Work()
{
    pthread_setname_np(pthread_self(), "frame-decode");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || (!m_queue.empty() && CanStart()); });
        if (m_stop)
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_decoding;
        lock.unlock();
        const double zoom = m_zoom.load();
        const qint64 started = SteadyNs();
        QImage image;
        if (MakeDrawn(job, zoom)) {
            image = job.frame.image;
        } else {
            // The frame decodes while its masks are drawn (on the frame workers, where there
            // are cores for them).
            std::vector<std::function<void()>> jobs;
            jobs.emplace_back([&job, &image] {
                if (job.jpeg)
                    JpegCodec::Decode(reinterpret_cast<const uchar*>(job.data.constData()), job.data.size(), &image);
                else
                    image.loadFromData(job.data);
            });
            if (!job.maskRecord.isEmpty())
                jobs.emplace_back([&job] {
                    MaskOverlayCache::Instance()->BuildMask(job.cameraIndex, job.maskRecord.constData(), &job.frame.mask);
                });
            FrameWorkers::Instance().RunAll(jobs);
            // A reduced transfer's picture is shown at the camera's size, as its results are.
            const QSize full = job.jpeg ? StandsFor(job, image.size()) : image.size();
            if (!image.isNull() && full != image.size())
                PLXDrawnPicture::Mark(&image, full, false);
        }
        job.frame.image = image;
        ++m_decoded;
        m_decodeNs = SteadyNs() - started;
        if (image.isNull()) {
            job.frame.mask = QImage();
            if (m_undecodable)
                m_undecodable(job.data, job.frame);
        }
        Deliver(job);
        job.data.clear();
        job.maskRecord.clear();
        job.maskData.clear();
        lock.lock();
        --m_decoding;
        --m_busy;
        if (m_reselect && m_busy == 0) {
            m_reselect = false;
            Job again;
            if (TakeShown(&again)) {
                ++m_busy;
                m_queue.push_back(std::move(again));
                m_wake.notify_one();
            }
        }
        m_idle.notify_all();
        if (m_paced)
            m_wake.notify_all();
    }
}

void FrameDecodeStage::Deliver(Job& job)
{
    std::lock_guard<std::mutex> lock(m_deliverMutex);
    if (job.seq < m_dropBelow)
        return;
    if (job.seq < m_delivered) {
        ++m_stale;
        return;
    }
    m_delivered = job.seq;
    ++m_unshown;
    m_deliveredAtNs = SteadyNs();
    m_ready(job.frame);
    m_hasShown = !job.frame.image.isNull();
    if (m_hasShown) {
        m_shown = job;
        m_shown.frame.image = QImage();
        m_shown.frame.mask = QImage();
    } else {
        m_shown = Job();
    }
    // A picture made for a zoom: its bytes are kept to decode it at full size when needed.
    m_lastKept = job.madeAt > 0 && !job.frame.image.isNull();
    if (m_lastKept) {
        m_last.seq = job.seq;
        m_last.cameraIndex = job.cameraIndex;
        m_last.data = job.data;
        m_last.jpeg = job.jpeg;
        m_last.maskRecord = job.maskRecord;
        m_last.maskData = job.maskData;
        m_last.madeAt = job.madeAt;
        m_last.cameraSize = job.cameraSize;
        m_last.frame.result = job.frame.result;
        m_last.frame.source = job.frame.source;
    } else {
        m_last = Job();
    }
}

bool FrameDecodeStage::MakeDrawn(Job& job, double zoom)
{
    job.madeAt = 0;
    if (!job.jpeg || job.fullSize || !(zoom > 0) || zoom >= 1)
        return false;
    const uchar* data = reinterpret_cast<const uchar*>(job.data.constData());
    const QSize own = JpegCodec::Size(data, job.data.size());
    const QSize full = StandsFor(job, own);
    const QSize drawn = PLXDrawnPicture::Size(full, zoom);
    if (!drawn.isValid() || drawn.width() >= own.width() || drawn.height() >= own.height())
        return false;
    std::vector<MaskOverlayCache::Mask> masks;
    if (!job.maskRecord.isEmpty())
        MaskOverlayCache::Instance()->SelectMasks(job.cameraIndex, job.maskRecord.constData(), &masks);
    // Decoded straight to the drawn size; the masks decode beside the picture, shrunk by the
    // decoder where they still cover it.
    QImage decoded = FrameBufferPool::Instance().Image(drawn.width(), drawn.height(), QImage::Format_RGB32);
    std::vector<std::function<void()>> jobs;
    jobs.emplace_back([&] {
        if (!JpegCodec::DecodeSampled(data, job.data.size(), &decoded))
            decoded = QImage();
    });
    for (MaskOverlayCache::Mask& m : masks)
        jobs.emplace_back([&m, drawn] { MaskOverlayCache::DecodeMask(&m, drawn); });
    FrameWorkers::Instance().RunAll(jobs);
    if (decoded.isNull()) {
        job.frame.image = QImage();
        return true;   // undecodable: reported as such by the caller
    }
    const bool blended = MaskOverlayCache::BlendInto(masks, &decoded);
    PLXDrawnPicture::Mark(&decoded, full, blended);
    job.frame.image = decoded;
    job.frame.mask = QImage();
    job.madeAt = zoom;
    return true;
}

void FrameDecodeStage::SetDrawnScale(double zoom)
{
    m_zoom = zoom;
    bool past = false;
    {
        std::lock_guard<std::mutex> lock(m_deliverMutex);
        past = m_lastKept && (zoom >= 1 || zoom > m_last.madeAt * 1.0001 || !(zoom > 0));
    }
    if (past)
        RefineLast();
}

void FrameDecodeStage::RefineLast()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    // A frame on its way replaces the picture anyway.
    if (m_busy > 0)
        return;
    Job job;
    {
        std::lock_guard<std::mutex> deliver(m_deliverMutex);
        if (!m_lastKept || m_last.seq < m_dropBelow || m_last.seq < m_delivered)
            return;
        job = m_last;
        m_lastKept = false;
        m_last = Job();
    }
    // The copies of the mask record point into the kept mask bytes, which the copy shares.
    job.fullSize = true;
    job.madeAt = 0;
    job.frame.again = true;
    Enqueue(std::move(job), lock);
}

bool FrameDecodeStage::TakeShown(Job* job)
{
    std::lock_guard<std::mutex> deliver(m_deliverMutex);
    if (!m_hasShown || m_shown.seq < m_dropBelow || m_shown.seq < m_delivered)
        return false;
    *job = m_shown;
    // a newer delivery of the same frame replaces the picture made for a zoom as well
    m_lastKept = false;
    m_last = Job();
    job->fullSize = false;
    job->madeAt = 0;
    job->frame.again = true;
    return true;
}

void FrameDecodeStage::Reselect()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    // A frame being decoded may have chosen its masks before the change: the last one is drawn
    // again once the frames on their way are through.
    if (m_busy > 0) {
        m_reselect = true;
        return;
    }
    Job job;
    if (TakeShown(&job))
        Enqueue(std::move(job), lock);
}

void FrameDecodeStage::Drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    {
        std::lock_guard<std::mutex> deliver(m_deliverMutex);
        m_dropBelow = m_nextSeq;
    }
    // Queued ones need not be decoded at all.
    m_busy -= int(m_queue.size());
    m_queue.clear();
    m_unshown = 0;
    m_idle.notify_all();
}

void FrameDecodeStage::SetPaced(bool paced)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paced = paced;
}

int FrameDecodeStage::WorkersForCores()
{
    return FrameWorkers::HeldCores() > 2 ? 2 : 1;
}

void FrameDecodeStage::SetSlowScreenAfter(int ms)
{
    m_slowScreenNs = qint64(qMax(0, ms)) * 1000000;
}

void FrameDecodeStage::Taken(int pending)
{
    m_unshown = qMax(0, pending);
    // under the lock: a worker between its look at the flag and its wait still hears this
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake.notify_all();
}

void FrameDecodeStage::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // a waiting picture is decoded now, whether the screen took the last one or not
    ++m_draining;
    m_wake.notify_all();
    m_idle.wait(lock, [this] { return m_busy == 0; });
    --m_draining;
}

int FrameDecodeStage::Stale() const
{
    return m_stale.load();
}

int FrameDecodeStage::Decoded() const
{
    return m_decoded.load();
}
