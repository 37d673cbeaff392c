/*
 * Runs timed operations on a simulated camera. Begin records the operation under the camera mutex,
 * files its success and failure callbacks in a process-wide table keyed by camera and serial, and
 * schedules Tick on the camera's engine. Each Tick measures elapsed time and either fails the
 * operation, applies its effect, or reschedules itself. Events and persisting happen before the
 * end state is published. Progress, Release and FailNow work on the same state.
 */
#include "YdSimAsync.h"

#include <atomic>
#include <map>
#include <mutex>

#include "YdSimClock.h"

namespace {
// Effects of running operations, by camera and operation number. g_pendingMutex is a leaf lock
// (taken under the camera mutex).
struct Pending
{
    YdSimAsync::Effect onSuccess;
    std::function<void(YdSimCamera&, quint32, QVector<YdSimCameraEvent>*)> onFail;
};
std::mutex g_pendingMutex;
std::map<std::pair<const YdSimCamera*, quint64>, Pending>& PendingMap()
{
    // Allocated once and never deleted, so the table stays usable while other statics are
    // destroyed.
    static auto* m = new std::map<std::pair<const YdSimCamera*, quint64>, Pending>();
    return *m;
}
// Removes and returns one operation's callbacks; an unknown pair yields a Pending with empty
// callbacks, so a second take finds nothing.
Pending TakePending(const YdSimCamera* cam, quint64 serial)
{
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    Pending p;
    auto it = PendingMap().find(std::make_pair(cam, serial));
    if (it != PendingMap().end()) {
        p = std::move(it->second);
        PendingMap().erase(it);
    }
    return p;
}
// Serials start at 1 and grow across all cameras, so a stale Tick never matches a newer operation.
std::atomic<quint64> g_serial{1};
}

qint64 YdSimAsync::DurationMs(int type)
{
    switch (type) {
    case SwitchScheme: return 1500;
    case SaveScheme: case SaveSchemeAs: case SaveSchemeNoRefresh: return 800;
    case CreateScheme: return 1000;
    case ImportScheme: return 2000;
    case SetTime: return 1000;
    case CopyScheme: return 1000;
    case RenameScheme: return 500;
    case FactoryReset: return 3000;
    case ExportLog: return 1000;
    case ImportSettings: return 2000;
    default: return 1000;
    }
}

// Adds the time since the last call unless the camera is stalled, then restarts the interval.
// Example: with 400 ms before, resumed at 1000 and now 1300, it returns 700; if stalled, it stays
// at 400 and the resume point moves to 1300.
qint64 YdSimAsync::Elapsed(YdSimCamera& cam)
{
    YdSimAsyncState& a = cam.async;
    const qint64 now = YdSimClock::NowMs();
    if (!cam.stallAsync)
        a.elapsedBeforeMs += now - a.resumedAtMs;
    a.resumedAtMs = now;
    return a.elapsedBeforeMs;
}

bool YdSimAsync::Start(const std::shared_ptr<YdSimCamera>& camera, int type, qint64 durationMs, Effect onSuccess,
                       const YdSimFailure* inject,
                       std::function<void(YdSimCamera&, quint32, QVector<YdSimCameraEvent>*)> onFail)
{
    return Begin(camera, type, durationMs, std::move(onSuccess), inject, std::move(onFail), nullptr);
}

bool YdSimAsync::Begin(const std::shared_ptr<YdSimCamera>& camera, int type, qint64 durationMs, Effect onSuccess,
                       const YdSimFailure* inject,
                       std::function<void(YdSimCamera&, quint32, QVector<YdSimCameraEvent>*)> onFail, quint64* heldSerial)
{
    quint64 serial = 0;
    qint64 duration = 0;
    {
        std::lock_guard<std::mutex> lock(camera->mutex);
        YdSimAsyncState& a = camera->async;
        if (a.running || camera->switchPending)
            return false;   // one scheme operation at a time, automatic switches included
        // Clears everything left by the previous operation, including failed and code, before
        // filling in the new one.
        a = YdSimAsyncState();
        a.type = type;
        a.running = true;
        a.progress = 0;
        a.durationMs = duration = YdSimClock::Scaled(durationMs < 0 ? DurationMs(type) : durationMs);
        a.resumedAtMs = YdSimClock::NowMs();
        if (inject != nullptr && inject->where == YdSimFailure::InOperation) {
            // An in-operation failure fires at the first tick that sees 30 % elapsed; an end
            // failure only sets the code reported on normal completion.
            a.failAtPercent = 30;
            a.failCode = inject->code;
        } else if (inject != nullptr && inject->where == YdSimFailure::AtEnd) {
            a.endCode = inject->code;
        }
        a.serial = serial = g_serial++;
        // set in the same step as the start, so no tick can end the operation before it
        a.held = heldSerial != nullptr;
        if (heldSerial != nullptr)
            *heldSerial = serial;
        std::lock_guard<std::mutex> pl(g_pendingMutex);
        PendingMap()[std::make_pair(camera.get(), serial)] = Pending{std::move(onSuccess), std::move(onFail)};
    }
    std::weak_ptr<YdSimCamera> weak = camera;
    // The first tick comes within 50 ms; the weak pointer lets a destroyed camera end the tick
    // chain quietly.
    camera->Engine().Schedule(qMin<qint64>(duration, 50), [weak, serial] { Tick(weak, serial); });
    return true;
}

bool YdSimAsync::StartHeld(const std::shared_ptr<YdSimCamera>& camera, int type, qint64 durationMs, quint64* serial)
{
    return Begin(camera, type, durationMs, nullptr, nullptr, nullptr, serial);
}

bool YdSimAsync::Release(YdSimCamera& cam, quint64 serial)
{
    YdSimAsyncState& a = cam.async;
    if (!a.running || a.serial != serial)
        return false;
    a.held = false;
    return true;
}

void YdSimAsync::Tick(const std::weak_ptr<YdSimCamera>& weak, quint64 serial)
{
    std::shared_ptr<YdSimCamera> cam = weak.lock();
    if (!cam)
        return;
    QVector<YdSimCameraEvent> events;
    bool finished = false;
    bool failedEnd = false;
    qint64 next = 0;
    {
        std::unique_lock<std::mutex> lock(cam->mutex);
        YdSimAsyncState& a = cam->async;
        // A mismatch means this tick belongs to an operation that has already ended or been
        // replaced.
        if (!a.running || a.serial != serial)
            return;
        const qint64 elapsed = Elapsed(*cam);
        // Example: 600 ms of 1500 gives 40 %; a zero duration counts as 100 %.
        const qint64 pct = a.durationMs > 0 ? elapsed * 100 / a.durationMs : 100;
        // Failure is checked first, so an injected failure wins even when the time is up or the
        // operation is held.
        if (a.failAtPercent >= 0 && pct >= a.failAtPercent) {
            Pending p = TakePending(cam.get(), serial);
            if (p.onFail)
                p.onFail(*cam, a.failCode, &events);
            finished = failedEnd = true;
        } else if (elapsed >= a.durationMs && !a.held) {
            Pending p = TakePending(cam.get(), serial);
            if (p.onSuccess)
                p.onSuccess(*cam, &events);
            finished = true;
        } else {
            a.progress = qMax<qint64>(a.progress, qMin<qint64>(pct, 99));
            // Stalled or held operations poll every 20 ms; otherwise the next tick lands at the
            // expected end, 1 to 50 ms away.
            next = cam->stallAsync || a.held ? 20 : qBound<qint64>(1, a.durationMs - elapsed, 50);
        }
    }
    if (!finished) {
        cam->Engine().Schedule(next, [weak, serial] { Tick(weak, serial); });
        return;
    }
    // The camera's parts (run state, stores, ...) follow the effect, and the camera is written to
    // its data folder, before the end is reported: a client that sees 100 % or the failure reads
    // the new state at once, also after a restart. Still running meanwhile, so nothing else starts.
    for (const YdSimCameraEvent& e : events)
        cam->Notify(e);
    cam->Persist();
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        YdSimAsyncState& a = cam->async;
        // Checked again because the lock was dropped; a FailNow in between has already ended the
        // operation, and its state is kept.
        if (a.running && a.serial == serial) {
            if (failedEnd) {
                // code first, then the failed flag: a poll never sees failed with code 0
                a.code = a.failCode;
                a.failed = true;
                a.progress = qMax<qint64>(a.progress, a.failAtPercent);
            } else {
                a.code = a.endCode;
                a.progress = 100;
            }
            a.running = false;
        }
    }
}

// While running, progress follows time but is capped at 99, or one below the fail point, so 100
// appears only after Tick publishes the end. Example: with the fail point at 30 and 50 % elapsed,
// it shows 29.
void YdSimAsync::Progress(YdSimCamera& cam, int* type, int* failed, qint64* progress)
{
    YdSimAsyncState& a = cam.async;
    if (a.running) {
        const qint64 elapsed = Elapsed(cam);
        qint64 pct = a.durationMs > 0 ? elapsed * 100 / a.durationMs : 99;
        const qint64 cap = a.failAtPercent >= 0 ? a.failAtPercent - 1 : 99;
        a.progress = qMax(a.progress, qMin(pct, cap));
    }
    if (type != nullptr)
        *type = a.type;
    if (failed != nullptr)
        *failed = a.failed ? 1 : 0;
    if (progress != nullptr)
        *progress = a.progress;
}

quint32 YdSimAsync::Code(YdSimCamera& cam) { return cam.async.code; }

bool YdSimAsync::FailNow(YdSimCamera& cam, quint32 code)
{
    YdSimAsyncState& a = cam.async;
    if (!a.running)
        return false;
    a.code = code;
    a.failed = true;
    a.running = false;
    // Discards the operation's callbacks so no later Tick can run its effect; that Tick finds
    // running false and returns.
    TakePending(&cam, a.serial);
    return true;
}
