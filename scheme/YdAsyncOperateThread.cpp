#include "YdAsyncOperateThread.h"

#include "CameraReason.h"
#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"

namespace {
const char* const kPollName = "YdAsyncOperateThread::GetAsyncProgress";
constexpr int kStepMs = 5;
constexpr int kFirstPollMs = 200;
constexpr int kSettleMs = 2000;
} // namespace

YdAsyncOperateThread::YdAsyncOperateThread(int nCameraIndex, QObject* parent)
    : QThread(parent)
    , m_cameraIndex(nCameraIndex)
    , m_boundIndex(YdControlManager::CameraFor(nCameraIndex))
{
}

YdAsyncOperateThread::~YdAsyncOperateThread()
{
    m_stop = true;
    quit();
    m_handOver.WaitInDestructor(*this, "the camera operation worker");
}

bool YdAsyncOperateThread::SetThreadType(int type)
{
    if (isRunning())
        return true;
    m_type = type;
    m_boundIndex = YdControlManager::CameraFor(m_cameraIndex);
    // No success is read before this run has ended with one (a progress dialog's loop may end
    // first, with the client's end).
    m_result = false;
    return false;
}

void YdAsyncOperateThread::SetCameraIndex(int index)
{
    if (isRunning())
        return;
    m_cameraIndex = index;
    m_boundIndex = YdControlManager::CameraFor(index);
}

void YdAsyncOperateThread::SetStartCall(std::function<bool(IYdDeviceControl*)> call)
{
    if (isRunning())
        return;
    const std::lock_guard<std::mutex> lock(m_startLock);
    m_startCall = std::move(call);
}

void YdAsyncOperateThread::SetStallLimit(qint64 ms)
{
    if (!isRunning())
        m_stallLimitMs = ms;
}

QString YdAsyncOperateThread::GetErrorInfo(uint code)
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(m_boundIndex) : nullptr;
    if (device == nullptr)
        return QString();
    const QString text = CameraReason::Operation(code, device->GetErrorCodeText(code));
    return text.isEmpty() ? tr("Unknow Error") : text;
}

bool YdAsyncOperateThread::Pause(int ms)
{
    // The stop flag ends the object; an interruption (the client ending) ends only this run.
    for (int left = ms; left > 0; left -= kStepMs) {
        if (m_stop || isInterruptionRequested())
            return false;
        msleep(kStepMs);
    }
    return !m_stop && !isInterruptionRequested();
}

bool YdAsyncOperateThread::ReadErrorCode(IYdDeviceControl* device, qint64* code)
{
    IntValueInfo value;
    if (!device->GetIntValue("OtProjErrorCode", &value, true)) {
        YD_CORE_LOG(5, kPollName, "Get OtProjErrorCode Failed %0x", unsigned(device->GetLastErrorCode()));
        return false;
    }
    *code = value.nCurValue;
    return true;
}

void YdAsyncOperateThread::Finish(const QString& text, bool result)
{
    m_result = result;
    emit SigEndAsyncOperate(m_type, text, result);
}

void YdAsyncOperateThread::FinishStopped()
{
    // The object going away waits for nobody; an interrupted run (the client ending) still has a
    // progress dialog waiting for its end.
    if (!m_stop)
        Finish(tr("The client is ending: it no longer follows the operation, which the camera finishes on its own."),
               false);
}

void YdAsyncOperateThread::run()
{
    const YdThreadHandOver::Scope ended(m_handOver);
    m_result = false;
    m_startFailed = false;
    std::function<bool(IYdDeviceControl*)> start;
    {
        const std::lock_guard<std::mutex> lock(m_startLock);
        start.swap(m_startCall);
    }
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(m_boundIndex) : nullptr;
    if (device == nullptr) {
        // The starter waits in a modal progress dialog: it must hear of the end.
        Finish(tr("The camera is not connected."), false);
        return;
    }
    if (start && !start(device)) {
        m_startFailed = true;
        Finish(device->GetLastErrorText(), false);
        return;
    }

    qint64 progress = 0;
    qint64 lastProgress = 0;
    bool anyProgressSent = false;
    QElapsedTimer stallClock;
    stallClock.start();
    if (!Pause(kFirstPollMs)) {
        FinishStopped();
        return;
    }

    for (;;) {
        int operation = 0;
        int failed = 0;
        if (!device->GetAsyncProgress(&operation, &failed, &progress)) {
            Finish(device->GetLastErrorText(), false);
            return;
        }
        qint64 code = 0;
        const bool codeRead = ReadErrorCode(device, &code);
        if (failed != 0) {
            if (!codeRead)
                Finish(tr("Sending information to camera failed."), false);
            else if (code == 0)
                Finish(tr("Unknown error."), false);
            else if (quint32(code) == kSwitchBackFailedCode)
                Finish(tr("Switch Project Failed And Back Failed"), false);
            else
                Finish(GetErrorInfo(uint(code)), false);
            return;
        }
        if (!codeRead) {
            Finish(tr("Sending information to camera failed."), false);
            return;
        }
        if (quint32(code) == kSwitchBackFailedCode) {
            Finish(GetErrorInfo(kSwitchBackFailedCode), false);
            return;
        }
        if (progress > lastProgress)
            stallClock.restart();
        // Only changes are worth a queued signal; the dialog shows the same value otherwise.
        if (!anyProgressSent || progress != lastProgress) {
            emit SigAsyncProgress(progress);
            anyProgressSent = true;
        }
        if (progress == lastProgress && stallClock.elapsed() > m_stallLimitMs) {
            Finish(tr("Getting progress failed."), false);
            return;
        }
        lastProgress = progress;
        if (progress == 100)
            break;
        if (!Pause(kStepMs)) {
            FinishStopped();
            return;
        }
    }

    // Reached 100 %: a non-zero code still means the operation failed, and that is its only end.
    qint64 code = 0;
    if (ReadErrorCode(device, &code) && code != 0) {
        Finish(GetErrorInfo(uint(code)), false);
        return;
    }
    if (!Pause(kSettleMs)) {
        FinishStopped();
        return;
    }
    const int type = m_type;
    if ((type == ASYNC_OP_SWITCH_SCHEME || type == ASYNC_OP_CREATE_SCHEME) && !device->RefreshModules())
        YD_CORE_LOG(5, kPollName, "RefreshModules Failed %s", device->GetLastErrorText().toLocal8Bit().constData());
    Finish(tr("Executed."), true);
}
