/*
 * Keeps queued answers and records for the kit's test runs: message answers and responders, exec
 * responders, menu choices, file and colour picks, opened URLs, loading events and system moves.
 * All of them live in one function-local State guarded by a single mutex. Each Push appends to a
 * queue that the matching Take drains in first-in order, except PushExecAnswerFirst, which jumps
 * the queue. When the system layer is built in, file, colour and folder hooks use its test store
 * instead. Reset clears every queue and log.
 */
#include "TVNCustomTest.h"

#include "TVNCustomStyleRegistry.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFont>
#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QWindow>

#include <atomic>

#ifdef WENDAL_HAVE_SYSPORT
#include "SysPortTest.h"
#endif

namespace {

// Here only RecordLoading and OpenUrl consult the flag; every queue works whether or not it is
// set.
std::atomic<bool> g_enabled{false};

struct State
{
    QMutex mutex;
    QQueue<int> messageAnswers;
    QList<TVNCustomTest::MessageRecord> messages;
    QQueue<TVNCustomTest::ExecResponder> execAnswers;
    QQueue<TVNCustomTest::ExecResponder> messageResponders;
    QStringList execLog;
    QQueue<QVariant> menuAnswers;
    QList<TVNCustomTest::LoadingEvent> loading;
    QQueue<QStringList> fileAnswers;
    QQueue<QColor> colorAnswers;
    QList<QUrl> openedUrls;
    QStringList fileDialogFolders;
    bool openUrlResult = true;
    bool systemMoveSupported = false;
    int systemMoves = 0;
};

State& state()
{
    // A function-local static is built on first use, and its construction is thread-safe.
    static State s;
    return s;
}

} // namespace

namespace TVNCustomTest {

void Enable(bool on)
{
    g_enabled = on;
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::Test::Enable(on);
#endif
}

bool IsEnabled()
{
    return g_enabled;
}

void UseFixedFont()
{
    // Running the registry's substitution first marks it done, so it never later replaces the
    // family set here.
    TVNCustomStyleRegistry::instance()->ensureFontSubstitutions();
    const QString family = QStringLiteral("DejaVu Sans");
    for (const char* name : {"Microsoft YaHei", "Microsoft YaHei UI", "Microsoft yahei", "Arial"}) {
        QFont::removeSubstitutions(QString::fromLatin1(name));
        QFont::insertSubstitution(QString::fromLatin1(name), family);
    }
    QFont f(family);
    f.setPointSize(9);
    QApplication::setFont(f);
}

void PushMessageAnswer(int answer)
{
    QMutexLocker lock(&state().mutex);
    state().messageAnswers.enqueue(answer);
}

QList<MessageRecord> Messages()
{
    QMutexLocker lock(&state().mutex);
    return state().messages;
}

void ClearMessages()
{
    QMutexLocker lock(&state().mutex);
    state().messages.clear();
}

void PushExecAnswer(ExecResponder responder)
{
    QMutexLocker lock(&state().mutex);
    state().execAnswers.enqueue(std::move(responder));
}

QStringList ExecLog()
{
    QMutexLocker lock(&state().mutex);
    return state().execLog;
}

void PushMenuAnswer(const QVariant& actionDataOrText)
{
    QMutexLocker lock(&state().mutex);
    state().menuAnswers.enqueue(actionDataOrText);
}

QList<LoadingEvent> LoadingEvents()
{
    QMutexLocker lock(&state().mutex);
    return state().loading;
}

void ClearLoadingEvents()
{
    QMutexLocker lock(&state().mutex);
    state().loading.clear();
}

void PushFileAnswer(const QString& path)
{
    PushFileAnswers(QStringList{path});
}

void PushFileAnswers(const QStringList& paths)
{
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::Test::PushFileAnswers(paths);
#else
    QMutexLocker lock(&state().mutex);
    state().fileAnswers.enqueue(paths);
#endif
}

void PushColorAnswer(const QColor& color)
{
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::Test::PushColorAnswer(color);
#else
    QMutexLocker lock(&state().mutex);
    state().colorAnswers.enqueue(color);
#endif
}

QList<QUrl> OpenedUrls()
{
    QMutexLocker lock(&state().mutex);
    return state().openedUrls;
}

void Reset()
{
    {
        QMutexLocker lock(&state().mutex);
        State& s = state();
        s.messageAnswers.clear();
        s.messages.clear();
        s.execAnswers.clear();
        s.messageResponders.clear();
        s.execLog.clear();
        s.menuAnswers.clear();
        s.loading.clear();
        s.fileAnswers.clear();
        s.colorAnswers.clear();
        s.openedUrls.clear();
        s.fileDialogFolders.clear();
        s.openUrlResult = true;
        s.systemMoves = 0;
    }
#ifdef WENDAL_HAVE_SYSPORT
    SysPort::Test::Reset();
#endif
}

int TakeMessageAnswer()
{
    QMutexLocker lock(&state().mutex);
    // When no answer is queued, the result is 1.
    return state().messageAnswers.isEmpty() ? 1 : state().messageAnswers.dequeue();
}

bool TakeExecAnswer(ExecResponder* out)
{
    QMutexLocker lock(&state().mutex);
    if (state().execAnswers.isEmpty())
        return false;
    *out = state().execAnswers.dequeue();
    return true;
}

bool TakeMessageResponder(ExecResponder* out)
{
    QMutexLocker lock(&state().mutex);
    if (state().messageResponders.isEmpty())
        return false;
    *out = state().messageResponders.dequeue();
    return true;
}

void PushMessageResponder(ExecResponder responder)
{
    QMutexLocker lock(&state().mutex);
    state().messageResponders.enqueue(std::move(responder));
}

void PushExecAnswerFirst(ExecResponder responder)
{
    QMutexLocker lock(&state().mutex);
    // Prepending makes this the next responder taken, ahead of earlier pushes.
    state().execAnswers.prepend(std::move(responder));
}

void LogExec(const QString& className)
{
    QMutexLocker lock(&state().mutex);
    state().execLog << className;
}

bool TakeMenuAnswer(QVariant* out)
{
    QMutexLocker lock(&state().mutex);
    if (state().menuAnswers.isEmpty())
        return false;
    *out = state().menuAnswers.dequeue();
    return true;
}

void RecordMessage(const MessageRecord& record)
{
    QMutexLocker lock(&state().mutex);
    state().messages << record;
}

QStringList FileDialogFolders()
{
#ifdef WENDAL_HAVE_SYSPORT
    return SysPort::Test::FileDialogFolders();
#else
    QMutexLocker lock(&state().mutex);
    return state().fileDialogFolders;
#endif
}

void RecordFileDialogFolder(const QString& folder)
{
#ifdef WENDAL_HAVE_SYSPORT
    // One list with the system layer's dialogs.
    SysPort::Test::RecordFileDialogFolder(folder);
#else
    QMutexLocker lock(&state().mutex);
    state().fileDialogFolders << folder;
#endif
}

void RecordLoading(int id, bool shown, const QString& text)
{
    // Loading events are dropped unless testing is enabled.
    if (!g_enabled)
        return;
    QMutexLocker lock(&state().mutex);
    state().loading << LoadingEvent{id, shown, text};
}

QStringList TakeFileAnswers()
{
#ifdef WENDAL_HAVE_SYSPORT
    return SysPort::Test::TakeFileAnswers();
#else
    QMutexLocker lock(&state().mutex);
    // An empty queue yields an empty list.
    return state().fileAnswers.isEmpty() ? QStringList() : state().fileAnswers.dequeue();
#endif
}

bool TakeFileAnswer(QString* out)
{
    // This drains a whole queued entry but keeps only its first path; the result is false when
    // nothing was queued or that path is empty.
    const QStringList a = TakeFileAnswers();
    *out = a.value(0);
    return !out->isEmpty();
}

bool TakeColorAnswer(QColor* out)
{
#ifdef WENDAL_HAVE_SYSPORT
    *out = SysPort::Test::TakeColorAnswer();
    // An invalid colour from the system layer means no answer was queued.
    return out->isValid();
#else
    QMutexLocker lock(&state().mutex);
    if (state().colorAnswers.isEmpty())
        return false;
    *out = state().colorAnswers.dequeue();
    return true;
#endif
}

bool OpenUrl(const QUrl& url)
{
    // While enabled, the URL is recorded and the configured result is returned without opening
    // anything.
    if (g_enabled) {
        QMutexLocker lock(&state().mutex);
        state().openedUrls << url;
        return state().openUrlResult;
    }
    return QDesktopServices::openUrl(url);
}

void SetOpenUrlResult(bool opened)
{
    QMutexLocker lock(&state().mutex);
    state().openUrlResult = opened;
}

void SetSystemMoveSupported(bool on)
{
    QMutexLocker lock(&state().mutex);
    state().systemMoveSupported = on;
}

int SystemMoves()
{
    QMutexLocker lock(&state().mutex);
    return state().systemMoves;
}

bool StartSystemMove(QWindow* window)
{
    {
        QMutexLocker lock(&state().mutex);
        // When system moves are marked as supported, they are only counted. Otherwise the real
        // move runs after the lock is released, and a null window gives false.
        if (state().systemMoveSupported) {
            ++state().systemMoves;
            return true;
        }
    }
    return window && window->startSystemMove();
}

bool ScreenOverride(QRect* available)
{
#ifdef WENDAL_HAVE_SYSPORT
    return SysPort::Test::ScreenOverride(nullptr, available);
#else
    // Without the system layer there is never an override, and available is left untouched.
    Q_UNUSED(available)
    return false;
#endif
}

} // namespace TVNCustomTest
