// Program entry: the command line goes to the application object only.
#include <QApplication>

#include "ClientStartup.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return ClientStartup::Run();
}
