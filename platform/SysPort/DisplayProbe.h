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
};

} // namespace SysPort
