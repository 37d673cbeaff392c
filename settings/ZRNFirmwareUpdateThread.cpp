/*
 * Runs a firmware upgrade of one camera on its own thread and reports it through signals. run()
 * starts the upgrade, then polls the percentage every kPollMs until 100, an error, a stall past
 * the limit, or a stop. Every exit from run() goes through Finish or FinishUnknown, and the latter
 * marks runs whose outcome the camera never told. m_stop and the interruption request, set from
 * other threads, are seen by Pause between polls. The setters take effect only while no run is
 * going.
 */
#include "ZRNFirmwareUpdateThread.h"

#include <QElapsedTimer>

#include "CallFailure.h"
#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdWorkerStop.h"

namespace {
IYdDeviceControl* DeviceOf(int cameraIndex)
{
    YdControlManager* manager = YdControlManager::Instance();
    // Returns null for a negative index or when there is no manager, so callers test only one
    // pointer.
    return manager != nullptr && cameraIndex >= 0 ? manager->GetDevice(cameraIndex) : nullptr;
}
} // namespace

ZRNFirmwareUpdateThread::ZRNFirmwareUpdateThread(QObject* parent, int cameraIndex)
    : QThread(parent)
    , m_cameraIndex(YdControlManager::CameraFor(cameraIndex))
{
}

void ZRNFirmwareUpdateThread::ReadStallLimit(IYdDeviceControl* device)
{
    // Read by the run, not where the window opens: a camera that holds the read holds the worker
    // under its progress window, never the GUI thread.
    IntValueInfo value;
    if (!m_stallLimitGiven && device->GetIntValue("UpgradeTime", &value, true)) {
        // Only the low 32 bits of the value count, read as a signed int. Zero or a negative value
        // gives kStallLimitWhenUnset, e.g. 0 becomes 600, while 300 stays 300. A failed read keeps
        // the current limit.
        const int seconds = int(quint32(quint64(value.nCurValue) & 0xFFFFFFFFu));
        m_stallLimit = seconds > 0 ? seconds : kStallLimitWhenUnset;
    }
}

ZRNFirmwareUpdateThread::~ZRNFirmwareUpdateThread()
{
    // m_stop is set before the wait, so Pause returns false at its next 10 ms step and the run
    // ends through Finish instead of polling on.
    m_stop = true;
    YdWorkerStop::WaitInDestructor(*this, "the firmware worker");
}

void ZRNFirmwareUpdateThread::SetPackagePath(const QString& path)
{
    // Ignored while running, so a run never sees its path change.
    if (!isRunning())
        m_path = path;
}

void ZRNFirmwareUpdateThread::SetStallLimit(int seconds)
{
    if (isRunning())
        return;
    m_stallLimit = seconds;
    m_stallLimitGiven = true;
}

void ZRNFirmwareUpdateThread::Finish(const QString& message, const QString& detail, bool failed)
{
    // Info goes out before the end signal, and m_busy is cleared between them, so a receiver of
    // SigEndUpdate sees the thread idle. Over the firmware widget's queued connections, the
    // message is therefore handled before the end.
    emit SigUpdateInfo(message, detail, failed);
    m_busy = false;
    emit SigEndUpdate();
}

void ZRNFirmwareUpdateThread::FinishUnknown()
{
    // This is set before Finish, so OutcomeUnknown() is already true when the receiver handles
    // SigUpdateInfo. Passing failed as false makes the firmware widget show a warning icon.
    m_unknown = true;
    Finish(tr("The camera stopped answering during the upgrade (it restarts at the end of one): whether the upgrade "
              "was made is not known."),
           tr("Log in again and look at the camera's firmware version in Camera Settings: the new version shows that the "
              "upgrade was made. Do not start it again before."),
           false);
}

bool ZRNFirmwareUpdateThread::Pause(int ms)
{
    // Sleeps in 10 ms steps and checks both stop requests before each one. Pause(200) sleeps at
    // most 20 times, and a stop ends it within about one step.
    for (int slept = 0; slept < ms; slept += 10) {
        if (m_stop.load() || isInterruptionRequested())
            return false;
        QThread::msleep(10);
    }
    return !m_stop.load() && !isInterruptionRequested();
}

void ZRNFirmwareUpdateThread::run()
{
    // Flags from the previous run are cleared at each start, so OutcomeUnknown speaks of the last
    // run only.
    m_stop = false;
    m_unknown = false;
    // A run already marked busy gets the same message as a missing path, and still emits both end
    // signals.
    if (m_path.isEmpty() || m_busy.load()) {
        Finish(tr("Select the package for firmware upgrade."), QString(), false);
        return;
    }
    m_busy = true;
    IYdDeviceControl* device = DeviceOf(m_cameraIndex);
    if (device == nullptr) {
        // Without an end signal the progress window would stay open for good. The camera it was
        // made for is gone: nothing goes to another.
        Finish(tr("Upgrading failed."), m_cameraIndex >= 0 ? YdControlManager::CameraGoneText() : QString(), true);
        return;
    }

    ReadStallLimit(device);
    // 5 and 10 bracket the start call on the 0–100 scale; the camera's own percentage fills the
    // rest.
    emit SigUpdateProgress(5);
    const int code = device->StartUpgrade(m_path.toLocal8Bit().constData());
    emit SigUpdateProgress(10);
    // No answer: it may have started.
    if (code != 0 && CallFailure::Silent(quint32(code))) {
        FinishUnknown();
        return;
    }
    if (code != 0) {
        // The code is written in hex, e.g. 0x1f gives "ErrorCode = 1f.".
        Finish(tr("Upgrading failed."), QStringLiteral("ErrorCode = %1.").arg(quint32(code), 0, 16), true);
        return;
    }

    // percent holds the latest reported value and previous the value from the last good poll. The
    // timer restarts only on a rise, so it measures how long the upgrade has stalled.
    int percent = 0;
    int previous = 0;
    QElapsedTimer sinceRise;
    sinceRise.start();
    for (;;) {
        // Checked at the top, so a 100 read in the last poll ends the run after its progress was
        // emitted and the pause taken.
        if (percent == 100) {
            Finish(tr("Update firmware success! Please login again."), QString(), false);
            return;
        }
        const int result = device->GetUpgradeProgress(&percent);
        const bool silent = result != 0 && CallFailure::Silent(quint32(result));
        // A camera gone (restarted at the end of the upgrade) or a session over cannot tell any more.
        if (result != 0 && (DeviceOf(m_cameraIndex) != device || CallFailure::SessionOver(quint32(result))
                            || (silent && sinceRise.elapsed() / 1000 > m_stallLimit))) {
            YD_CORE_LOG(4, "ZRNFirmwareUpdateThread::run", "The upgrade's end is not known.%x", quint32(result));
            FinishUnknown();
            return;
        }
        if (silent) {
            // No answer is not the camera's word: read again while it may still tell, within the
            // upgrade's own time.
            YD_CORE_LOG(4, "ZRNFirmwareUpdateThread::run", "No answer to the upgrade progress.%x", quint32(result));
            // The last good value is restored, so an unanswered read neither counts as a rise nor
            // reaches 100.
            percent = previous;
            if (!Pause(kPollMs)) {
                Finish(tr("Upgrading failed."), QString(), true);
                return;
            }
            continue;
        }
        if (result != 0) {
            YD_CORE_LOG(5, "ZRNFirmwareUpdateThread::run", "ZE_CC_GetUpgradeProcess failed.%x", quint32(result));
            const QString message = quint32(result) == kFirmwareMismatch ? tr("Firmwares mismatch.")
                                                                          : tr("Getting upgrade progress failed.");
            Finish(message, QString(), true);
            return;
        }
        if (quint32(percent) > quint32(previous))
            sinceRise.restart();
        // Maps the camera's 0–100 onto 10–100: 0 gives 10, 50 gives 55 and 100 gives 100.
        emit SigUpdateProgress(int(10u + quint32(percent) * 90u / 100u));
        const qint64 stalled = sinceRise.elapsed() / 1000;
        // Only an unchanged percentage counts as a stall. With the default limit of 200, at least
        // 201 whole seconds without a rise end the run, while any rise restarts the count.
        if (percent == previous && stalled > m_stallLimit) {
            YD_CORE_LOG(5, "ZRNFirmwareUpdateThread::run", "Getting upgrade progress timed out.Cost: %lld",
                        static_cast<long long>(stalled));
            Finish(tr("Getting upgrade progress timed out."), QString(), true);
            return;
        }
        // A stop or an interruption during the pause ends the run as failed.
        if (!Pause(kPollMs)) {
            Finish(tr("Upgrading failed."), QString(), true);
            return;
        }
        // Taken after the pause, so the next read is compared with this poll's value.
        previous = percent;
    }
}
