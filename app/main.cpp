// Program entry: the command line goes to the application object only.
#include <QApplication>

#include "ClientMessageLog.h"
#include "ClientStartup.h"

int main(int argc, char* argv[])
{
    // Qt's own start-up messages go to the client's log too, not to the terminal.
    ClientMessageLog::Install();
    QApplication app(argc, argv);
    return ClientStartup::Run();
}
