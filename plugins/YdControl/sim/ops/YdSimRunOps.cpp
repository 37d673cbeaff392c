/*
 * Maps one control object's run calls onto the camera's shared YdSimRunState. Every start kind
 * goes through Start, which passes the kind, the user-run flag and, for single-module runs, the
 * session's current module, turns a nonzero code into a failure and unpauses this session's
 * dispatcher. Stops, counters, status and the last result act on camera-wide state, so they affect
 * every session of that camera. The reduce option, pausing and the show-result flag belong to this
 * object alone.
 */
#include "YdSimRunOps.h"

#include <cstring>

#include "YdSimCamera.h"
#include "YdSimOps.h"
#include "YdSimCameraStore.h"
#include "YdSimRunState.h"
#include "YdSimTestImages.h"
#include "YdSimSession.h"

YdSimRunOps::YdSimRunOps(YdSimSession& session) : m_session(session)
{
    // The camera's run, test images and stores exist from the first object on, so that they
    // see every camera event (logins for the log, scheme loads for the counters).
    if (auto cam = m_session.Camera()) {
        cam->Ext<YdSimRunState>();
        cam->Ext<YdSimTestImages>();
        QString serial;
        {
            std::lock_guard<std::mutex> lock(cam->mutex);
            serial = cam->serial;
        }
        // The serial is copied under the camera mutex, and Adopt runs only after that lock is
        // released.
        cam->Ext<YdSimCameraStore>()->Adopt(serial);
    }
}

YdSimRunOps::~YdSimRunOps() = default;

void YdSimRunOps::Close()
{
    // The camera's run goes on without this object; only its delivery options go.
    if (auto cam = m_session.Camera())
        cam->Ext<YdSimRunState>()->ForgetSession(m_session.id);
}

bool YdSimRunOps::Start(int kind, bool userRun)
{
    auto cam = m_session.Camera();
    // Only a single-module run limits execution; -1 lets every module run.
    const int lastModule = kind == YdSimRunState::Single ? m_session.currentModule.load() : -1;
    const quint32 code = cam->Ext<YdSimRunState>()->Start(cam, YdSimRunState::Kind(kind), userRun, lastModule);
    // A missing scheme is reported with the name of the missing item; other codes (unsupported
    // kind, no base or test image) pass through unchanged.
    if (code == YdSimError::NOT_FOUND)
        return YdSimOps::Fail(m_session, code, QStringLiteral("Loaded scheme"));
    if (code != 0)
        return YdSimOps::Fail(m_session, code);
    // Delivery resumes even when the run state kept a continuous run already going, so a paused
    // session sees frames again.
    m_session.dispatcher.SetPaused(false);
    return true;
}

bool YdSimRunOps::StartRun(bool bUserRun) { return Start(YdSimRunState::Live, bUserRun); }

void YdSimRunOps::Stop()
{
    auto cam = m_session.Camera();
    auto run = cam->Ext<YdSimRunState>();
    // Status is 0 for Once and BaseImage runs too, so ending one of those writes no log line.
    if (run->Status() != 0)
        cam->Ext<YdSimCameraStore>()->Log(YdSimCameraStore::Info, QStringLiteral("Run stopped"));
    run->Stop();
}

void YdSimRunOps::StopRunMode() { Stop(); }

bool YdSimRunOps::RunOnce() { return Start(YdSimRunState::Once, false); }

bool YdSimRunOps::RunSingleModule() { return Start(YdSimRunState::Single, false); }

bool YdSimRunOps::RunBaseImageMode() { return Start(YdSimRunState::BaseImage, false); }

bool YdSimRunOps::StartRunAll() { return Start(YdSimRunState::AllImages, false); }

void YdSimRunOps::StopRun() { Stop(); }

// Called by the run page to refresh its state while it is stopped: starts nothing.
bool YdSimRunOps::RunAllTestImages() { return true; }

// Pauses only this object's delivery; the camera keeps producing frames for its other sessions.
void YdSimRunOps::StopGrabbing() { m_session.dispatcher.SetPaused(true); }

void YdSimRunOps::StartStream() { m_session.dispatcher.SetPaused(false); }

bool YdSimRunOps::IsRunning() { return m_session.Camera()->Ext<YdSimRunState>()->Status() != 0; }

bool YdSimRunOps::GetRunStatus(CAMERA_RUN_STATE* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    auto st = m_session.Camera()->Ext<YdSimRunState>();
    out->bImageMode = st->ImageMode();
    out->bRunning = st->Status() != 0;
    return true;
}

bool YdSimRunOps::GetRuntimeInfo(DEVICE_RUNTIME_INFO* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    auto cam = m_session.Camera();
    *out = DEVICE_RUNTIME_INFO();
    cam->Ext<YdSimRunState>()->FillRuntime(out);
    QByteArray name;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        name = YdSimOps::CutUtf8(cam->loaded.name, int(sizeof out->szSchemeName) - 1);
    }
    // The record was zeroed above and the name cut to one byte less than the field, so the copy
    // leaves a terminating zero.
    std::memcpy(out->szSchemeName, name.constData(), size_t(name.size()));
    return true;
}

bool YdSimRunOps::ResetRunCounters()
{
    // Clears totals, NG count, current result and module statistics for every session of the
    // camera; the last result and frame stay.
    m_session.Camera()->Ext<YdSimRunState>()->ResetCounters();
    return true;
}

bool YdSimRunOps::GetLastSolutionResult(SOLUTION_RESULT* out)
{
    if (out == nullptr)
        return YdSimOps::Fail(m_session, YdSimError::INVALID_PARAM, QStringLiteral("record"));
    *out = m_session.Camera()->Ext<YdSimRunState>()->LastResult();
    return true;
}

// Stored per session id in the run state and dropped again by Close.
void YdSimRunOps::SetReduceImage(bool reduce) { m_session.Camera()->Ext<YdSimRunState>()->SetReduce(m_session.id, reduce); }

void YdSimRunOps::SetFrameRateLimit(float fps) { m_session.Camera()->Ext<YdSimRunState>()->SetRateLimit(fps); }

// Stored only: frames and results stay as they are (the caller reads no effect).
void YdSimRunOps::SetShowResult(bool show) { m_showResult = show; }
