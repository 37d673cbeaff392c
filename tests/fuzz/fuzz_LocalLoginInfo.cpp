// LocalLoginInfo.bin as found on disk: any bytes, or (first byte even) records behind a header
// with a valid length and checksum so that the records themselves are exercised.
#include "Crc32Update.h"
#include "FuzzEnv.h"
#include "LocalLoginInfo.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnv::Init();
    return 0;
}

namespace {
void WriteFile(const QByteArray& bytes)
{
    QFile f(LocalLoginInfo::FilePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 64 * 1024)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QByteArray file;
    if (data[0] & 1) {
        file = body;
    } else {
        LOGIN_INFO_FILE_HEADER header;
        header.nMagic = LOGIN_INFO_MAGIC;
        header.nLength = uint32_t(body.size());
        header.nCrc32 = body.isEmpty() ? 0u
                                       : Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(body.constData()),
                                                     body.size());
        file = QByteArray(reinterpret_cast<const char*>(&header), int(sizeof header)) + body;
    }
    WriteFile(file);

    LocalLoginInfo* info = LocalLoginInfo::GetInstance();
    if (info->LoadLoginInfo()) {
        const auto records = info->Records();
        for (const LOGIN_INFO_RECORD& r : records) {
            char key[64];
            std::memcpy(key, r.szDeviceKey, sizeof key);
            key[63] = 0; // the callers' buffers end in zeros
            info->GetLastLoginRole(key);
            for (int role = -1; role <= 5; ++role) {
                char out[17];
                std::memset(out, 0x5a, sizeof out);
                if (info->GetLoginPassword(key, out, role) && role >= 1 && role <= 4
                    && std::memchr(out, 0, sizeof out) == nullptr)
                    std::abort(); // a password that is not terminated inside the caller's buffer
                info->IsEnableAutoLogin(key, role);
            }
        }
        // What was read is written back and read again unchanged.
        if (info->SaveLoginInfo()) {
            if (!info->LoadLoginInfo() || info->Records().size() != records.size())
                std::abort();
        }
    }
    LocalLoginInfo::DestroyInstance();
    return 0;
}
