#pragma once

#include "YdControlTypes.h"
#include "YdResultTypes.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

class IYdDeviceControl;

// The last frame with a picture that reached a window of the client, per camera, kept as the
// camera's result callback delivered it (compressed, with its result and masks). A camera's
// frames go to one window at a time (the run page or a monitor cell take its result slot from
// each other): the window that takes the camera back shows the camera's last frame from here,
// so nobody decodes frames for a hidden window.
class LastFrameStore
{
public:
    // A kept frame; its pointers point into its own copies.
    class Frame
    {
    public:
        FrameInfo info;
        SOLUTION_RESULT result;
        // The mask record as the callback had it, null when there was none.
        const void* Masks() const { return m_maskRecord.isEmpty() ? nullptr : m_maskRecord.constData(); }

    private:
        friend class LastFrameStore;
        IYdDeviceControl* m_device = nullptr;
        QByteArray m_data;
        QByteArray m_maskRecord;
        std::vector<QByteArray> m_maskData;
    };

    static LastFrameStore& Instance();

    // On the callback thread, with the callback's arguments: a JPEG frame of `device` (the
    // control object of camera `cameraIndex`) is kept, replacing the one before.
    void Keep(int cameraIndex, IYdDeviceControl* device, const FrameInfo* frame, const SOLUTION_RESULT* result,
              const void* maskData);
    // The kept frame of the camera when it is the one the camera inspected last, by the run-time
    // record just read from `device`; null otherwise (none kept, a later frame came to no window,
    // the counters were reset or another object or scheme took the camera meanwhile).
    std::shared_ptr<const Frame> Latest(int cameraIndex, IYdDeviceControl* device,
                                        const DEVICE_RUNTIME_INFO& info) const;

private:
    mutable std::mutex m_mutex;
    QHash<int, std::shared_ptr<const Frame>> m_frames;
};
