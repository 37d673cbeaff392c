#include "DisplayProbe.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace SysPort {

namespace {
// The argument after the option (Qt takes both "-display" and "--display"); null without it.
const char* optionValue(int argc, char* argv[], const char* option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, option) == 0)
            return argv[i + 1];
    }
    return nullptr;
}
} // namespace

QByteArray DisplayProbe::NameFor(int argc, char* argv[])
{
    if (const char* given = optionValue(argc, argv, "-display"))
        return QByteArray(given);
    return qgetenv("DISPLAY");
}

bool DisplayProbe::UsesX11(int argc, char* argv[])
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (const char* given = optionValue(argc, argv, "-platform"))
        platform = given;
    // "xcb:option=value": the name before the colon.
    platform = platform.split(':').value(0).trimmed();
    return platform.isEmpty() || platform == "xcb";
}

bool DisplayProbe::Opens(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool opened = connection != nullptr && xcb_connection_has_error(connection) == 0;
    if (connection != nullptr)
        xcb_disconnect(connection);
    return opened;
}

} // namespace SysPort
