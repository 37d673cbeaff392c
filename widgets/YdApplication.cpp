#include "YdApplication.h"

#include <QThread>

#include "YdWindowTickets.h"

YdApplication::YdApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    YdWindowTickets::Install();
    YdWriteTicket::AskForTickets();
}

bool YdApplication::notify(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || event == nullptr || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    const YdWriteTicket::Handling handling(receiver, int(event->type()));
    const YdWriteTicket::Carry carry(YdWindowTickets::ForEvent(receiver, event),
                                     YdWindowTickets::ByTheProgram(receiver, event));
    return QApplication::notify(receiver, event);
}
