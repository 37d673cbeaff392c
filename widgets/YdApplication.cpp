#include "YdApplication.h"

#include <QThread>

#include "YdCameraWait.h"
#include "YdCameraWaitWindow.h"
#include "YdWindowTickets.h"

YdApplication::YdApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    YdWindowTickets::Install();
    YdCameraWaitWindow::Install();
    YdWriteTicket::AskForTickets();
}

bool YdApplication::notify(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || event == nullptr || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // A window deleted by what runs while a handler of its waits for a camera goes once that
    // handler is back in its own loop, not under it.
    if (event->type() == QEvent::DeferredDelete && YdCameraWait::HoldDelete(receiver))
        return true;
    const YdWriteTicket::Handling handling(receiver, int(event->type()));
    const YdWriteTicket::Carry carry(YdWindowTickets::ForEvent(receiver, event),
                                     YdWindowTickets::ByTheProgram(receiver, event));
    return QApplication::notify(receiver, event);
}
