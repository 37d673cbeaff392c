#include "YdWorkerStop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <map>

namespace {
struct Added
{
    std::function<void()> ask;
    std::function<bool()> running;
};

std::map<const void*, Added>& AddedWorkers()
{
    static std::map<const void*, Added> workers;
    return workers;
}

QList<QPointer<QThread>> RunningThreads()
{
    QList<QObject*> roots;
    if (QCoreApplication* app = QCoreApplication::instance())
        roots << app;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A top-level widget with a parent widget is found among that parent's children.
            if (top->parent() == nullptr)
                roots << top;
        }
    }
    QList<QPointer<QThread>> threads;
    for (QObject* root : roots) {
        for (QThread* thread : root->findChildren<QThread*>()) {
            if (thread != QThread::currentThread() && thread->isRunning())
                threads << thread;
        }
    }
    return threads;
}
} // namespace

void YdWorkerStop::Add(const void* owner, std::function<void()> ask, std::function<bool()> running)
{
    AddedWorkers()[owner] = Added{std::move(ask), std::move(running)};
}

void YdWorkerStop::Remove(const void* owner)
{
    AddedWorkers().erase(owner);
}

bool YdWorkerStop::Stop(int limitMs)
{
    const QDeadlineTimer deadline(qMax(0, limitMs));
    const QList<QPointer<QThread>> threads = RunningThreads();
    for (const QPointer<QThread>& thread : threads)
        thread->requestInterruption();
    for (auto& entry : AddedWorkers()) {
        if (entry.second.ask)
            entry.second.ask();
    }
    bool allEnded = true;
    for (const QPointer<QThread>& thread : threads) {
        // Waiting runs no events, so none of them is deleted meanwhile.
        if (thread != nullptr && !thread->wait(deadline))
            allEnded = false;
    }
    for (auto& entry : AddedWorkers()) {
        while (entry.second.running && entry.second.running()) {
            if (deadline.hasExpired()) {
                allEnded = false;
                break;
            }
            QThread::msleep(5);
        }
    }
    return allEnded;
}

int YdWorkerStop::Running()
{
    int count = RunningThreads().size();
    for (auto& entry : AddedWorkers()) {
        if (entry.second.running && entry.second.running())
            ++count;
    }
    return count;
}
