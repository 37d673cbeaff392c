#include "LocalLoginInfo.h"

#include "ClientDataLock.h"

#include "Crc32Update.h"
#include "DamagedFile.h"
#include "LocalFileWriter.h"
#include "OwnFile.h"
#include "Paths.h"
#include "QEB_Crypto.h"
#include "SaveFile.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>

#include <cstring>
#include <new>
#include <random>

namespace {
const char kFileName[] = "LocalLoginInfo.bin";
// The crypto library's per-user secret beside it: 32 random bytes.
const char kSecretFileName[] = "LocalLoginInfo.key";
constexpr qint64 kSecretSize = 32;
constexpr int kRecordSize = int(sizeof(LOGIN_INFO_RECORD));
constexpr int kHeaderSize = int(sizeof(LOGIN_INFO_FILE_HEADER));
constexpr int kSlotSize = 64;
constexpr int kMaxPassword = 16;

bool IsStoredRole(int role)
{
    return role >= 1 && role <= 4;
}

// Plain passwords must not linger in freed memory.
void Cleanse(void* data, size_t size)
{
    OPENSSL_cleanse(data, size);
}

size_t BoundedLength(const char* text, size_t max)
{
    size_t n = 0;
    while (n < max && text[n])
        ++n;
    return n;
}
}

LocalLoginInfo* LocalLoginInfo::s_pInstance = nullptr;

LocalLoginInfo::LocalLoginInfo()
    : QObject(nullptr)
{
}

LocalLoginInfo::~LocalLoginInfo()
{
    if (m_hCrypto)
        QEB_Crypto_DestroyHandle(m_hCrypto);
    for (auto it = m_mapRecords.begin(); it != m_mapRecords.end(); ++it)
        Cleanse(&it.value(), sizeof(LOGIN_INFO_RECORD));
}

LocalLoginInfo* LocalLoginInfo::GetInstance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) LocalLoginInfo;
    return s_pInstance;
}

void LocalLoginInfo::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

QString LocalLoginInfo::FilePath()
{
    return ZRNInterface::programDataPath() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString LocalLoginInfo::SecretFilePath()
{
    return ZRNInterface::programDataPath() + QLatin1Char('/') + QLatin1String(kSecretFileName);
}

bool LocalLoginInfo::ReplaceBadSecret()
{
    static const char* const kFunction = "LocalLoginInfo::ReplaceBadSecret";
    const QString path = SecretFilePath();
    const QFileInfo info(path);
    // A link to a key not made yet is a missing key: the crypto library makes it at the target.
    const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
    if (state.kind == SysPort::OwnFile::Missing)
        return false;
    if (state.kind != SysPort::OwnFile::Regular) {
        // Neither read nor moved aside nor replaced: passwords cannot be remembered, and the user is told.
        const QString reason = SysPort::OwnFile::Reason(path, state);
        YD_CORE_LOG(5, kFunction, "%s is not used (%s); remembered passwords stay off.", qUtf8Printable(path),
                    qUtf8Printable(reason));
        SysPort::OwnFile::Refused(path, reason, false);
        return false;
    }
    if (info.size() == kSecretSize)
        return false;
    // The crypto library refuses such a key and never makes a new one: without this no password
    // could be remembered again. What it enciphered is lost either way.
    const QString kept = DamagedFile::Keep(path, true);
    if (kept.isEmpty()) {
        YD_CORE_LOG(5, kFunction, "%s has %lld bytes instead of %lld and cannot be moved aside; remembered passwords stay off.",
                    qUtf8Printable(path), qint64(info.size()), kSecretSize);
        return false;
    }
    YD_CORE_LOG(4, kFunction, "%s has %lld bytes instead of %lld; it is kept as %s and a new key is made.",
                qUtf8Printable(path), qint64(info.size()), kSecretSize, qUtf8Printable(kept));
    SysPort::OwnFile::Refused(path, kept, false, SysPort::OwnFile::KeptAside);
    return true;
}

void LocalLoginInfo::KeepDamagedLoginFile(const char* reason)
{
    const QString path = FilePath();
    m_fileDamaged = true;
    if (ClientDataLock::HeldElsewhere()) {
        // The client that holds the folder kept its copy when it started; this one writes nothing.
        YD_CORE_LOG(4, "LocalLoginInfo::LoadLoginInfo", "%s (%s) is left to the client that holds it; the remembered logins start empty.",
                    qUtf8Printable(path), reason);
        return;
    }
    QString why;
    const QString kept = DamagedFile::Keep(path, false, &why);
    m_damagedFileCopy = kept;
    // Said at the start with the client's other damaged files, a copy that could not be made too:
    // the next save replaces the file.
    if (!kept.isEmpty())
        SysPort::OwnFile::Refused(path, kept, false, SysPort::OwnFile::KeptAside);
    else
        SysPort::OwnFile::Refused(path, why, true, SysPort::OwnFile::NotKeptAside);
    if (kept.isEmpty())
        YD_CORE_LOG(5, "LocalLoginInfo::LoadLoginInfo", "%s (%s) could not be copied (%s); it is replaced at the next save.",
                    qUtf8Printable(path), reason, qUtf8Printable(why));
    else
        YD_CORE_LOG(4, "LocalLoginInfo::LoadLoginInfo", "%s (%s) is kept as %s; the remembered logins start empty.",
                    qUtf8Printable(path), reason, qUtf8Printable(kept));
}

QString LocalLoginInfo::KeyText(const char* deviceKey)
{
    return ZRNInterface::uchar2QStringLocale(reinterpret_cast<const uchar*>(deviceKey),
                                             int(BoundedLength(deviceKey, 64)));
}

bool LocalLoginInfo::LoadLoginInfo()
{
    static const char* const kFunction = "LocalLoginInfo::LoadLoginInfo";
    m_mapRecords.clear();
    m_fileDamaged = false;
    m_damagedFileCopy.clear();
    // Beside another client on the same folder nothing is removed, moved aside or copied: the
    // other one holds the files and may be writing them.
    ClientDataLock::Acquire();
    const bool shared = ClientDataLock::HeldElsewhere();
    // What a save or the first key's creation left when killed half-way: the remembered logins
    // before their rename, a key before its link, named with the mark of the client's own
    // writes. Never what a client running now writes, never a copy the user made.
    const QStringList leftovers = shared ? QStringList()
                                         : SysPort::Paths::RemoveSaveLeftovers(QFileInfo(FilePath()).absolutePath(),
                                                                               {QLatin1String(kFileName), QLatin1String(kSecretFileName)});
    if (!leftovers.isEmpty())
        YD_CORE_LOG(3, kFunction, "Removed what interrupted saves left: %s", qUtf8Printable(leftovers.join(QStringLiteral(", "))));
    // Taken before the first cipher, which makes a key where there is none.
    const QFileInfo secret(SecretFilePath());
    const bool secretThere = (secret.exists() || secret.isSymLink()) && !SysPort::SaveFile::IsDanglingLink(SecretFilePath());
    // Before the first cipher of this object, so that it works with the new key.
    // The passwords of this load need a key that was replaced: they are forgotten once, here.
    bool replaced = !m_hCrypto && !shared && ReplaceBadSecret();

    const QString path = FilePath();
    // What is no regular file is not read (a named pipe would hold the start for good), not kept
    // aside and not replaced: the user is told, and no login is remembered.
    QByteArray data;
    QString reason;
    bool none = false;
    if (!SysPort::OwnFile::Read(path, &data, &reason, &none)) {
        YD_CORE_LOG(5, kFunction, "%s could not be read (%s); no login is remembered.", qUtf8Printable(path),
                    qUtf8Printable(reason));
        SysPort::OwnFile::Refused(path, reason, false);
        return false;
    }
    if (none) {
        // The first start of a user-data folder has no remembered logins yet: not an error.
        YD_CORE_LOG(3, kFunction, "No remembered logins yet. %s", qUtf8Printable(path));
        return false;
    }
    const qint64 fileSize = data.size();

    LOGIN_INFO_FILE_HEADER header{};
    if (data.size() < kHeaderSize
        || (std::memcpy(&header, data.constData(), kHeaderSize), header.nMagic != LOGIN_INFO_MAGIC)) {
        YD_CORE_LOG(5, kFunction, "Magic Number Error");
        KeepDamagedLoginFile("Magic Number Error");
        return false;
    }
    if (qint64(header.nLength) != fileSize - kHeaderSize) {
        YD_CORE_LOG(5, kFunction, "LOGIN INFO Total Size Error");
        KeepDamagedLoginFile("LOGIN INFO Total Size Error");
        return false;
    }
    if (header.nLength < uint32_t(kRecordSize))
        return true;

    const uint8_t* records = reinterpret_cast<const uint8_t*>(data.constData()) + kHeaderSize;
    if (Crc32Update(0xFFFFFFFFu, records, int(header.nLength)) != header.nCrc32) {
        YD_CORE_LOG(5, kFunction, "CRC Error");
        KeepDamagedLoginFile("CRC Error");
        return false;
    }
    const int count = int(header.nLength / kRecordSize);
    for (int i = 0; i < count; ++i) {
        LOGIN_INFO_RECORD record;
        std::memcpy(&record, records + qint64(i) * kRecordSize, kRecordSize);
        m_mapRecords.insert(KeyText(record.szDeviceKey), record);
        Cleanse(&record, sizeof(record));
    }
    Cleanse(data.data(), size_t(data.size()));
    // The cipher texts need the key they were made with; the size check above cannot tell a key
    // whose bytes changed.
    bool missing = false;
    if (!replaced && SecretOpensNone()) {
        // A key made just now for a file that was gone is sound: only the passwords are lost.
        if (!secretThere)
            missing = true;
        else if (!shared && ReplaceUnusableSecret())
            replaced = true;
    }
    if (missing)
        YD_CORE_LOG(4, kFunction, "%s was missing; a new key was made.", qUtf8Printable(SecretFilePath()));
    if (replaced || missing)
        ForgetPasswords(replaced ? KeyDamaged : KeyMissing);
    return true;
}

bool LocalLoginInfo::SecretOpensNone()
{
    int tried = 0;
    for (auto it = m_mapRecords.cbegin(); it != m_mapRecords.cend(); ++it) {
        const LOGIN_INFO_RECORD& record = it.value();
        for (int slot = 0; slot < 4; ++slot) {
            const int stored = record.nTicketLen[slot];
            if (stored <= 0 || stored > kSlotSize)
                continue;
            unsigned char cameraKey[16];
            if (!MakeCameraKey(record, cameraKey))
                return false;
            unsigned char plain[kMaxPassword + 1] = {};
            int plainLength = 0;
            const bool opened = AESDecode(cameraKey, record.szTicket[slot], stored, plain, &plainLength);
            Cleanse(cameraKey, sizeof(cameraKey));
            Cleanse(plain, sizeof(plain));
            if (opened)
                return false;
            ++tried;
        }
    }
    return tried > 0;
}

bool LocalLoginInfo::ReplaceUnusableSecret()
{
    static const char* const kFunction = "LocalLoginInfo::ReplaceUnusableSecret";
    const QString path = SecretFilePath();
    // The handle holds the key it read: the next cipher must read the new one.
    if (m_hCrypto) {
        QEB_Crypto_DestroyHandle(m_hCrypto);
        m_hCrypto = nullptr;
    }
    const QString kept = DamagedFile::Keep(path, true);
    if (kept.isEmpty()) {
        YD_CORE_LOG(5, kFunction, "%s opens none of the remembered passwords and cannot be moved aside; remembered passwords stay off.",
                    qUtf8Printable(path));
        return false;
    }
    YD_CORE_LOG(4, kFunction, "%s opens none of the remembered passwords; it is kept as %s and a new key is made.",
                qUtf8Printable(path), qUtf8Printable(kept));
    SysPort::OwnFile::Refused(path, kept, false, SysPort::OwnFile::KeptAside);
    return true;
}

void LocalLoginInfo::ForgetPasswords(PasswordLoss cause)
{
    m_lossCause = cause;
    int forgotten = 0;
    for (auto it = m_mapRecords.begin(); it != m_mapRecords.end(); ++it) {
        LOGIN_INFO_RECORD& record = it.value();
        bool had = false;
        for (int slot = 0; slot < 4; ++slot) {
            had = had || record.nTicketLen[slot] > 0;
            Cleanse(record.szTicket[slot], kSlotSize);
            record.nTicketLen[slot] = 0;
        }
        if (had) {
            m_lostPasswords.insert(it.key());
            ++forgotten;
        }
    }
    if (forgotten > 0) {
        YD_CORE_LOG(4, "LocalLoginInfo::LoadLoginInfo",
                    "The remembered passwords of %d camera(s) were made with the replaced key; they have to be entered again.",
                    forgotten);
        // Cipher texts no key opens any more would make the next start take the new key for damaged.
        SaveLoginInfo();
    }
}

LocalLoginInfo::PasswordLoss LocalLoginInfo::LostPassword(const char* deviceKey) const
{
    if (deviceKey == nullptr)
        return NotLost;
    const QString key = KeyText(deviceKey);
    if (m_lostPasswords.contains(key))
        return m_lossCause;
    // Which cameras the damaged file held is unknown: each is told until it is logged in again.
    if (m_fileDamaged && !m_mapRecords.contains(key))
        return FileDamaged;
    return NotLost;
}

bool LocalLoginInfo::PasswordLostWithKey(const char* deviceKey) const
{
    const PasswordLoss loss = LostPassword(deviceKey);
    return loss == KeyDamaged || loss == KeyMissing;
}

bool LocalLoginInfo::SaveLoginInfo()
{
    static const char* const kFunction = "LocalLoginInfo::SaveLoginInfo";
    // Beside another client on the same folder nothing is written (the start said so): the file
    // holds what the other one remembered.
    ClientDataLock::Acquire();
    if (ClientDataLock::HeldElsewhere()) {
        YD_CORE_LOG(3, kFunction, "%s is left as it is: another client holds it.", qUtf8Printable(FilePath()));
        return false;
    }
    const int count = m_mapRecords.size();
    QByteArray data;
    try {
        data.resize(kHeaderSize + count * kRecordSize);
    } catch (const std::bad_alloc&) {
        YD_CORE_LOG(5, kFunction, "AllocRes Failed");
        return false;
    }
    char* out = data.data() + kHeaderSize;
    for (auto it = m_mapRecords.cbegin(); it != m_mapRecords.cend(); ++it, out += kRecordSize)
        std::memcpy(out, &it.value(), kRecordSize);

    LOGIN_INFO_FILE_HEADER header;
    header.nMagic = LOGIN_INFO_MAGIC;
    header.nLength = uint32_t(count * kRecordSize);
    header.nCrc32 = count == 0 ? 0u
                               : Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(data.constData()) + kHeaderSize,
                                             int(header.nLength));
    std::memcpy(data.data(), &header, kHeaderSize);

    QString error;
    QString reason;
    const bool written = LocalFileWriter::Write(FilePath(), data, &error, &reason);
    Cleanse(data.data(), size_t(data.size()));
    if (!written) {
        YD_CORE_LOG(5, kFunction, "LocalLoginInfo Open Failed. %s (%s)", qUtf8Printable(FilePath()), qUtf8Printable(error));
        m_writeFailed = true;
        m_writeFailure = reason;
        emit SigWriteFailed();
        return false;
    }
    m_writeFailed = false;
    m_writeFailure.clear();
    return true;
}

bool LocalLoginInfo::TakeWriteFailure(QString* reason)
{
    const bool failed = m_writeFailed;
    if (reason != nullptr)
        *reason = m_writeFailure;
    m_writeFailed = false;
    m_writeFailure.clear();
    return failed;
}

bool LocalLoginInfo::InitCrypto()
{
    if (m_hCrypto)
        return true;
    m_hCrypto = QEB_Crypto_CreateHandle();
    if (!m_hCrypto)
        return false;
    const int ret = QEB_Crypto_SetEngine(m_hCrypto, 1);
    if (ret != 0) {
        YD_CORE_LOG(5, "LocalLoginInfo::InitCrypto", "OTZRN QEB_Crypto_SetEngine Failed %0x", unsigned(ret));
        return false;
    }
    return true;
}

bool LocalLoginInfo::MD5Proc(const unsigned char* input16, unsigned char* output16)
{
    if (!InitCrypto())
        return false;
    if (QEB_Crypto_Digest(m_hCrypto, 1, input16, 16, output16, 16) != 0) {
        YD_CORE_LOG(5, "LocalLoginInfo::MD5Proc", "OTZRN QEB_Crypto_Digest Failed");
        return false;
    }
    return true;
}

bool LocalLoginInfo::AESEncode(const unsigned char* key, const unsigned char* input, int inputLength,
                               unsigned char* output, int* outputLength)
{
    if (!InitCrypto())
        return false;
    QEB_CRYPTO_CIPHER_PARAM param{};
    param.nAlgorithm = 1;
    param.nMode = 1;
    param.nEncrypt = 1;
    std::memcpy(param.key, key, 16);
    std::memcpy(param.iv, key, 16);
    unsigned int length = 0;
    const int ret = QEB_Crypto_Cipher(m_hCrypto, &param, input, unsigned(inputLength), output, kSlotSize, &length);
    Cleanse(&param, sizeof(param));
    YD_CORE_LOG(1, "LocalLoginInfo::AESEncode", "QEB_Crypto_Cipher Ouput Len %d", int(length));
    if (ret != 0 || length > unsigned(kSlotSize)) {
        YD_CORE_LOG(5, "LocalLoginInfo::AESEncode", "OTZRN QEB_Crypto_Cipher Failed");
        return false;
    }
    *outputLength = int(length);
    return true;
}

bool LocalLoginInfo::AESDecode(const unsigned char* key, const unsigned char* input, int inputLength,
                               unsigned char* output, int* outputLength)
{
    if (!InitCrypto())
        return false;
    QEB_CRYPTO_CIPHER_PARAM param{};
    param.nAlgorithm = 1;
    param.nMode = 1;
    param.nEncrypt = 0;
    std::memcpy(param.key, key, 16);
    std::memcpy(param.iv, key, 16);
    unsigned int length = 0;
    YD_CORE_LOG(1, "LocalLoginInfo::AESDecode", "QEB_Crypto_Cipher Input Len %d", inputLength);
    const int ret = QEB_Crypto_Cipher(m_hCrypto, &param, input, unsigned(inputLength), output, kMaxPassword, &length);
    Cleanse(&param, sizeof(param));
    if (ret != 0 || length > unsigned(kMaxPassword)) {
        YD_CORE_LOG(5, "LocalLoginInfo::AESDecode", "OTZRN QEB_Crypto_Cipher Failed");
        output[0] = 0;
        return false;
    }
    output[length] = 0;
    *outputLength = int(length);
    return true;
}

bool LocalLoginInfo::MakeCameraKey(const LOGIN_INFO_RECORD& record, unsigned char* key16)
{
    unsigned char input[16];
    std::memcpy(input, record.szDeviceKey, 9);
    std::memcpy(input + 9, record.szRandom, 7);
    std::memset(key16, 0, 16);
    return MD5Proc(input, key16);
}

bool LocalLoginInfo::MakeRandomDigits(char* buffer, int n)
{
    if (!buffer || n < 1)
        return false;
    std::random_device source;
    std::mt19937 generator(source());
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < n; ++i)
        buffer[i] = char('0' + digit(generator));
    return true;
}

bool LocalLoginInfo::SetLoginPassword(const char* deviceKey, const char* password, int role)
{
    if (!deviceKey || !password)
        return false;
    const QString key = KeyText(deviceKey);
    LOGIN_INFO_RECORD record;
    auto it = m_mapRecords.find(key);
    if (it != m_mapRecords.end()) {
        record = it.value();
    } else {
        std::memset(&record, 0, sizeof(record));
        // the caller's key may be shorter than the field: read no further than its end
        std::memcpy(record.szDeviceKey, deviceKey, BoundedLength(deviceKey, sizeof(record.szDeviceKey)));
        MakeRandomDigits(record.szRandom, int(sizeof(record.szRandom)));
    }
    record.nLastLoginRole = role;

    if (IsStoredRole(role)) {
        unsigned char cameraKey[16];
        const bool keyMade = MakeCameraKey(record, cameraKey);
        const int plainLength = int(BoundedLength(password, kMaxPassword));
        unsigned char cipher[kSlotSize] = {};
        int cipherLength = 0;
        const int slot = role - 1;
        // Without the per-camera key a cipher text could never be read back.
        if (keyMade && AESEncode(cameraKey, reinterpret_cast<const unsigned char*>(password), plainLength, cipher, &cipherLength)) {
            std::memset(record.szTicket[slot], 0, kSlotSize);
            std::memcpy(record.szTicket[slot], cipher, size_t(cipherLength));
            record.nTicketLen[slot] = cipherLength;
            m_lostPasswords.remove(key);
        } else {
            // Nothing usable to remember: better no automatic login than a broken one.
            std::memset(record.szTicket[slot], 0, kSlotSize);
            record.nTicketLen[slot] = 0;
        }
        Cleanse(cameraKey, sizeof(cameraKey));
    }
    m_mapRecords.insert(key, record);
    Cleanse(&record, sizeof(record));
    return true;
}

bool LocalLoginInfo::SetLoginPasswordFromString(const QString& deviceKey, const QString& password, int role)
{
    char key[64];
    // One byte more than the 16 used, so a 16-byte password is not cut by the terminating zero.
    char plain[kMaxPassword + 1];
    ZRNInterface::string2Uchar(deviceKey, reinterpret_cast<uchar*>(key), int(sizeof(key)), "UTF-8");
    ZRNInterface::string2Uchar(password, reinterpret_cast<uchar*>(plain), int(sizeof(plain)), "UTF-8");
    const bool result = SetLoginPassword(key, plain, role);
    Cleanse(plain, sizeof(plain));
    return result;
}

bool LocalLoginInfo::GetLoginPassword(const char* deviceKey, char* out, int role)
{
    static const char* const kFunction = "LocalLoginInfo::GetLoginPassword";
    if (!deviceKey || !out) {
        YD_CORE_LOG(5, kFunction, "Invalid Input Params");
        return false;
    }
    auto it = m_mapRecords.constFind(KeyText(deviceKey));
    if (it == m_mapRecords.cend())
        return false;
    if (!IsStoredRole(role))
        return true;

    const LOGIN_INFO_RECORD& record = it.value();
    const int slot = role - 1;
    const int stored = record.nTicketLen[slot];
    const int byText = int(BoundedLength(reinterpret_cast<const char*>(record.szTicket[slot]), kSlotSize));
    if (byText != stored)
        YD_CORE_LOG(4, kFunction, "InputTicketLen %d InputTicketLenByStrLen %d, nLoginRole = %d.", stored, byText, role);
    if (stored <= 0 || stored > kSlotSize) {
        out[0] = 0;
        return false;
    }

    unsigned char cameraKey[16];
    const bool keyMade = MakeCameraKey(record, cameraKey);
    unsigned char plain[kMaxPassword + 1] = {};
    int plainLength = 0;
    const bool ok = keyMade && AESDecode(cameraKey, record.szTicket[slot], stored, plain, &plainLength);
    Cleanse(cameraKey, sizeof(cameraKey));
    if (!ok) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, plain, size_t(plainLength) + 1);
    Cleanse(plain, sizeof(plain));
    return true;
}

bool LocalLoginInfo::ClearLoginPassword(const char* deviceKey, int role)
{
    if (!deviceKey)
        return false;
    auto it = m_mapRecords.find(KeyText(deviceKey));
    if (it == m_mapRecords.end() || !IsStoredRole(role))
        return true;
    LOGIN_INFO_RECORD& record = it.value();
    const int slot = role - 1;
    const int length = qBound(0, int(record.nTicketLen[slot]), kSlotSize);
    std::memset(record.szTicket[slot], 0, size_t(length));
    record.nTicketLen[slot] = 0;
    return true;
}

bool LocalLoginInfo::IsEnableAutoLogin(const char* deviceKey, int role)
{
    if (!deviceKey) {
        YD_CORE_LOG(5, "LocalLoginInfo::IsEnableAutoLogin", "Invalid Input Params");
        return false;
    }
    auto it = m_mapRecords.constFind(KeyText(deviceKey));
    if (it == m_mapRecords.cend() || !IsStoredRole(role))
        return false;
    // The same rule GetLoginPassword applies: a length no cipher text can have offers nothing.
    const int stored = it.value().nTicketLen[role - 1];
    return stored > 0 && stored <= kSlotSize;
}

int LocalLoginInfo::GetLastLoginRole(const char* deviceKey)
{
    if (!deviceKey)
        return 1;
    auto it = m_mapRecords.constFind(KeyText(deviceKey));
    return it == m_mapRecords.cend() ? 1 : int(it.value().nLastLoginRole);
}

bool LocalLoginInfo::SetLastLoginRole(const char* deviceKey, int role)
{
    if (!deviceKey)
        return false;
    const QString key = KeyText(deviceKey);
    auto it = m_mapRecords.find(key);
    if (it != m_mapRecords.end()) {
        it.value().nLastLoginRole = role;
        return true;
    }
    LOGIN_INFO_RECORD record;
    std::memset(&record, 0, sizeof(record));
    // the caller's key may be shorter than the field: read no further than its end
    std::memcpy(record.szDeviceKey, deviceKey, BoundedLength(deviceKey, sizeof(record.szDeviceKey)));
    record.nLastLoginRole = role;
    m_mapRecords.insert(key, record);
    return true;
}
