#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <atomic>

#include "IYdDeviceControl.h"

class YdSimSession;

// Operations of one control object: running and results.
// Called through YdSimControl after the closed / online / login checks, with the calling
// thread's last error already cleared: report failures with YdSimOps::Fail.
class YdSimRunOps
{
public:
    explicit YdSimRunOps(YdSimSession& session);
    ~YdSimRunOps();

    // The object is being closed (stop what belongs to it; called once, no lock held).
    void Close();

    bool StartRun(bool bUserRun);
    void StopRunMode();
    bool RunOnce();
    bool RunSingleModule();
    bool RunBaseImageMode();
    bool StartRunAll();
    void StopRun();
    bool RunAllTestImages();
    void StopGrabbing();
    void StartStream();
    bool IsRunning();
    bool GetRunStatus(CAMERA_RUN_STATE* out);
    bool GetRuntimeInfo(DEVICE_RUNTIME_INFO* out);
    bool ResetRunCounters();
    bool GetLastSolutionResult(SOLUTION_RESULT* out);
    void SetReduceImage(bool reduce);
    void SetFrameRateLimit(float fps);
    void SetShowResult(bool show);

    bool ShowResult() const { return m_showResult.load(); }

private:
    // Starts a run of that kind (YdSimRunState::Kind) and resumes this object's delivery.
    bool Start(int kind, bool userRun);
    // Ends the camera's run (logged when one was going on).
    void Stop();

    YdSimSession& m_session;
    std::atomic<bool> m_showResult{true};
};
