#include "KeyboardSteps.h"

#include <QObject>
#include <QTimer>

#include <utility>

namespace {

int g_pending = 0;

// Lives as long as its step is to come: a child of the step's context, it goes with it.
class PendingStep : public QObject
{
public:
    PendingStep(QObject* context, std::function<void()> step) : QObject(context), m_step(std::move(step)) { ++g_pending; }
    ~PendingStep() override { --g_pending; }

    // Counted off before it runs: a step may schedule the next one, or end its own context.
    void Run()
    {
        std::function<void()> step = std::move(m_step);
        delete this;
        step();
    }

private:
    std::function<void()> m_step;
};

} // namespace

namespace SysPort {

void KeyboardSteps::Later(QObject* context, int delayMs, std::function<void()> step)
{
    if (context == nullptr)
        return;
    auto* pending = new PendingStep(context, std::move(step));
    QTimer::singleShot(delayMs, pending, [pending] { pending->Run(); });
}

int KeyboardSteps::Pending()
{
    return g_pending;
}

} // namespace SysPort
