#include "FrameDecodeStage.h"

#include "JpegCodec.h"
#include "MaskOverlayCache.h"

#include <pthread.h>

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

void FrameDecodeStage::Submit(int cameraIndex, const FrameInfo* frame, const SOLUTION_RESULT* solution,
                              const void* maskData)
{
    Job job;
    job.frame.result = QVariant::fromValue(solution != nullptr ? *solution : SOLUTION_RESULT());
    const bool hasData = frame != nullptr && frame->pData != nullptr && frame->nDataLen > 0;
    if (hasData) {
        job.data = QByteArray(reinterpret_cast<const char*>(frame->pData), frame->nDataLen);
        job.jpeg = frame->nPixelType == PIXEL_TYPE_JPEG;
        // The mask record lives only during the call.
        if (maskData != nullptr)
            MaskOverlayCache::Instance()->BuildMask(cameraIndex, maskData, &job.frame.mask);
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
    if (m_busy >= m_workerCount && !m_queue.empty()) {
        // Every worker is busy and a picture already waits: the newer one takes its place.
        std::swap(m_queue.back(), job);
        lock.unlock();
        std::lock_guard<std::mutex> deliver(m_deliverMutex);
        ++m_stale;
        return;  // the replaced bytes go with `job`, outside the lock
    }
    ++m_busy;
    m_queue.push_back(std::move(job));
    if (int(m_threads.size()) < m_workerCount)
        m_threads.emplace_back([this] { Work(); });
    lock.unlock();
    m_wake.notify_one();
}

void FrameDecodeStage::Work()
{
    pthread_setname_np(pthread_self(), "frame-decode");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;  // stopping
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        QImage image;
        if (job.jpeg)
            JpegCodec::Decode(reinterpret_cast<const uchar*>(job.data.constData()), job.data.size(), &image);
        else
            image.loadFromData(job.data);
        job.frame.image = image;
        if (image.isNull()) {
            job.frame.mask = QImage();
            if (m_undecodable)
                m_undecodable(job.data, job.frame);
        }
        job.data.clear();
        Deliver(job);
        lock.lock();
        --m_busy;
        m_idle.notify_all();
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
    m_ready(job.frame);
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
    m_idle.notify_all();
}

void FrameDecodeStage::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_busy == 0; });
}

int FrameDecodeStage::Stale() const
{
    std::lock_guard<std::mutex> lock(m_deliverMutex);
    return m_stale;
}
