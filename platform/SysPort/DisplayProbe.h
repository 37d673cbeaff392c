#pragma once

#include "SysPortExport.h"

#include <QByteArray>

namespace SysPort {

// Whether an X display answers, asked before the application object exists: Qt's X11 platform
// aborts the process when it cannot open its display, with a message that blames the program's
// installation.
class SYSPORT_EXPORT DisplayProbe
{
public:
    // The display Qt would open for this command line: -display's argument, else DISPLAY's
    // (empty when neither names one).
    static QByteArray NameFor(int argc, char* argv[]);
    // Whether the X platform would be used (QT_QPA_PLATFORM unset or naming xcb, and no
    // -platform argument naming another).
    static bool UsesX11(int argc, char* argv[]);
    // True when a connection to the display opens.
    static bool Opens(const QByteArray& name);
    // As Opens; when it does not open but a server answered there and refused the connection,
    // refusal holds the server's reason, else it is empty. Standard error
    // is taken over meanwhile: for the start, before any thread writes there.
    static bool Opens(const QByteArray& name, QByteArray* refusal);
    // Whether a local display's server takes connections on its socket, whatever it says then.
    static bool Answers(const QByteArray& name);
    // A local display's socket (empty for another host's display), and whether a server takes
    // connections there: system calls only, for a signal handler too.
    static QByteArray SocketPath(const QByteArray& name);
    static bool AnswersAt(const char* socketPath);
};

} // namespace SysPort
