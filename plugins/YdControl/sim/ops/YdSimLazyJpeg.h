#pragma once

#include <QtCore/QByteArray>
#include <functional>
#include <memory>
#include <mutex>

#include "YdSimExport.h"

// The JPEG of a frame, compressed the first time someone needs it. A camera that only hands out
// reduced frames (a monitor of many cameras) then never spends time on the full-size picture,
// while whoever asks for it later (current image as base image, local saving) still gets it.
// Any thread.
class YDSIM_EXPORT YdSimLazyJpeg
{
public:
    explicit YdSimLazyJpeg(std::function<QByteArray()> produce);
    explicit YdSimLazyJpeg(const QByteArray& bytes);

    static std::shared_ptr<YdSimLazyJpeg> Of(const QByteArray& bytes) { return std::make_shared<YdSimLazyJpeg>(bytes); }

    QByteArray Bytes();
    // Hands in the bytes made elsewhere (ahead of time); no effect once made.
    void Supply(const QByteArray& bytes);

private:
    std::mutex m_mutex;
    std::function<QByteArray()> m_produce;
    QByteArray m_bytes;
    bool m_made = false;
};
