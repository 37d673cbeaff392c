#pragma once

#include "SysPortExport.h"

#include <QString>

#include <atomic>
#include <functional>

namespace SysPort {

// One echo request to an IPv4 address through the system's ping program, started without a
// shell and judged by its exit code.
class SYSPORT_EXPORT Ping
{
public:
    enum Result { NoReply = 0, Reachable = 1, InvalidAddress, ToolMissing, Cancelled };

    // Blocks the calling thread (a worker) for at most timeoutMs + about 1 s.
    static Result Run(const QString& ipv4, int timeoutMs = 2000,
                      const std::atomic<bool>* cancel = nullptr);

    // While set, Run answers from the resolver and starts no process: 1 = Reachable, any other
    // value = NoReply. The simulated cameras judge their own addresses this way.
    static void SetResolver(std::function<int(const QString&)> resolver);

    // A dotted quad of four decimal fields 0-255, nothing else.
    static bool IsValidAddress(const QString& ipv4);
};

} // namespace SysPort
