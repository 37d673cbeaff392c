#include "DisplayProbe.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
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

bool DisplayProbe::Opens(const QByteArray& name, QByteArray* refusal)
{
    refusal->clear();
    if (name.isEmpty())
        return false;
    // A server that answers but refuses the client writes its reason to standard error from inside
    // the connection's set-up: taken from there (the terminal gets the client's own line).
    int reasons[2] = {-1, -1};
    const int terminal = ::dup(STDERR_FILENO);
    const bool caught = terminal >= 0 && ::pipe2(reasons, O_CLOEXEC | O_NONBLOCK) == 0
        && ::dup2(reasons[1], STDERR_FILENO) >= 0;
    const bool opened = Opens(name);
    if (terminal >= 0) {
        ::dup2(terminal, STDERR_FILENO);
        ::close(terminal);
    }
    if (reasons[1] >= 0)
        ::close(reasons[1]);
    if (caught) {
        char bytes[1024];
        ssize_t count = 0;
        while ((count = ::read(reasons[0], bytes, sizeof bytes)) > 0 && refusal->size() < 4096)
            refusal->append(bytes, int(count));
    }
    if (reasons[0] >= 0)
        ::close(reasons[0]);
    // No words: the connection came to nothing (a server ending closes it unanswered).
    *refusal = refusal->simplified();
    return opened;
}

QByteArray DisplayProbe::SocketPath(const QByteArray& name)
{
    char* host = nullptr;
    int display = 0;
    if (name.isEmpty() || xcb_parse_display(name.constData(), &host, &display, nullptr) == 0)
        return QByteArray();
    const bool local = host == nullptr || host[0] == '\0' || std::strcmp(host, "unix") == 0;
    std::free(host);
    return local ? QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(display) : QByteArray();
}

bool DisplayProbe::Answers(const QByteArray& name)
{
    const QByteArray path = SocketPath(name);
    return !path.isEmpty() && AnswersAt(path.constData());
}

bool DisplayProbe::AnswersAt(const char* socketPath)
{
    const size_t size = std::strlen(socketPath);
    // In the abstract namespace and in the file system, as the library tries it.
    for (bool abstract : {true, false}) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        if (size == 0 || size + offset >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path + offset, socketPath, size);
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size + (abstract ? 0 : 1));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        ::close(fd);
        if (connected)
            return true;
    }
    return false;
}

} // namespace SysPort
