#pragma once

#include <QtCore/QByteArray>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "YdSimExport.h"

// The pictures of a camera in replay mode (benchmarks): one cycle of the scene's path, drawn and
// compressed once per size and brightness, then handed out again and again, so a frame costs the
// camera next to nothing while the client gets the same scenes as in a normal run. Any thread.
class YDSIM_EXPORT YdSimReplayFrames
{
public:
    // The picture of frame n: the one of the cycle with the same objects (n modulo the path).
    QByteArray Picture(qint64 frameNo, int width, int height, double brightness);
    // Sets made so far (tests: a set is compressed once, not per frame).
    int SetsMade() const;

private:
    struct Set
    {
        double brightness = 1;
        std::vector<QByteArray> jpegs;   // by path step
    };
    mutable std::mutex m_mutex;
    std::map<std::pair<int, int>, Set> m_sets;   // by size
    int m_made = 0;
};
