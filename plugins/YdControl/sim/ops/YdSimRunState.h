#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>

#include "YdControlTypes.h"
#include "YdResultTypes.h"
#include "YdSimCameraExt.h"
#include "YdSimReplayFrames.h"
#include "YdSimResultBuilder.h"

class YdSimCamera;
class YdSimLazyJpeg;

// Runs of one camera: the image source (camera pictures or test images), the current run, the
// frames its engine thread produces at the frame rate, counters, per-module statistics and the
// latest result and frame. Frames go to every logged-in session with a result callback; a
// session's pending frame is replaced by a newer one (newest wins), so a slow callback never
// makes frames pile up. Its mutex is a leaf lock.
class YDSIM_EXPORT YdSimRunState : public YdSimCameraExt
{
public:
    enum Kind {
        Live,        // continuous on the current source (test images: the image at the run position, once)
        Once,        // one inspection of the current source
        Single,      // continuous, modules after lastModuleId not executed
        BaseImage,   // one inspection of the base image
        AllImages    // every test image from position 1, then "TestImageEnd_OK"
    };

    YdSimRunState();
    ~YdSimRunState() override;

    // Starts a run (ending the current one); 0 or a YdSimError code.
    quint32 Start(const std::shared_ptr<YdSimCamera>& camera, Kind kind, bool userRun, int lastModuleId);
    // Ends the current run (no message).
    void Stop();
    // A trigger (software command or input line) for a continuous run on camera pictures in
    // trigger mode: one frame. False when no such run is going.
    bool Trigger();
    int Status() const;
    // The run mode the camera is in, as a camera keeps it: -1 after a stop or a switch of its
    // test-image mode (and before its first run), else the Kind of its last run, also once that
    // run's inspections are over (the base image's one inspection leaves the camera in base-image
    // mode until it is stopped).
    int RunMode() const;
    bool ImageMode() const;
    void SetImageMode(bool on);

    void FillRuntime(DEVICE_RUNTIME_INFO* out) const;
    void ResetCounters();
    SOLUTION_RESULT LastResult() const;
    QByteArray LastFrame() const;

    // Delivery options of one session.
    void SetReduce(quint64 sessionId, bool reduce);
    void ForgetSession(quint64 sessionId);
    // Caps the inspection rate (<= 0 removes the cap).
    void SetRateLimit(float fps);
    double FrameRate(const YdSimCamera& camera) const;   // camera mutex held by the caller

    // Frames built and not yet released by every session (tests: no pile-up).
    static int LiveFrames();

    void OnEvent(YdSimCamera& camera, const YdSimCameraEvent& event) override;

private:
    struct Job
    {
        Kind kind = Live;
        int status = 0;
        bool imageSource = false;
        int lastModuleId = -1;
        int nextPosition = 1;    // AllImages
    };
    void Tick(const std::weak_ptr<YdSimCamera>& camera, quint64 serial);
    void Schedule(const std::shared_ptr<YdSimCamera>& camera, quint64 serial, qint64 delayMs);
    // A logged-in object takes full-size frames (not only reduced ones).
    bool WantsFullFrames(YdSimCamera& camera) const;
    QByteArray Fitted(const QString& key, const QByteArray& picture, int width, int height);

    mutable std::mutex m_mutex;
    // Frames go out in the order of their runs: a frame of a run that was replaced while its
    // payload was being made never follows the new run's first frame.
    std::mutex m_postMutex;
    quint64 m_postedSerial = 0;      // run of the last frame sent (under m_postMutex)
    bool m_active = false;
    int m_runMode = -1;
    Job m_job;
    quint64 m_serial = 1;
    bool m_imageMode = false;
    qint64 m_total = 0;
    qint64 m_ng = 0;
    qint64 m_frameNo = 0;
    int m_curResult = -1;
    int m_lastCost = 0;
    QMap<int, YdSimModuleStats> m_stats;
    SOLUTION_RESULT m_lastResult;
    std::shared_ptr<YdSimLazyJpeg> m_lastFrame;
    std::map<quint64, bool> m_reduce;
    float m_rateLimit = 0;
    int m_triggers = 0;              // triggers not yet served by a frame
    QHash<QString, QByteArray> m_fitted;
    YdSimReplayFrames m_replay;      // camera pictures of a run in replay mode

    // The next pictures of a continuous run, drawn and compressed while this frame's results are
    // built and delivered (the sensor and the compressor of a camera work side by side; two in
    // flight, since compressing takes longer than the rest of a frame). Only the engine thread
    // touches them.
    struct Ahead
    {
        qint64 frameNo = -1;
        int width = 0;
        int height = 0;
        double brightness = 1;
        std::future<QByteArray> jpeg;
    };
    QByteArray TakeAhead(qint64 frameNo, int width, int height, double brightness);
    // Starts the pictures after frameNo that are not yet under way: more of them side by side
    // at high frame rates, where one compression takes longer than a frame period.
    void StartAhead(qint64 frameNo, int width, int height, double brightness, double fps);
    std::deque<Ahead> m_ahead;
};
