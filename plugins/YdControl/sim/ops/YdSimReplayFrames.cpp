#include "YdSimReplayFrames.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "YdSimFrameRenderer.h"

QByteArray YdSimReplayFrames::Picture(qint64 frameNo, int width, int height, double brightness)
{
    const int steps = YdSimFrameRenderer::kPathFrames;
    // Frame numbers start at 1: the cycle is frames 1..steps, so a replay begins like a run.
    const int step = int(((frameNo < 1 ? 1 : frameNo) - 1) % steps);
    std::lock_guard<std::mutex> lock(m_mutex);
    Set& set = m_sets[std::make_pair(width, height)];
    if (int(set.jpegs.size()) != steps || set.brightness != brightness) {
        // The whole cycle at once, on a few threads: the run waits for it once, at its start.
        set.brightness = brightness;
        set.jpegs.assign(size_t(steps), QByteArray());
        const int threads = qBound(1, int(std::thread::hardware_concurrency()), 4);
        std::vector<std::future<void>> work;
        for (int t = 0; t < threads; ++t)
            work.push_back(std::async(std::launch::async, [&set, t, threads, steps, width, height, brightness] {
                for (int i = t; i < steps; i += threads)
                    set.jpegs[size_t(i)] = YdSimFrameRenderer::Encode(YdSimFrameRenderer::Render(i + 1, width, height, brightness));
            }));
        for (auto& w : work)
            w.get();
        ++m_made;
    }
    return set.jpegs.at(size_t(step));
}

int YdSimReplayFrames::SetsMade() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_made;
}
