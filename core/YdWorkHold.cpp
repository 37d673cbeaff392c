#include "YdWorkHold.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QVariant>

namespace {
const char* const kWorkProperty = "ydUsersWork";
}

void YdWorkHold::MarkWork(QThread* thread)
{
    if (thread != nullptr)
        thread->setProperty(kWorkProperty, true);
}

bool YdWorkHold::IsWork(const QThread* thread)
{
    return thread != nullptr && thread->property(kWorkProperty).toBool();
}

bool YdWorkHold::WorkRuns(const QObject* owner)
{
    if (owner == nullptr)
        return false;
    for (const QThread* thread : owner->findChildren<QThread*>()) {
        if (IsWork(thread) && thread->isRunning())
            return true;
    }
    return false;
}

void YdWorkHold::HandOver(QObject* owner)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (owner == nullptr || app == nullptr)
        return;
    for (QThread* thread : owner->findChildren<QThread*>()) {
        if (!IsWork(thread))
            continue;
        // Connected before the look: a thread that ends in between is still deleted, by its old
        // owner (whose deletion drops the posted deletion) or by this connection.
        // Queued by name: the argument types are then known from here, and the ending thread does not
        // read the object (its meta-object) that this thread is about to delete.
        const QMetaObject::Connection ending =
            QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater, Qt::QueuedConnection);
        if (!thread->isRunning()) {
            QObject::disconnect(ending);
            continue;
        }
        thread->setParent(app);
    }
}

bool YdWorkHold::HandOver(QThread* thread, std::function<void()> afterEnd)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (thread == nullptr || app == nullptr)
        return false;
    // Connected before the look: a thread not running then has its end behind it or under way
    // (isRunning is false from before finished), and its owner deletes it as ever.
    const QMetaObject::Connection ending = QObject::connect(
        thread, &QThread::finished, thread,
        [thread, afterEnd] {
            if (afterEnd)
                afterEnd();
            thread->deleteLater();
        },
        Qt::QueuedConnection);
    if (!thread->isRunning()) {
        QObject::disconnect(ending);
        return false;
    }
    thread->requestInterruption();
    thread->setParent(app);
    return true;
}
