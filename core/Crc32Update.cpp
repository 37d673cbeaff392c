#include "Crc32Update.h"

#include <zlib.h>

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, int length)
{
    if (!data || length <= 0)
        return crc;
    // zlib inverts on entry and exit; undo both to keep the bare step.
    return ~static_cast<uint32_t>(crc32(~crc & 0xFFFFFFFFu, data, static_cast<uInt>(length)));
}
