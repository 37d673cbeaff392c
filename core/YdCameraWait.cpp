#include "YdCameraWait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

#include <algorithm>
#include <utility>
#include <vector>

#include "YdWorkerStop.h"

namespace {

struct Frame
{
    QString key;
    QEventLoop* loop;
    const std::function<bool()>* done;
    bool letGo;
};

struct Later
{
    QPointer<QObject> context;
    std::function<void()> fn;
};

std::vector<Frame*>& Stack()
{
    static std::vector<Frame*> stack;
    return stack;
}

YdCameraWait::Window& TheWindow()
{
    static YdCameraWait::Window window;
    return window;
}

// The camera the window names now; empty while it is not shown.
QString& Shown()
{
    static QString key;
    return key;
}

std::vector<Later>& Pending()
{
    static std::vector<Later> pending;
    return pending;
}

std::vector<QPointer<QObject>>& HeldDeletes()
{
    static std::vector<QPointer<QObject>> held;
    return held;
}

void ShowFor(const QString& key)
{
    if (Shown() == key)
        return;
    Shown() = key;
    if (TheWindow().show)
        TheWindow().show(key);
}

// Carries out what waited for the stack, as a deferred delete of its own: Qt takes that in the
// event loop of the handler that posted it (the one that made the outermost wait), once that
// handler has returned, and in no loop the handler starts after.
class Runner : public QObject
{
public:
    Runner(std::vector<Later> work, std::vector<QPointer<QObject>> deletes)
        : m_work(std::move(work)), m_deletes(std::move(deletes))
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete) {
            for (const QPointer<QObject>& object : m_deletes)
                delete object.data();
            for (Later& later : m_work) {
                if (later.context != nullptr)
                    later.fn();
            }
        }
        return QObject::event(event);
    }

private:
    std::vector<Later> m_work;
    std::vector<QPointer<QObject>> m_deletes;
};

} // namespace

void YdCameraWait::SetWindow(Window window) { TheWindow() = std::move(window); }

YdCameraWait::Outcome YdCameraWait::Wait(const QString& key, const std::function<bool()>& done)
{
    if (done())
        return Answered;
    QEventLoop loop;
    Frame frame{key, &loop, &done, false};
    Stack().push_back(&frame);
    ShowFor(key);
    while (!done() && !frame.letGo && !YdWorkerStop::Ending()) {
        // Negative: the client quits, which ends every loop.
        if (loop.exec() < 0)
            break;
    }
    const bool answered = done();
    Stack().erase(std::find(Stack().begin(), Stack().end(), &frame));
    if (Stack().empty()) {
        Unwound();
    } else {
        ShowFor(Stack().back()->key);
        // An outer wait whose call came back while this one ran returns next.
        QuitSatisfied();
    }
    return answered ? Answered : LetGoBefore;
}

void YdCameraWait::Wake()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QuitSatisfied(); }, Qt::QueuedConnection);
}

void YdCameraWait::QuitSatisfied()
{
    const bool ending = YdWorkerStop::Ending();
    for (Frame* frame : Stack()) {
        if (ending || frame->letGo || (*frame->done)())
            frame->loop->quit();
    }
}

int YdCameraWait::Depth() { return int(Stack().size()); }

bool YdCameraWait::Waits(const QString& key)
{
    return std::any_of(Stack().begin(), Stack().end(), [&key](const Frame* frame) { return frame->key == key; });
}

void YdCameraWait::LetGo(const QString& key)
{
    for (Frame* frame : Stack()) {
        if (frame->key == key)
            frame->letGo = true;
    }
    QuitSatisfied();
}

bool YdCameraWait::AfterWaits(QObject* context, std::function<void()> fn)
{
    if (Stack().empty())
        return false;
    Pending().push_back(Later{QPointer<QObject>(context), std::move(fn)});
    return true;
}

bool YdCameraWait::HoldDelete(QObject* object)
{
    if (Stack().empty() || object == nullptr || dynamic_cast<Runner*>(object) != nullptr)
        return false;
    HeldDeletes().emplace_back(object);
    return true;
}

void YdCameraWait::Unwound()
{
    Shown().clear();
    if (TheWindow().hide)
        TheWindow().hide();
    if (Pending().empty() && HeldDeletes().empty())
        return;
    std::vector<Later> work;
    work.swap(Pending());
    std::vector<QPointer<QObject>> deletes;
    deletes.swap(HeldDeletes());
    (new Runner(std::move(work), std::move(deletes)))->deleteLater();
}
