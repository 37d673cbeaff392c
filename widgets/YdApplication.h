#pragma once

#include <QApplication>

// The client's application object: each event its GUI thread delivers carries the write ticket
// of the window it goes to (YdWindowTickets), for as long as it is handled, so any write a
// handler makes is checked against the scheme that window was opened for.
class YdApplication : public QApplication
{
    Q_OBJECT

public:
    YdApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
