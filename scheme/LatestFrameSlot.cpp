#include "LatestFrameSlot.h"

bool LatestFrameSlot::Put(const ResultFrame& frame)
{
    ResultFrame old;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The replaced frame's images are released after the lock, not under it.
    old = std::move(m_frame);
    m_frame = frame;
    const bool wasEmpty = !m_full;
    if (!wasEmpty && frame.again && !old.again) {
        // The full-size picture of the frame still waiting: its result is not taken yet.
        m_frame.again = false;
    } else if (!wasEmpty) {
        ++m_replaced;
    }
    m_full = true;
    return wasEmpty;
}

bool LatestFrameSlot::Take(ResultFrame* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_full)
        return false;
    *out = std::move(m_frame);
    m_frame = ResultFrame();
    m_full = false;
    return true;
}

void LatestFrameSlot::Clear()
{
    ResultFrame old;
    std::lock_guard<std::mutex> lock(m_mutex);
    old = std::move(m_frame);
    m_frame = ResultFrame();
    m_full = false;
}

bool LatestFrameSlot::Full() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_full;
}

int LatestFrameSlot::Replaced() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replaced;
}
