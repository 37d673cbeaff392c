#pragma once

#include <QtCore/QObject>

#include <atomic>
#include <memory>

class IYdDeviceControl;

// Asks a camera for its file transfer's progress (GetFileAccessProgress) on a thread of its own:
// the answer comes as SigProgress on the GUI thread. While an ask is unanswered (a camera that
// holds it) further asks are skipped instead of piling up; the GUI thread never waits in it. An
// ask still held when this goes ends on its own and reports to nobody. GUI thread only.
class YdProgressPoll : public QObject
{
    Q_OBJECT

public:
    explicit YdProgressPoll(QObject* parent = nullptr);

    // False when skipped (no camera, or the last ask is still unanswered).
    bool Ask(IYdDeviceControl* device);
    bool Asking() const { return m_runs->load(); }

signals:
    // Only a read that succeeded is reported.
    void SigProgress(qint64 total, qint64 current);

private:
    std::shared_ptr<std::atomic<bool>> m_runs = std::make_shared<std::atomic<bool>>(false);
};
