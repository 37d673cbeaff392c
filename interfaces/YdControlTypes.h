/*
 * Fixes the records, enums, constants and callback types that cross to the device-control plug-in.
 * Static asserts pin every size and field offset, so a moved or resized field stops the build
 * instead of corrupting data. The device record is a plain byte array, read and written through
 * memcpy accessors at fixed offsets. The other records are ordinary structs, some holding Qt types
 * by value. Three records are declared as Qt meta-types so a QVariant can hold them.
 */
#pragma once

// Records exchanged with the device-control plug-in. Layouts are part of the interface: every
// size and offset is checked below (x86-64 Linux, Qt 5.15).

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <cstddef>
#include <cstring>

#include "YdInterfacesExport.h"

// ---------------------------------------------------------------------------------------------
// Device record (2300 bytes). The field at 673 is unaligned, so the record is raw bytes with
// accessors.
struct QEB_STRUCT_DEVICE_INFO
{
    // Each text field runs from its offset for the matching Size entry. For example, the model
    // name covers bytes 12..43 and the serial covers 140..155.
    enum Offset : int {
        OffIndex = 0, OffState = 4, OffDeviceType = 8, OffModelName = 12, OffVersion = 76,
        OffModelClass = 108, OffSerial = 140, OffMacHigh = 208, OffMacLow = 212, OffIpConfig = 220,
        OffIp = 224, OffMask = 228, OffGateway = 232, OffManufacturer = 236, OffUserName = 316,
        OffNicIp = 332, OffNicName = 673, OffNicMask = 812
    };
    // Each text size includes its terminating NUL, since setText writes at most size - 1 bytes.
    enum Size : int {
        SizeModelName = 32, SizeVersion = 32, SizeSerial = 16, SizeManufacturer = 32, SizeUserName = 16,
        SizeNicName = 128, SizeRecord = 2300
    };

    // Each setter touches only its own field, so bytes that no accessor names are kept when a
    // record from the plug-in is edited and passed back.
    unsigned char raw[SizeRecord];

    // Zeroing makes every text field an empty string and every number 0.
    QEB_STRUCT_DEVICE_INFO() { std::memset(raw, 0, sizeof raw); }

    qint32 index() const { return getI32(OffIndex); }
    void setIndex(qint32 v) { setI32(OffIndex, v); }
    qint32 state() const { return getI32(OffState); }
    void setState(qint32 v) { setI32(OffState, v); }
    // Unsigned fields use the same 4-byte copy as the signed ones; the casts only change how those
    // bytes are read.
    quint32 deviceType() const { return quint32(getI32(OffDeviceType)); }
    void setDeviceType(quint32 v) { setI32(OffDeviceType, qint32(v)); }
    qint32 modelClass() const { return getI32(OffModelClass); }
    void setModelClass(qint32 v) { setI32(OffModelClass, v); }
    quint32 macHigh() const { return quint32(getI32(OffMacHigh)); }
    void setMacHigh(quint32 v) { setI32(OffMacHigh, qint32(v)); }
    quint32 macLow() const { return quint32(getI32(OffMacLow)); }
    void setMacLow(quint32 v) { setI32(OffMacLow, qint32(v)); }
    qint32 ipConfigBits() const { return getI32(OffIpConfig); }
    void setIpConfigBits(qint32 v) { setI32(OffIpConfig, v); }
    // Addresses are stored and returned as the raw 32-bit value; nothing here converts byte order.
    quint32 ip() const { return quint32(getI32(OffIp)); }
    void setIp(quint32 v) { setI32(OffIp, qint32(v)); }
    quint32 mask() const { return quint32(getI32(OffMask)); }
    void setMask(quint32 v) { setI32(OffMask, qint32(v)); }
    quint32 gateway() const { return quint32(getI32(OffGateway)); }
    void setGateway(quint32 v) { setI32(OffGateway, qint32(v)); }
    quint32 nicIp() const { return quint32(getI32(OffNicIp)); }
    void setNicIp(quint32 v) { setI32(OffNicIp, qint32(v)); }
    quint32 nicMask() const { return quint32(getI32(OffNicMask)); }
    void setNicMask(quint32 v) { setI32(OffNicMask, qint32(v)); }

    // Text fields are read and written as UTF-8.
    QString modelName() const { return getText(OffModelName, SizeModelName); }
    void setModelName(const QString& s) { setText(OffModelName, SizeModelName, s); }
    QString version() const { return getText(OffVersion, SizeVersion); }
    void setVersion(const QString& s) { setText(OffVersion, SizeVersion, s); }
    QString serial() const { return getText(OffSerial, SizeSerial); }
    void setSerial(const QString& s) { setText(OffSerial, SizeSerial, s); }
    QString manufacturer() const { return getText(OffManufacturer, SizeManufacturer); }
    void setManufacturer(const QString& s) { setText(OffManufacturer, SizeManufacturer, s); }
    QString userName() const { return getText(OffUserName, SizeUserName); }
    void setUserName(const QString& s) { setText(OffUserName, SizeUserName, s); }
    QString nicName() const { return getText(OffNicName, SizeNicName); }
    void setNicName(const QString& s) { setText(OffNicName, SizeNicName, s); }

    // Raw field access for callers that copy the bytes themselves.
    const unsigned char* field(int offset) const { return raw + offset; }
    // The caller must keep the offset plus the bytes it touches within SizeRecord (2300).
    unsigned char* field(int offset) { return raw + offset; }

private:
    // memcpy reads the four bytes whatever their alignment, in the machine's byte order.
    qint32 getI32(int off) const { qint32 v; std::memcpy(&v, raw + off, 4); return v; }
    void setI32(int off, qint32 v) { std::memcpy(raw + off, &v, 4); }
    QString getText(int off, int size) const
    {
        const char* p = reinterpret_cast<const char*>(raw + off);
        // qstrnlen stops at the first NUL or after size bytes, so a field with no NUL still yields
        // at most size bytes.
        return QString::fromUtf8(p, int(qstrnlen(p, uint(size))));
    }
    // Zero-fills the field and keeps at least one NUL; cuts at a whole UTF-8 character.
    void setText(int off, int size, const QString& s)
    {
        // Clearing first leaves no tail of a longer earlier value behind the new text.
        std::memset(raw + off, 0, size_t(size));
        const QByteArray u = s.toUtf8();
        // Capping at size - 1 keeps the field's last byte as the NUL.
        int n = qMin(u.size(), size - 1);
        // Backs off while byte n is a UTF-8 continuation byte (10xxxxxx). For example, with size
        // 16 and a 2-byte character at bytes 14..15, n starts at 15, byte 15 is a continuation
        // byte, n becomes 14, and 14 bytes are copied. A text that fits whole skips the loop,
        // since n equals u.size().
        while (n > 0 && n < u.size() && (uchar(u[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(raw + off, u.constData(), size_t(n));
    }
};
static_assert(sizeof(QEB_STRUCT_DEVICE_INFO) == 2300, "QEB_STRUCT_DEVICE_INFO size");
// Alignment 1 follows from the byte array; adding a typed member would raise it and fail here.
static_assert(alignof(QEB_STRUCT_DEVICE_INFO) == 1, "QEB_STRUCT_DEVICE_INFO is raw bytes");

// Device states of the record and of discovery.
enum _QEB_DEV_STATE_ {
    // The values start at 28, so the state 0 of a freshly zeroed record matches none of them.
    QEB_DEV_STATE_AVAILABLE = 28,
    QEB_DEV_STATE_BLOCKED = 29,
    QEB_DEV_STATE_UNREACHABLE = 30,
    QEB_DEV_STATE_LOGGED_IN = 31,
    QEB_DEV_STATE_CONNECTED = 32
};

// IP configuration bits of the record (@220) and the values of SetIpConfigType.
enum YdIpConfig : int {
    // These sit in the low bits, apart from the TYPE values, which use the top byte.
    YD_IPCFG_BIT_STATIC = 0x1,
    YD_IPCFG_BIT_DHCP = 0x2,
    YD_IPCFG_BIT_LLA = 0x4,
    YD_IPCFG_TYPE_STATIC = 0x05000000,
    YD_IPCFG_TYPE_DHCP = 0x06000000,
    YD_IPCFG_TYPE_LLA = 0x04000000
};

// ---------------------------------------------------------------------------------------------
// PC network interface (3276 bytes).
struct QEB_NETWORK
{
    quint32 nIndex = 0;          // 1-based, stable
    quint32 nIp = 0;             // host order
    quint32 nMask = 0;
    quint32 nGateway = 0;
    char szName[256] = {};
    char szDescription[256] = {};
    quint32 nMacHigh = 0;
    quint32 nMacLow = 0;
    qint32 nLinkState = 0;       // 1 up, 0 down
    // Pads the record to 3276 bytes; the asserts below check every field's position.
    unsigned char reserved[2736] = {};
};
static_assert(sizeof(QEB_NETWORK) == 3276, "QEB_NETWORK size");
// Each offset assert fails the build if a field moves, for example when a field is inserted before
// nIp.
static_assert(offsetof(QEB_NETWORK, nIp) == 4, "");
static_assert(offsetof(QEB_NETWORK, nMask) == 8, "");
static_assert(offsetof(QEB_NETWORK, nGateway) == 12, "");
static_assert(offsetof(QEB_NETWORK, szName) == 16, "");
static_assert(offsetof(QEB_NETWORK, szDescription) == 272, "");
static_assert(offsetof(QEB_NETWORK, nMacHigh) == 528, "");
static_assert(offsetof(QEB_NETWORK, nMacLow) == 532, "");
static_assert(offsetof(QEB_NETWORK, nLinkState) == 536, "");
static_assert(offsetof(QEB_NETWORK, reserved) == 540, "");

// ---------------------------------------------------------------------------------------------
// Feature values.
struct IntValueInfo
{
    qint64 nCurValue = 0;
    qint64 nMax = 0;
    qint64 nMin = 0;
    qint64 nInc = 0;
};
static_assert(sizeof(IntValueInfo) == 32, "IntValueInfo size");
static_assert(offsetof(IntValueInfo, nMax) == 8, "");
static_assert(offsetof(IntValueInfo, nMin) == 16, "");
static_assert(offsetof(IntValueInfo, nInc) == 24, "");

struct FloatValueInfo
{
    float fCurValue = 0;
    float fMax = 0;
    float fMin = 0;
    float fInc = 0;              // 0 = continuous
};
static_assert(sizeof(FloatValueInfo) == 16, "FloatValueInfo size");
static_assert(offsetof(FloatValueInfo, fMax) == 4, "");
static_assert(offsetof(FloatValueInfo, fMin) == 8, "");
static_assert(offsetof(FloatValueInfo, fInc) == 12, "");

struct EnumValueInfo
{
    // nSupportValue has room for 128 values; nSupportedNum counts how many are set.
    quint32 nCurValue = 0;
    quint32 nSupportedNum = 0;
    quint32 nSupportValue[128] = {};
    quint32 nReserved[4] = {};
};
static_assert(sizeof(EnumValueInfo) == 536, "EnumValueInfo size");
static_assert(offsetof(EnumValueInfo, nSupportedNum) == 4, "");
static_assert(offsetof(EnumValueInfo, nSupportValue) == 8, "");
static_assert(offsetof(EnumValueInfo, nReserved) == 520, "");

// Large (98836 bytes): allocate on the heap.
struct EnumEntryList
{
    // The offsets follow from the array sizes: szDisplayName is at 4 + 128×64 = 8196 and
    // szAvailable1 at 8196 + 128×512 = 73732.
    enum { kMaxEntries = 128, kNameSize = 64, kDisplaySize = 512 };
    // No member has a default, so value-initialise the list (new EnumEntryList()) or fill it
    // before reading.
    quint32 nCount;
    char szSymbolic[kMaxEntries][kNameSize];
    char szDisplayName[kMaxEntries][kDisplaySize];
    char szAvailable1[kMaxEntries][kNameSize];   // first availability feature; empty = always available
    char szAvailable2[kMaxEntries][kNameSize];
    char szReserved[kMaxEntries][kNameSize];
    quint32 nValues[kMaxEntries];
    quint32 nReserved[4];
};
// 98836 = 4 + 128×(64+512+64+64+64) + 128×4 + 16, with no padding anywhere.
static_assert(sizeof(EnumEntryList) == 98836, "EnumEntryList size");
static_assert(offsetof(EnumEntryList, szSymbolic) == 4, "");
static_assert(offsetof(EnumEntryList, szDisplayName) == 8196, "");
static_assert(offsetof(EnumEntryList, szAvailable1) == 73732, "");
static_assert(offsetof(EnumEntryList, szAvailable2) == 81924, "");
static_assert(offsetof(EnumEntryList, szReserved) == 90116, "");
static_assert(offsetof(EnumEntryList, nValues) == 98308, "");
static_assert(offsetof(EnumEntryList, nReserved) == 98820, "");

// ---------------------------------------------------------------------------------------------
// Run records.
struct CAMERA_RUN_STATE
{
    bool bImageMode = false;     // image source is the test images
    bool bRunning = false;       // a run is in progress
};
// bool takes one byte here, so the two flags sit at offsets 0 and 1.
static_assert(sizeof(CAMERA_RUN_STATE) == 2, "CAMERA_RUN_STATE size");
static_assert(offsetof(CAMERA_RUN_STATE, bRunning) == 1, "");

struct DEVICE_RUNTIME_INFO
{
    qint64 nTotalNum = 0;
    qint64 nNGNum = 0;
    qint64 nLastFrameNo = 0;
    // szSchemeName takes bytes 24..83, so nCurResult lands at 84 with no padding.
    char szSchemeName[60] = {};
    qint32 nCurResult = -1;      // -1 no frame since reset, 0 OK, 1 NG
    qint32 nStatus = 0;          // 0 idle, 1 run, 2 test-image run, 3 run after switch, 4 single module
    qint32 nTimeCost = 0;        // ms
    quint8 bImageMode = 0;
    // reserved[271] brings the record to 97 + 271 = 368 bytes, a multiple of the 8-byte alignment
    // its qint64 members need.
    unsigned char reserved[271] = {};
};
static_assert(sizeof(DEVICE_RUNTIME_INFO) == 368, "DEVICE_RUNTIME_INFO size");
static_assert(offsetof(DEVICE_RUNTIME_INFO, nNGNum) == 8, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, nLastFrameNo) == 16, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, szSchemeName) == 24, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, nCurResult) == 84, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, nStatus) == 88, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, nTimeCost) == 92, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, bImageMode) == 96, "");
static_assert(offsetof(DEVICE_RUNTIME_INFO, reserved) == 97, "");

// Pixel type of frames whose data is a complete JPEG file.
constexpr quint32 PIXEL_TYPE_JPEG = 0x80180001u;

struct FrameInfo
{
    // The record holds no destructor, so it never frees pData; the frame data lives wherever the
    // sender put it.
    const unsigned char* pData = nullptr;
    qint32 nDataLen = 0;
    qint32 nWidth = 0;
    qint32 nHeight = 0;
    quint32 nPixelType = 0;
    qint64 nFrameNo = 0;
    qint64 nCaptureTime = 0;     // ms since epoch
    qint32 nTestRunPos = 0;
    // Fills bytes 44..63, so the record is exactly 64 bytes.
    unsigned char reserved[20] = {};
};
static_assert(sizeof(FrameInfo) == 64, "FrameInfo size");
static_assert(offsetof(FrameInfo, nDataLen) == 8, "");
static_assert(offsetof(FrameInfo, nWidth) == 12, "");
static_assert(offsetof(FrameInfo, nHeight) == 16, "");
static_assert(offsetof(FrameInfo, nPixelType) == 20, "");
static_assert(offsetof(FrameInfo, nFrameNo) == 24, "");
static_assert(offsetof(FrameInfo, nCaptureTime) == 32, "");
static_assert(offsetof(FrameInfo, nTestRunPos) == 40, "");
static_assert(offsetof(FrameInfo, reserved) == 44, "");

// Mask record: header followed by n entries (third argument of the result callback).
struct YdMaskEntry
{
    const void* pData = nullptr;
    qint64 nKind = 0;            // 3 selector, 1 mask
    quint32 nLength = 0;
    // Keeps nModuleId at offset 24, right after the 4-byte nLength at 16.
    quint32 nReserved0 = 0;
    qint32 nModuleId = 0;
    qint32 nReserved1 = 0;
    unsigned char reserved[120] = {};
};
static_assert(sizeof(YdMaskEntry) == 152, "YdMaskEntry size");
static_assert(offsetof(YdMaskEntry, nKind) == 8, "");
static_assert(offsetof(YdMaskEntry, nLength) == 16, "");
static_assert(offsetof(YdMaskEntry, nModuleId) == 24, "");
static_assert(offsetof(YdMaskEntry, reserved) == 32, "");

struct YdMaskHeader
{
    // The header must start a buffer that also holds nCount entries. For example, nCount 2 needs 8
    // + 2×152 = 312 bytes.
    quint32 nCount = 0;
    // Rounds the header to 8 bytes, so the entries after it, which start with a pointer, stay
    // 8-aligned whenever the buffer is.
    quint32 nPadding = 0;
    // YdMaskEntry entries[nCount] follow at offset 8.
    const YdMaskEntry* entries() const { return reinterpret_cast<const YdMaskEntry*>(this + 1); }
};
static_assert(sizeof(YdMaskHeader) == 8, "YdMaskHeader size");

// ---------------------------------------------------------------------------------------------
// Module records (by value).
struct MODULE_INFO
{
    qint32 nAttribute = 0;       // > 0: the run page draws its results and masks
    qint32 nModuleID = -1;
    qint32 nParentID = -1;       // >= 0: inside a branch
    QString strModuleName;       // type name
    QString strEnName;
    QString strChName;
    QString strReserved;         // custom name
    // Children are held by value and may nest to any depth; copying a module copies its subtree,
    // which QList shares until one side changes it.
    QList<MODULE_INFO> subModules;
};
// 56 = three 4-byte ints, 4 bytes of padding, then five 8-byte Qt members (four QString and one
// QList).
static_assert(sizeof(MODULE_INFO) == 56, "MODULE_INFO size");
static_assert(offsetof(MODULE_INFO, nModuleID) == 4, "");
static_assert(offsetof(MODULE_INFO, nParentID) == 8, "");
static_assert(offsetof(MODULE_INFO, strModuleName) == 16, "");
static_assert(offsetof(MODULE_INFO, strEnName) == 24, "");
static_assert(offsetof(MODULE_INFO, strChName) == 32, "");
static_assert(offsetof(MODULE_INFO, strReserved) == 40, "");
static_assert(offsetof(MODULE_INFO, subModules) == 48, "");

struct COMM_MODULE_TYPE_INFO
{
    qint32 nReserved = 0;
    QString strInfo[9];          // [0] type name, [1] display text, [2] Chinese text, ...
};
// 80 = a 4-byte int, 4 bytes of padding, then nine 8-byte QString.
static_assert(sizeof(COMM_MODULE_TYPE_INFO) == 80, "COMM_MODULE_TYPE_INFO size");
static_assert(offsetof(COMM_MODULE_TYPE_INFO, strInfo) == 8, "");

// ---------------------------------------------------------------------------------------------
// Queries.
struct IMAGE_SEARCH_PARAMS
{
    QDateTime dtStart;           // invalid = no bound
    QDateTime dtEnd;
    qint32 nImageType = 0;       // 0 all
    qint32 nResultType = 0;      // 0 all
    QString strKeyword;
    qint32 nPageNo = 1;
    // With page 1 and this size, one page normally covers the whole result.
    qint32 nPageSize = 10000000;
};
// 40 = two 8-byte QDateTime, two ints, an 8-byte QString and two more ints, with no padding.
static_assert(sizeof(IMAGE_SEARCH_PARAMS) == 40, "IMAGE_SEARCH_PARAMS size");
static_assert(offsetof(IMAGE_SEARCH_PARAMS, dtEnd) == 8, "");
static_assert(offsetof(IMAGE_SEARCH_PARAMS, nImageType) == 16, "");
static_assert(offsetof(IMAGE_SEARCH_PARAMS, nResultType) == 20, "");
static_assert(offsetof(IMAGE_SEARCH_PARAMS, strKeyword) == 24, "");
static_assert(offsetof(IMAGE_SEARCH_PARAMS, nPageNo) == 32, "");
static_assert(offsetof(IMAGE_SEARCH_PARAMS, nPageSize) == 36, "");

struct LOG_SEARCH_PARAMS
{
    QDateTime dtStart;
    QDateTime dtEnd;
    qint32 nLogType = 3;         // 0 Info, 1 Warning, 2 Error, 3 All
    qint32 nPageNo = 1;
    qint32 nPageSize = 20;
};
// 32 = two 8-byte QDateTime and three ints (28), padded to 8-byte alignment.
static_assert(sizeof(LOG_SEARCH_PARAMS) == 32, "LOG_SEARCH_PARAMS size");
static_assert(offsetof(LOG_SEARCH_PARAMS, dtEnd) == 8, "");
static_assert(offsetof(LOG_SEARCH_PARAMS, nLogType) == 16, "");
static_assert(offsetof(LOG_SEARCH_PARAMS, nPageNo) == 20, "");
static_assert(offsetof(LOG_SEARCH_PARAMS, nPageSize) == 24, "");

struct FORCE_IP_PARAMS
{
    qint32 nIpConfig = 0;
    quint32 nIp = 0;
    quint32 nMask = 0;
    quint32 nGateway = 0;
    quint32 nNicIp = 0;
    quint32 nNicMask = 0;
    bool bIpChanged = false;
    bool bTypeChanged = false;
};
// 28 = six 4-byte fields plus two bools (26), padded to 4-byte alignment.
static_assert(sizeof(FORCE_IP_PARAMS) == 28, "FORCE_IP_PARAMS size");
static_assert(offsetof(FORCE_IP_PARAMS, nIp) == 4, "");
static_assert(offsetof(FORCE_IP_PARAMS, nMask) == 8, "");
static_assert(offsetof(FORCE_IP_PARAMS, nGateway) == 12, "");
static_assert(offsetof(FORCE_IP_PARAMS, nNicIp) == 16, "");
static_assert(offsetof(FORCE_IP_PARAMS, nNicMask) == 20, "");
static_assert(offsetof(FORCE_IP_PARAMS, bIpChanged) == 24, "");
static_assert(offsetof(FORCE_IP_PARAMS, bTypeChanged) == 25, "");

// ---------------------------------------------------------------------------------------------
// Callbacks of the device-control plug-in.
struct SOLUTION_RESULT;
// The forward declaration keeps QImage out of this header; code that uses YdImageCallback includes
// it itself.
class QImage;
typedef void (*YdExceptionCallback)(int msgType, int deviceIndex, void* user);
typedef void (*YdMessageCallback)(const char* message, int deviceIndex, void* user);
typedef void (*YdResultCallback)(const FrameInfo* frame, const SOLUTION_RESULT* result,
                                 const void* maskData, void* user);
typedef void (*YdImageCallback)(const QString* path, QImage* image,
                                const SOLUTION_RESULT* result, int flag);

// Exception type: the camera was lost.
constexpr int YD_EXCEPTION_DISCONNECTED = 0x8001;

// Q_DECLARE_METATYPE needs a default constructor, so a default-made QVariant of the device record
// is an all-zero record.
Q_DECLARE_METATYPE(QEB_STRUCT_DEVICE_INFO)
Q_DECLARE_METATYPE(QEB_NETWORK)
Q_DECLARE_METATYPE(DEVICE_RUNTIME_INFO)
