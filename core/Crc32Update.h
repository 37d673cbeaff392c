#pragma once

#include <cstdint>

// Reflected CRC-32 step (polynomial 0xEDB88320) without any inversion; callers start from
// 0xFFFFFFFF, so the result is the complement of the usual CRC-32.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, int length);
