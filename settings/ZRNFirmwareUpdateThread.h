#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Starts a firmware upgrade on the current camera and follows its percentage until 100, a camera
// error, or a percentage that has not risen for longer than the stall limit. Every run ends with
// one SigUpdateInfo followed by SigEndUpdate. A progress read that gets no answer (the camera
// busy, late, or restarting) is no failed upgrade: the reads go on within the stall limit, and
// when the camera is gone before it told the end, the run ends as not known (OutcomeUnknown),
// saying how to check (the camera's firmware version).
class IYdDeviceControl;

class ZRNFirmwareUpdateThread : public QThread
{
    Q_OBJECT

public:
    // The camera's code for a package that does not fit it.
    static constexpr quint32 kFirmwareMismatch = 0x90006500u;
    static constexpr int kDefaultStallLimit = 200;
    static constexpr int kStallLimitWhenUnset = 600;
    static constexpr int kPollMs = 200;

    // Bound to the camera given, or (negative) to the one current now: a run reads the stall limit
    // ("UpgradeTime", seconds) from it and upgrades it, whatever becomes current meanwhile.
    explicit ZRNFirmwareUpdateThread(QObject* parent = nullptr, int cameraIndex = -1);
    // Stops a run at its next poll and waits for it.
    ~ZRNFirmwareUpdateThread() override;

    void SetPackagePath(const QString& path);
    int StallLimit() const { return m_stallLimit; }
    int CameraIndex() const { return m_cameraIndex; }
    // Tests shorten the limit; ignored while running.
    void SetStallLimit(int seconds);
    bool IsBusy() const { return m_busy.load(); }
    // The last run ended without the camera telling its outcome.
    bool OutcomeUnknown() const { return m_unknown.load(); }

signals:
    void SigUpdateInfo(QString strMsg, QString strDetail, bool bFailed);
    void SigUpdateProgress(int nPercent);
    void SigEndUpdate();

protected:
    void run() override;

private:
    void Finish(const QString& message, const QString& detail, bool failed);
    void FinishUnknown();
    // Sleeps in small steps; false when asked to stop.
    bool Pause(int ms);
    // The camera's stall limit, unless a test gave one.
    void ReadStallLimit(IYdDeviceControl* device);

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unknown{false};
    const int m_cameraIndex; // negative: no camera was current at construction
    QString m_path;
    std::atomic<int> m_stallLimit{kDefaultStallLimit};
    bool m_stallLimitGiven = false; // set while idle, read by the run
};
