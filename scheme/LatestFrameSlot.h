#pragma once

#include "ResultFrame.h"

#include <mutex>

// Hands the newest decoded frame from the camera's callback thread to the GUI thread. At most one
// frame waits: a newer frame replaces a waiting one, so a screen slower than the camera shows
// the latest picture instead of falling behind with an ever longer queue.
class LatestFrameSlot
{
public:
    // True when the slot was empty, i.e. the caller has to wake the GUI thread; otherwise the
    // wake-up already on its way will pick this frame up.
    bool Put(const ResultFrame& frame);
    // False when nothing waits.
    bool Take(ResultFrame* out);
    void Clear();
    bool Full() const;
    int Replaced() const;

private:
    mutable std::mutex m_mutex;
    ResultFrame m_frame;
    bool m_full = false;
    int m_replaced = 0;
};
