#pragma once

#include <cstdint>

// One remembered camera, 368 bytes, the same in memory and in LocalLoginInfo.bin.
struct LOGIN_INFO_RECORD
{
    char szDeviceKey[64];               // serial text, zero-padded
    char szRandom[7];                   // seven ASCII digits, or zero bytes
    char szReserved1[9];
    int32_t nLastLoginRole;             // USER_ROLE used last
    unsigned char szTicket[4][64];      // cipher text per role 1..4
    int32_t nTicketLen[4];              // cipher length per role; 0 = nothing remembered
    char szReserved2[12];
};
static_assert(sizeof(LOGIN_INFO_RECORD) == 368, "LOGIN_INFO_RECORD must be 368 bytes");

// Header of LocalLoginInfo.bin, little-endian, followed by the records.
struct LOGIN_INFO_FILE_HEADER
{
    uint32_t nMagic;        // the bytes "wqzt"
    uint32_t nCrc32;        // Crc32Update(0xFFFFFFFF, records), 0 without records
    uint32_t nLength;       // record bytes = records x 368
};
static_assert(sizeof(LOGIN_INFO_FILE_HEADER) == 12, "LOGIN_INFO_FILE_HEADER must be 12 bytes");

constexpr uint32_t LOGIN_INFO_MAGIC = 0x747A7177u;
