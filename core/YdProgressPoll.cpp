/*
 * Runs each progress ask on a short-lived thread. Ask sets the shared busy flag. The thread reads
 * the device, queues SigProgress onto the application object's thread and clears the flag. While
 * the flag is set, Ask returns false.
 */
#include "YdProgressPoll.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include "IYdDeviceControl.h"
#include "YdCoreLog.h"
#include "YdWorkHold.h"

YdProgressPoll::YdProgressPoll(QObject* parent)
    : QObject(parent)
{
}

bool YdProgressPoll::Ask(IYdDeviceControl* device)
{
    // exchange sets the flag and returns its old value in one step, so two asks cannot both start.
    if (device == nullptr || m_runs->exchange(true))
        return false;
    // Copies of the shared flag and a guarded pointer let the thread outlive this object.
    const std::shared_ptr<std::atomic<bool>> runs = m_runs;
    const QPointer<YdProgressPoll> receiver(this);
    QThread* poll = QThread::create([device, runs, receiver] {
        qint64 total = 0;
        qint64 current = 0;
        const bool read = device->GetFileAccessProgress(&total, &current);
        if (!read)
            YD_CORE_LOG(5, "YdProgressPoll::Ask", "GetFileAccessProgress Failed");
        // The receiver is looked at on its own thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, read, total, current] {
                if (read && !receiver.isNull())
                    emit receiver->SigProgress(total, current);
            },
            Qt::QueuedConnection);
        *runs = false;
    });
    // No thread was made, so the busy flag is reset here.
    if (poll == nullptr) {
        *runs = false;
        return false;
    }
    poll->start();
    // Its own end deletes it; the client's end waits for it within its bound.
    if (!YdWorkHold::HandOver(poll, nullptr))
        poll->deleteLater();
    return true;
}
