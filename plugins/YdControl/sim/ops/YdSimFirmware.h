#pragma once

#include <QtCore/QString>
#include <memory>
#include <mutex>

#include "YdSimCameraExt.h"

class YdSimCamera;

// Firmware upgrade of one camera: progress grows over about six seconds (scaled) on the camera's
// engine, a package for another model fails at about 30 %, at 100 % the version changes and the
// camera reboots a second later. Its mutex is a leaf lock.
class YDSIM_EXPORT YdSimFirmware : public YdSimCameraExt
{
public:
    // Starts an upgrade from a package file; 0 or FW_UNREADABLE / FW_BUSY.
    quint32 Start(const std::shared_ptr<YdSimCamera>& camera, const QString& packagePath);
    // 0 with the percentage, or the code of the failed upgrade.
    quint32 Progress(int* percent) const;

    // Camera goes offline now-ish and comes back after five seconds (scaled), run stopped.
    static void Reboot(const std::shared_ptr<YdSimCamera>& camera, qint64 delayMs);
    // Version after an upgrade: the package's, else the current one with its trailing ".N" raised
    // (".1" appended when it has none); never longer than the record's 31 bytes.
    static QString NextVersion(const QString& current, const QString& packaged);

private:
    void Tick(const std::shared_ptr<YdSimCamera>& camera, quint64 serial);

    mutable std::mutex m_mutex;
    bool m_running = false;
    quint32 m_failCode = 0;
    int m_failAt = -1;           // percent at which the upgrade fails (-1 never)
    qint64 m_elapsedMs = 0;
    qint64 m_lastMs = 0;
    qint64 m_durationMs = 0;
    int m_percent = 0;
    QString m_version;           // version named by the package (may be empty)
    quint64 m_serial = 0;
};
