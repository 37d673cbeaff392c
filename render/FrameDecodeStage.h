#pragma once

#include "ResultFrame.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Decodes the frames of a camera's result callback a few at a time on threads of its own, with
// their mask overlays, so the callback thread only copies the compressed frame and its mask
// record (which live only during the call) and the next frame's decode overlaps the last one's.
// A decode at full size takes longer than the camera's frame period at high rates: one after
// another, that decode alone would cap the frames reaching the screen.
//
// Submit never waits: the camera's callback thread returns at once, so the camera has no cause
// to hold its results back. While every worker is busy one picture waits, and a newer one takes
// its place (latest wins), so nothing piles up. Paced (SetPaced), a worker starts on the waiting
// picture only while the frames being decoded and those delivered but not yet on the screen
// (Taken) are no more than the workers: each worker decodes the next frame while the screen
// shows the last one, and a frame that would be replaced before the screen takes it is not
// decoded at all, where the cores are too few for every frame. A screen slower than that (a
// delivered frame waits longer than two decodes take, and at least SetSlowScreenAfter) gets
// newer frames decoded meanwhile, so what it shows next is not old. Frames reach `ready` newest-last: one
// replaced while it waited, or finished after a newer one was delivered, is dropped (counted as
// stale). `ready` runs on a worker under the stage's delivery lock and must not call back into
// the stage; after Drop returns, no frame
// submitted before it is delivered.
class FrameDecodeStage
{
public:
    using Ready = std::function<void(const ResultFrame& frame)>;
    // The compressed bytes of a frame that does not decode, with its result (any order).
    using Undecodable = std::function<void(const QByteArray& data, const ResultFrame& frame)>;

    explicit FrameDecodeStage(Ready ready, Undecodable undecodable = Undecodable(), int workers = 2);
    // Waits for the frames being decoded; none is delivered any more.
    ~FrameDecodeStage();

    FrameDecodeStage(const FrameDecodeStage&) = delete;
    FrameDecodeStage& operator=(const FrameDecodeStage&) = delete;

    // On the callback thread, with the callback's arguments. A frame of another pixel type than
    // JPEG is decoded by Qt's readers; a frame without data is delivered with its result only.
    // `cameraSize`, when known, is the camera's full image size: a JPEG picture reduced from it
    // (IsReduced) is delivered standing for that size (PLXDrawnPicture), so zoom, coordinates and
    // shapes are the camera's. `source` goes with the frame (ResultFrame::source).
    void Submit(int cameraIndex, const FrameInfo* frame, const SOLUTION_RESULT* solution, const void* maskData,
                const QSize& cameraSize = QSize(), quint64 source = 0);
    // A picture of a reduced transfer of a camera of that size: a half, a quarter or an eighth of
    // it each way (rounded either way).
    static bool IsReduced(const QSize& picture, const QSize& cameraSize);
    // Frames submitted so far are not delivered any more (a stop, a cleared view).
    void Drop();
    // Before the first Submit.
    void SetPaced(bool paced);
    // Paced: how long a delivered frame waits for the screen at least before newer ones are
    // decoded anyway (default kSlowScreenAfterMs).
    void SetSlowScreenAfter(int ms);
    static constexpr int kSlowScreenAfterMs = 10;
    // Paced: the screen showed the frames delivered so far, but for `pending` of them that are
    // still on their way to it (any thread).
    void Taken(int pending = 0);
    // The workers to give a stage on this process's cores: where they are few, one frame at a
    // time, its masks beside it, takes them all.
    static int WorkersForCores();
    // Waits until every submitted frame is delivered or dropped.
    void WaitIdle();
    // A callback's mask record copied into `record` with what its entries point to, kept in
    // `data`; the copied entries point there (the callback's record lives only during the call).
    static void CopyMaskRecord(const void* items, QByteArray* record, std::vector<QByteArray>* data);
    // Frames a newer one superseded: replaced while waiting for a worker, or decoded too late.
    int Stale() const;
    // Pictures decoded so far (a full-size decode of the frame left on screen included).
    int Decoded() const;
    // The zoom the frames are drawn at (any thread); 0 or 1 and above: full size. A zoom past the
    // one the last frame was made for decodes that frame again at full size.
    void SetDrawnScale(double zoom);
    // The last frame delivered, when it was made smaller than its size, decoded again at full
    // size and delivered with `again` set (any thread); nothing when a newer frame came.
    void RefineLast();
    // The last frame delivered, decoded again as it is drawn now, with the masks of the tool
    // chosen now, and delivered with `again` set (any thread): a new choice of tool shows its own
    // masks at once. Nothing when a newer frame is on its way or the frames were dropped.
    void Reselect();

private:
    struct Job
    {
        quint64 seq = 0;
        int cameraIndex = 0;
        QByteArray data;
        bool jpeg = true;
        // The callback's mask record copied with what its entries point to (entries point into
        // maskData); empty when there was none.
        QByteArray maskRecord;
        std::vector<QByteArray> maskData;
        ResultFrame frame;
        bool fullSize = false;   // decoded at full size whatever the zoom
        QSize cameraSize;        // the camera's full image size, when known
        double madeAt = 0;       // the zoom the picture was made for, 0: full size
    };

    bool CanStart() const;  // m_mutex held
    // Queues a job for a worker and releases the lock (m_mutex held).
    void Enqueue(Job&& job, std::unique_lock<std::mutex>& lock);
    void Work();
    // Decodes and blends the frame at the size it is drawn at; false when it is to be decoded at
    // full size.
    bool MakeDrawn(Job& job, double zoom);
    // The size the picture of those bytes stands for: the camera's when it is a reduced transfer.
    static QSize StandsFor(const Job& job, const QSize& picture);
    void Deliver(Job& job);
    // The last delivered frame to be drawn again (m_mutex held, takes the delivery lock).
    bool TakeShown(Job* job);

    const Ready m_ready;
    const Undecodable m_undecodable;
    const int m_workerCount;

    std::mutex m_mutex;                 // the queue, the counts and the workers
    std::condition_variable m_wake;     // a job queued, or the stage stops
    std::condition_variable m_idle;     // a job finished
    std::deque<Job> m_queue;
    std::vector<std::thread> m_threads;
    int m_busy = 0;                     // queued plus being decoded
    int m_decoding = 0;
    int m_draining = 0;                 // callers of WaitIdle
    bool m_paced = false;
    std::atomic<int> m_unshown{0};      // paced: delivered frames not on the screen yet
    std::atomic<qint64> m_deliveredAtNs{0};  // steady clock of the last delivery
    std::atomic<qint64> m_decodeNs{0};       // how long the last decode took
    std::atomic<qint64> m_slowScreenNs{qint64(kSlowScreenAfterMs) * 1000000};
    quint64 m_nextSeq = 1;
    bool m_stop = false;
    bool m_reselect = false;            // the last frame to be drawn again when the workers are idle

    // Taken after m_mutex when both are held.
    mutable std::mutex m_deliverMutex;  // the order of deliveries
    quint64 m_delivered = 0;            // newest delivered sequence number
    quint64 m_dropBelow = 0;            // frames with a smaller number are not delivered
    std::atomic<int> m_stale{0};        // counted outside the lock too
    std::atomic<int> m_decoded{0};
    std::atomic<double> m_zoom{0};
    // Under the delivery lock: the last delivered frame, when it was made smaller (compressed).
    Job m_last;
    bool m_lastKept = false;
    // Under the delivery lock: the last delivered frame with a picture, without its pixels.
    Job m_shown;
    bool m_hasShown = false;
};
