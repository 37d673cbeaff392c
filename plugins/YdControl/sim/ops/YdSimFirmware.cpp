/*
 * Runs a simulated firmware upgrade of one camera on the camera's engine scheduler. Start checks
 * the package header, reads the camera's serial and model under the camera mutex, picks a failure
 * point (an injected failure or a model mismatch), resets the progress state under its own mutex
 * and schedules the first Tick. Each Tick advances elapsed time and schedules the next one; at 100
 * % it writes the new version from NextVersion, persists the camera and calls Reboot. m_serial
 * tags each run, so a tick from an earlier run returns with no effect. The camera mutex and
 * m_mutex are taken one after the other, never together.
 */
#include "YdSimFirmware.h"

#include "OwnFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include "YdSimCamera.h"
#include "YdSimClock.h"
#include "YdSimErrors.h"
#include "YdSimOps.h"
#include "YdSimFailure.h"
#include "YdSimWorld.h"

quint32 YdSimFirmware::Start(const std::shared_ptr<YdSimCamera>& cam, const QString& path)
{
    QFile f(path);
    // An empty path, a file that will not open and an empty file all give FW_UNREADABLE before any
    // state is touched, so a running upgrade is left alone.
    if (path.isEmpty() || !SysPort::OwnFile::OpenFile(&f, QIODevice::ReadOnly, nullptr) || f.size() == 0)
        return YdSimError::FW_UNREADABLE;
    // A package starts with "YDSIMFW:"; "<model>:<version>" after it on the first line names the
    // model it is for and the version it installs. Any other file is no firmware at all.
    static const QByteArray kHeader("YDSIMFW:");
    const QByteArray head = f.read(256);
    if (!head.startsWith(kHeader))
        return YdSimError::FW_UNREADABLE;
    // Only the first line within the first 256 bytes counts. For "YDSIMFW:X1:2.0\n…" the parts are
    // "X1" and "2.0". Missing parts become empty strings through value(), and an empty model skips
    // the model check.
    const QByteArray line = head.left(head.indexOf('\n') < 0 ? head.size() : head.indexOf('\n'));
    const QList<QByteArray> parts = line.mid(kHeader.size()).split(':');
    const QString model = QString::fromUtf8(parts.value(0)).trimmed();
    const QString version = QString::fromUtf8(parts.value(1)).trimmed();
    QString serial, camModel;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        serial = cam->serial;
        camModel = cam->model;
    }
    YdSimFailure injected;
    // The failure is asked for before the busy check, so the query happens even when the call then
    // returns FW_BUSY.
    const bool fails = YdSimWorld::Instance().TakeFailure(serial, QStringLiteral("StartUpgrade"), YdSimFailure::InOperation, &injected);
    quint64 serialNo = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running)
            return YdSimError::FW_BUSY;
        m_running = true;
        m_failCode = 0;
        m_failAt = -1;
        // An injected failure takes precedence over a model mismatch; both stop the run at 30 %.
        if (fails) {
            m_failAt = 30;
            m_failCode = injected.code;
        } else if (!model.isEmpty() && model != camModel) {
            m_failAt = 30;
            m_failCode = YdSimError::FW_MISMATCH;
        }
        m_elapsedMs = 0;
        m_lastMs = YdSimClock::NowMs();
        m_durationMs = YdSimClock::Scaled(6000);
        m_percent = 0;
        m_version = version;
        // The new serial makes ticks still queued from an earlier run return early.
        serialNo = ++m_serial;
    }
    std::weak_ptr<YdSimCamera> weak = cam;
    // A weak pointer keeps the queued tick from holding the camera alive; once the camera is gone,
    // the tick chain ends.
    cam->Engine().Schedule(10, [weak, serialNo] {
        if (auto c = weak.lock())
            c->Ext<YdSimFirmware>()->Tick(c, serialNo);
    });
    return 0;
}

quint32 YdSimFirmware::Progress(int* percent) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (percent != nullptr)
        *percent = m_percent;
    // The failure code is reported only after the run has stopped. While it is still running, the
    // result is 0 even if a failure is planned.
    return !m_running && m_failCode != 0 ? m_failCode : 0;
}

void YdSimFirmware::Tick(const std::shared_ptr<YdSimCamera>& cam, quint64 serialNo)
{
    bool stalled = false;
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        stalled = cam->stallUpgrade;
    }
    bool done = false;
    QString version;
    qint64 step = 100;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running || serialNo != m_serial)
            return;
        const qint64 now = YdSimClock::NowMs();
        // While stalled, m_lastMs still moves forward, so the stalled time is dropped rather than
        // counted on the next tick.
        if (!stalled)
            m_elapsedMs += now - m_lastMs;
        m_lastMs = now;
        // With a duration of 6000 ms and 1800 ms elapsed, pct is 30. qMax keeps a zero duration
        // from dividing by zero.
        const int pct = int(qMin<qint64>(100, m_elapsedMs * 100 / qMax<qint64>(1, m_durationMs)));
        // On failure the percentage is pinned at the failure point and no further tick is
        // scheduled, so Progress returns the code from now on.
        if (m_failAt >= 0 && pct >= m_failAt) {
            m_percent = m_failAt;
            m_running = false;
            return;
        }
        // 100 % only once the camera runs the new version (below), so whoever sees it reads that
        m_percent = qMax(m_percent, qMin(pct, 99));
        // The tick interval is a twentieth of the duration, kept between 1 and 100 ms: 6000 gives
        // 100, 400 gives 20.
        step = qMin<qint64>(100, qMax<qint64>(1, m_durationMs / 20));
        if (pct >= 100) {
            done = true;
            version = m_version;
        }
    }
    if (!done) {
        std::weak_ptr<YdSimCamera> weak = cam;
        cam->Engine().Schedule(step, [weak, serialNo] {
            if (auto c = weak.lock())
                c->Ext<YdSimFirmware>()->Tick(c, serialNo);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(cam->mutex);
        cam->firmware = NextVersion(cam->firmware, version);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The run is marked finished only if it is still the same run that reached 100 %.
        if (m_running && serialNo == m_serial) {
            m_percent = 100;
            m_running = false;
        }
    }
    cam->Persist();
    YdSimWorld::Instance().Touch();
    // a poller must get to see 100 % before the camera goes away, however fast the clock runs
    Reboot(cam, qMax<qint64>(1000, YdSimClock::Scaled(1000)));
}

void YdSimFirmware::Reboot(const std::shared_ptr<YdSimCamera>& cam, qint64 delayMs)
{
    std::weak_ptr<YdSimCamera> weak = cam;
    // After the delay the camera goes offline and is hidden. A second scheduled step brings it
    // back online and sends Online, unless it has been removed in the meantime.
    cam->Engine().Schedule(delayMs, [weak] {
        auto c = weak.lock();
        if (!c)
            return;
        c->GoOffline();
        YdSimWorld::Instance().HideFor(c, 5000);
        std::weak_ptr<YdSimCamera> w2 = c;
        c->Engine().Schedule(YdSimClock::Scaled(5000), [w2] {
            auto back = w2.lock();
            if (!back)
                return;
            {
                std::lock_guard<std::mutex> lock(back->mutex);
                if (back->removed)
                    return;
                back->online = true;
            }
            back->Notify({YdSimCameraEvent::Online, QString()});
            YdSimWorld::Instance().Touch();
        });
    });
}

QString YdSimFirmware::NextVersion(const QString& current, const QString& packaged)
{
    enum { kMaxBytes = 31 };
    // A version named in the package replaces the current one, cut to 31 bytes of UTF-8.
    if (!packaged.isEmpty())
        return QString::fromUtf8(YdSimOps::CutUtf8(packaged, kMaxBytes));
    // "1.2.7" becomes "1.2.8" and "v2" becomes "v2.1". A seven-digit tail does not match, so
    // "1.1234567" becomes "1.1234567.1".
    static const QRegularExpression counted(QStringLiteral("^(.*\\S)\\.(\\d{1,6})$"));
    QString base = current;
    qint64 count = 1;
    const QRegularExpressionMatch m = counted.match(current);
    // a trailing ".N" is raised, so the text does not grow with every upgrade
    if (m.hasMatch()) {
        base = m.captured(1);
        count = m.captured(2).toLongLong() + 1;
    }
    const QString suffix = QStringLiteral(".%1").arg(count);
    // The base is cut so that base plus suffix fits in 31 bytes; the suffix is ASCII, so its size
    // equals its byte count.
    return QString::fromUtf8(YdSimOps::CutUtf8(base, kMaxBytes - suffix.size())) + suffix;
}
