/*
 * Keeps one put-back per window in a GUI-thread list. Hold replaces a window's entry, Release
 * drops it along with the entries of destroyed windows, and PutBackAll runs what remains.
 */
#include "YdWindowPutBack.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include "YdWindowTickets.h"
#include "YdWriteTicket.h"

namespace {

struct Held
{
    QPointer<QWidget> window;
    const QWidget* key = nullptr;
    std::function<void()> putBack;
};

// The GUI thread's only.
QList<Held>& AllHeld()
{
    static QList<Held> held;
    return held;
}

} // namespace

void YdWindowPutBack::Hold(QWidget* window, std::function<void()> putBack)
{
    if (window == nullptr)
        return;
    Release(window);
    AllHeld().append(Held{QPointer<QWidget>(window), window, std::move(putBack)});
}

void YdWindowPutBack::Release(QWidget* window)
{
    QList<Held>& held = AllHeld();
    for (int i = held.size() - 1; i >= 0; --i) {
        if (held.at(i).key == window || held.at(i).window.isNull())
            held.removeAt(i);
    }
}

void YdWindowPutBack::PutBackAll()
{
    // Copied and cleared first, so that a put-back which calls Hold or Release cannot change the
    // list being walked.
    const QList<Held> held = AllHeld();
    AllHeld().clear();
    for (const Held& entry : held) {
        if (entry.window.isNull() || !entry.putBack)
            continue;
        std::shared_ptr<YdWriteTicket> ticket = YdWindowTickets::HeldFor(entry.window.data());
        // If no ticket is held for the window, the current ticket is carried instead.
        if (!ticket)
            ticket = YdWriteTicket::Current();
        const YdWriteTicket::Carry carry(std::move(ticket), true);
        entry.putBack();
    }
}
