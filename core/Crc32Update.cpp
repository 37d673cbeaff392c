#include "Crc32Update.h"

#include <array>

namespace {
std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}
}

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, int length)
{
    static const std::array<uint32_t, 256> table = MakeTable();
    if (!data)
        return crc;
    for (int i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}
