#include "YdAsyncOperateThread.h"

#include "CallFailure.h"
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

QString YdAsyncOperateThread::UnknownText(int type)
{
    QString check;
    switch (type) {
    case ASYNC_OP_SWITCH_SCHEME:
    case ASYNC_OP_CREATE_SCHEME:
        check = tr("The project the camera runs shows which one it loaded.");
        break;
    case ASYNC_OP_SET_TIME:
        check = tr("The camera's time in Camera Settings shows whether it was set.");
        break;
    case ASYNC_OP_RECOVER_DEVICE:
        check = tr("A reset camera has its factory settings: log in again and look at its projects.");
        break;
    case ASYNC_OP_EXPORT_DEVICE_LOG:
        check = tr("Export the logs again.");
        break;
    case ASYNC_OP_IMPORT_QUICK_SETTING:
        check = tr("The camera's IO, communication and time settings show whether they were taken.");
        break;
    default:
        check = tr("The camera's project list shows whether it was done.");
        break;
    }
    return tr("%1 %2", "what is not known, then how to check it")
        .arg(tr("The camera stopped answering before it told the end of the operation: whether it was done is not "
                "known."),
             check);
}

void YdAsyncOperateThread::FinishUnknown()
{
    m_unknown = true;
    Finish(UnknownText(m_type), false);
}

bool YdAsyncOperateThread::StillThere(IYdDeviceControl* device) const
{
    YdControlManager* manager = YdControlManager::Instance();
    return manager != nullptr && manager->GetDevice(m_boundIndex) == device;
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
    m_unknown = false;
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
        // Without an answer the operation may have started all the same.
        if (CallFailure::Silent(quint32(device->GetLastErrorCode()))) {
            FinishUnknown();
            return;
        }
        m_startFailed = true;
        Finish(CameraReason::Last(device), false);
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

    // Reads that get no answer are made again: the stall limit bounds them as it bounds a progress
    // that stands still.
    for (;;) {
        int operation = 0;
        int failed = 0;
        qint64 code = 0;
        const bool read = device->GetAsyncProgress(&operation, &failed, &progress);
        const bool codeRead = read && ReadErrorCode(device, &code);
        if (!read || !codeRead) {
            const quint32 why = quint32(device->GetLastErrorCode());
            // The camera gone, or its session over: nothing more can be read of the operation.
            if (!StillThere(device) || CallFailure::SessionOver(why)
                || (CallFailure::Silent(why) && stallClock.elapsed() > m_stallLimitMs)) {
                FinishUnknown();
                return;
            }
            // The camera's own refusal of the read is its word; no answer is none: read again.
            if (!CallFailure::Silent(why)) {
                Finish(read ? tr("Sending information to camera failed.") : CameraReason::Last(device), false);
                return;
            }
            if (!Pause(kStepMs * 20)) {
                FinishStopped();
                return;
            }
            continue;
        }
        if (failed != 0) {
            if (code == 0)
                Finish(tr("Unknown error."), false);
            else if (quint32(code) == kSwitchBackFailedCode)
                Finish(tr("Switch Project Failed And Back Failed"), false);
            else
                Finish(GetErrorInfo(uint(code)), false);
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
    // Done as the camera said; a camera that restarts at the end of it (a reset) may be gone now.
    if (!StillThere(device)) {
        Finish(tr("Executed."), true);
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
