/*
 * Keeps the test hooks in one process-wide State, guarded by its mutex, which the library's
 * dialog, screen and ping code can consult instead of the real system. Tests push answers or set
 * overrides, the library takes them in order, and Reset empties everything.
 */
#include "SysPortTest.h"

#include "FileDialogFolder.h"
#include "Screen.h"
#include "ScreenNotifier.h"

#include <QMutex>
#include <QMutexLocker>
#include <QQueue>

#include <atomic>

namespace SysPort {
namespace Test {

namespace {
struct State
{
    QMutex lock;
    bool enabled = false;
    QQueue<QStringList> fileAnswers;
    QQueue<QColor> colorAnswers;
    QStringList fileDialogFolders;
    bool screenSet = false;
    QRect primary, available;
    std::function<QColor(QPoint)> pixelSource;
    QString pingProgram;
};

State& state()
{
    // A function-local static is built on its first call, and C++ makes that first construction
    // thread-safe.
    static State s;
    return s;
}

// Kept outside State as an atomic, so counting ping starts takes no lock.
std::atomic<int> g_pingStarted{0};
} // namespace

void Enable(bool on)
{
    QMutexLocker l(&state().lock);
    state().enabled = on;
}

bool IsEnabled()
{
    QMutexLocker l(&state().lock);
    return state().enabled;
}

void PushFileAnswer(const QString& path)
{
    QMutexLocker l(&state().lock);
    // An empty path queues an empty list, which TakeFileAnswer then returns as an empty string,
    // the same as cancelled.
    state().fileAnswers.enqueue(path.isEmpty() ? QStringList() : QStringList{path});
}

void PushFileAnswers(const QStringList& paths)
{
    QMutexLocker l(&state().lock);
    state().fileAnswers.enqueue(paths);
}

void PushColorAnswer(const QColor& c)
{
    QMutexLocker l(&state().lock);
    state().colorAnswers.enqueue(c);
}

QStringList TakeFileAnswers()
{
    QMutexLocker l(&state().lock);
    // An empty queue gives an empty list, read as cancelled.
    return state().fileAnswers.isEmpty() ? QStringList() : state().fileAnswers.dequeue();
}

QString TakeFileAnswer()
{
    const QStringList a = TakeFileAnswers();
    // Of several queued paths, only the first is returned; the rest are dropped with the list.
    return a.isEmpty() ? QString() : a.first();
}

void RecordFileDialogFolder(const QString& folder)
{
    QMutexLocker l(&state().lock);
    state().fileDialogFolders << folder;
}

QStringList FileDialogFolders()
{
    QMutexLocker l(&state().lock);
    return state().fileDialogFolders;
}

QColor TakeColorAnswer()
{
    QMutexLocker l(&state().lock);
    return state().colorAnswers.isEmpty() ? QColor() : state().colorAnswers.dequeue();
}

void SetScreen(const QRect& primary, const QRect& available)
{
    {
        QMutexLocker l(&state().lock);
        // A null primary turns the override off, so ScreenOverride returns false again.
        state().screenSet = !primary.isNull();
        state().primary = primary;
        // A null available falls back to primary: SetScreen(QRect(0,0,1920,1080), QRect()) makes
        // both 0,0 1920x1080.
        state().available = available.isNull() ? primary : available;
    }
    // Emitted after the lock is released, since a slot run directly may call ScreenOverride, which
    // takes the same non-recursive mutex.
    if (ScreenNotifier* n = Screen::Notifier())
        emit n->SigGeometryChanged();
}

bool ScreenOverride(QRect* primary, QRect* available)
{
    QMutexLocker l(&state().lock);
    if (!state().screenSet)
        return false;
    // Either pointer may be null when the caller wants only one rectangle.
    if (primary)
        *primary = state().primary;
    if (available)
        *available = state().available;
    return true;
}

void SetPixelSource(std::function<QColor(QPoint)> f)
{
    QMutexLocker l(&state().lock);
    state().pixelSource = std::move(f);
}

std::function<QColor(QPoint)> PixelSource()
{
    QMutexLocker l(&state().lock);
    return state().pixelSource;
}

void SetPingProgram(const QString& path)
{
    QMutexLocker l(&state().lock);
    state().pingProgram = path;
}

QString PingProgram()
{
    QMutexLocker l(&state().lock);
    return state().pingProgram;
}

int PingProcessesStarted()
{
    return g_pingStarted.load();
}

void NotePingProcessStarted()
{
    ++g_pingStarted;
}

void Reset()
{
    bool hadScreen;
    {
        QMutexLocker l(&state().lock);
        State& s = state();
        s.fileAnswers.clear();
        s.colorAnswers.clear();
        s.fileDialogFolders.clear();
        // Remembered so that the change is announced only when an override was actually removed.
        hadScreen = s.screenSet;
        s.screenSet = false;
        s.primary = s.available = QRect();
        s.pixelSource = nullptr;
        s.pingProgram.clear();
    }
    FileDialogFolder::Forget();
    if (hadScreen) {
        if (ScreenNotifier* n = Screen::Notifier())
            emit n->SigGeometryChanged();
    }
}

} // namespace Test
} // namespace SysPort
