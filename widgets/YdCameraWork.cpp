#include "YdCameraWork.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include "TVNCustomLoading.h"
#include "YdWorkHold.h"
#include "YdWriteTicket.h"

namespace {
const char* const kName = "YdCameraWork";
}

QThread* YdCameraWork::Start(QObject* owner, IYdDeviceControl* camera, const QString& text, bool write, Work work,
                             End end)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (owner == nullptr || camera == nullptr || app == nullptr || !work)
        return nullptr;
    QThread* thread = QThread::create(YdWriteTicket::Carried([camera, work] { work(camera); }));
    if (thread == nullptr)
        return nullptr;
    thread->setParent(owner);
    thread->setObjectName(QLatin1String(kName));
    if (write)
        YdWorkHold::MarkWork(thread);
    // The thread's own: it goes with the thread, whatever became of its owner. Connected first: the
    // window goes before the outcome is shown, so that a box about it is not held back behind it.
    TVNCustomLoading::WithThread(thread, text);
    if (end)
        QObject::connect(thread, &QThread::finished, owner, [end] { end(); }, Qt::QueuedConnection);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater, Qt::QueuedConnection);
    // Its owner's children are deleted after this signal: a running thread is the application's
    // from then on.
    const QPointer<QThread> running(thread);
    QObject::connect(owner, &QObject::destroyed, thread, [running] {
        if (!running.isNull())
            YdWorkHold::HandOver(running.data(), nullptr);
    });
    thread->start();
    return thread;
}

bool YdCameraWork::Runs(const QObject* owner)
{
    if (owner == nullptr)
        return false;
    for (const QThread* thread : owner->findChildren<QThread*>(QLatin1String(kName))) {
        if (thread->isRunning())
            return true;
    }
    return false;
}
