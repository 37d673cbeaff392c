#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

#include "YdThreadHandOver.h"

class IYdDeviceControl;

// Operation types; the same numbers pick the title of the shared progress dialog.
enum AsyncOperateType
{
    ASYNC_OP_SWITCH_SCHEME = 1,
    ASYNC_OP_SAVE_SCHEME = 2,
    ASYNC_OP_SAVE_SCHEME_AS = 3,
    ASYNC_OP_CREATE_SCHEME = 4,
    ASYNC_OP_IMPORT_SCHEME = 5,
    ASYNC_OP_SET_TIME = 6,
    ASYNC_OP_COPY_SCHEME = 7,
    ASYNC_OP_RENAME_SCHEME = 8,
    ASYNC_OP_RECOVER_DEVICE = 9,
    ASYNC_OP_EXPORT_DEVICE_LOG = 10,
    ASYNC_OP_IMPORT_QUICK_SETTING = 12,
    ASYNC_OP_SAVE_SCHEME_NO_REFRESH = 13,
};

// Follows one camera-side operation that its owner has started: polls the camera's progress,
// reports it in percent and reports the end once, with the type, a text and a success flag.
// Bound to one camera for its lifetime (-1 = the current camera); reusable one run after another.
// A progress read that gets no answer (the camera busy, late, restarting) is no failure of the
// operation: the reads go on within the stall limit. Only the camera's own word ends a run as
// failed; when its end cannot be read (the camera went before it told), the run ends as not known
// (OutcomeUnknown) with a text that says so and how to check. Every text is in the user's language.
class YdAsyncOperateThread : public QThread
{
    Q_OBJECT

public:
    // A failed switch after which the camera could not return to the previous scheme.
    static constexpr quint32 kSwitchBackFailedCode = 0xA000A00F;
    // Longest time the progress may stay without growing.
    static constexpr qint64 kDefaultStallLimitMs = 600 * 1000;

    YdAsyncOperateThread(int nCameraIndex, QObject* parent = nullptr);
    // Stops a run at its next step and waits for it.
    ~YdAsyncOperateThread() override;

    // Stores the type only while idle; answers whether a run is in progress. The run is for the
    // camera the worker was made for, or, made for the current camera (-1), for the one current
    // now: it keeps that camera whatever becomes current while it runs.
    bool SetThreadType(int type);
    // The camera of the runs set from now on (a window bound to one when it opened); ignored
    // while running.
    void SetCameraIndex(int index);
    int GetThreadType() const { return m_type.load(); }
    // True after a run that ended with "Executed.".
    bool GetResult() const { return m_result.load(); }
    // Text of a camera error code; empty without a control object.
    QString GetErrorInfo(uint code);
    // Stall limit for this object (tests shorten it); ignored while running.
    void SetStallLimit(qint64 ms);
    // The camera call that starts the operation, made by the next run on its bound camera before
    // the first poll: a camera that holds it holds this worker (and the progress window that says
    // so), never the caller's thread. Its failure ends the run with the camera's error text read
    // right after the call, and StartFailed() true. Ignored while running; used by one run.
    void SetStartCall(std::function<bool(IYdDeviceControl*)> call);
    // True after a run whose start call failed (its end text is the camera's error text).
    bool StartFailed() const { return m_startFailed.load(); }
    // True after a run whose end is not known: the camera stopped answering before it told it.
    bool OutcomeUnknown() const { return m_unknown.load(); }
    // What the end of a run of that type not known says, and how to check it.
    static QString UnknownText(int type);

signals:
    void SigAsyncProgress(qint64 nProgress);
    void SigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);

protected:
    void run() override;

private:
    // Sleeps in 5 ms steps; false when the stop flag or an interruption was seen.
    bool Pause(int ms);
    bool ReadErrorCode(IYdDeviceControl* device, qint64* code);
    void Finish(const QString& text, bool result);
    // The end of a run whose outcome the camera did not tell.
    void FinishUnknown();
    // The run's camera is still logged in under the object the run started with.
    bool StillThere(IYdDeviceControl* device) const;
    // The end of a run cut short by a stop.
    void FinishStopped();

    int m_cameraIndex;
    std::atomic<int> m_boundIndex; // the camera of the run set last
    std::atomic<int> m_type{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_result{true};
    qint64 m_stallLimitMs = kDefaultStallLimitMs;
    std::mutex m_startLock;
    std::function<bool(IYdDeviceControl*)> m_startCall; // under m_startLock
    std::atomic<bool> m_startFailed{false};
    std::atomic<bool> m_unknown{false};
    YdThreadHandOver m_handOver;
};
