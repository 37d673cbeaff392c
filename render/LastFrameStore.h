#pragma once

#include "YdControlTypes.h"
#include "YdResultTypes.h"

#include <QByteArray>
#include <QHash>
#include <QSize>

#include <deque>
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
        // The picture's own size: the camera's, or a reduced transfer's (a monitor of several
        // cameras), whose results still are in the camera's coordinates.
        QSize size;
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

    // On the callback thread, with the callback's arguments: a JPEG frame that the result callback
    // registered on `device` (the control object of camera `cameraIndex`) delivered is kept,
    // replacing the one before. Never filed under the camera current at the time: that may be
    // another one.
    void Keep(int cameraIndex, IYdDeviceControl* device, const FrameInfo* frame, const SOLUTION_RESULT* result,
              const void* maskData);
    // The kept frame of the camera when it is the one the camera inspected last, by the run-time
    // record just read from `device`, and its picture is of `cameraSize` (the camera's full image
    // size) or a reduced transfer of it; null otherwise (none kept, a later frame came to no
    // window, the counters were reset, another object (login) or scheme took the camera meanwhile,
    // or the camera's size is unknown or another).
    // The camera logged out: its kept frame goes (a later login's object may have the address).
    void Forget(int cameraIndex);
    std::shared_ptr<const Frame> Latest(int cameraIndex, IYdDeviceControl* device, const DEVICE_RUNTIME_INFO& info,
                                        const QSize& cameraSize) const;

    // A camera handed from one window to another keeps its result slot taken by this in between
    // (RegisterResultCallback(&KeepOnly, KeeperFor(...))): the camera drops the frames it reaches
    // while no callback is registered, and the window taking the camera shows its last frame
    // from here. The keeper lives as long as the program: a late frame never reads a freed one.
    static void KeepOnly(const FrameInfo* frame, const SOLUTION_RESULT* result, const void* maskData, void* user);
    void* KeeperFor(int cameraIndex, IYdDeviceControl* device);

private:
    struct Keeper
    {
        int cameraIndex = -1;
        IYdDeviceControl* device = nullptr;
    };
    mutable std::mutex m_mutex;
    QHash<int, std::shared_ptr<const Frame>> m_frames;
    std::deque<Keeper> m_keepers;   // addresses stay; one per camera and control object
};
