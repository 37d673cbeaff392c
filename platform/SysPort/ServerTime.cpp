/*
 * Asks X11 for the server's timestamp, 0 elsewhere, and compares stamps across the 32-bit wrap.
 */
#include "ServerTime.h"

#include <QX11Info>

#include <cstdint>

namespace SysPort {

unsigned long ServerTime::Now()
{
    return QX11Info::isPlatformX11() ? QX11Info::getTimestamp() : 0;
}

bool ServerTime::Before(unsigned long stamp, unsigned long since)
{
    // A stamp of 0 on either side never counts as before.
    return stamp != 0 && since != 0 && int32_t(uint32_t(stamp) - uint32_t(since)) < 0;
}

} // namespace SysPort
