// Program entry: the command line goes to the application object only.
#include "YdApplication.h"

#include <sys/stat.h>

#include "ClientMessageLog.h"
#include "ClientStartup.h"
#include "PipeSignal.h"
#include "StopSignals.h"

int main(int argc, char* argv[])
{
    // A stop (Ctrl+C, a TERM, a HUP) that comes while the client starts waits until the client can
    // end in order, instead of killing it where it stands.
    SysPort::StopSignals::Hold();
    // Everything the client writes (its data, log, settings, crash reports) is for its user only,
    // however it was started.
    ::umask(077);
    // A display or socket gone under it fails a write instead of killing the client: the client
    // ends in order, with the status it chooses.
    PipeSignal::Catch();
    // Qt's own start-up messages go to the client's log too, not to the terminal.
    ClientMessageLog::Install();
    // Qt would abort where its display does not answer: said, and the status of a display lost.
    if (!ClientStartup::DisplayOpens(argc, argv))
        return ClientStartup::kDisplayLostStatus;
    // It may still go before Qt has connected, or while the client starts: its own line then.
    ClientStartup::WatchDisplayAtStart(argc, argv);
    // Nothing of Qt's left in the temporary folder.
    ClientStartup::ProvideRuntimeFolder();
    YdApplication app(argc, argv);
    return ClientStartup::Run();
}
