/*
 * Plain value records for one inspected frame, nested from the top. A SOLUTION_RESULT holds
 * MODULE_RESULTs, each with its statistics and RESULT_ITEM shapes. Their RESULT_ITEM_PARAM entries
 * carry a RESULT_PARAM_DATA of RESULT_PARAM_VALUEs. Every field has a default, so a default-built
 * record is complete. The static_asserts pin each size and field offset, so the layout compiles
 * only where it matches; the offsets only add up where QString, QStringList and QVector are each 8
 * bytes.
 */
#pragma once

// Result records of one inspected frame. Filled by the device-control plug-in, copied by the
// client. Layouts are part of the interface (both sides use the same Qt).

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <cstddef>

// The three 32-bit fields end at 12, so strValue, aligned to 8, starts at 16 after 4 bytes of
// padding. nReserved1 follows at 24, and the 12 reserved bytes fill 28 to 40.
struct RESULT_PARAM_VALUE
{
    qint32 nReserved0 = 0;
    qint32 nValueResult = 0;     // 1 = OK colour
    float fValue = 0;            // camera pixel units for coordinates
    QString strValue;
    qint32 nReserved1 = 0;
    // The empty braces zero all 12 bytes.
    unsigned char reserved[12] = {};
};
static_assert(sizeof(RESULT_PARAM_VALUE) == 40, "RESULT_PARAM_VALUE size");
static_assert(offsetof(RESULT_PARAM_VALUE, nValueResult) == 4, "");
static_assert(offsetof(RESULT_PARAM_VALUE, fValue) == 8, "");
static_assert(offsetof(RESULT_PARAM_VALUE, strValue) == 16, "");
static_assert(offsetof(RESULT_PARAM_VALUE, nReserved1) == 24, "");
static_assert(offsetof(RESULT_PARAM_VALUE, reserved) == 28, "");

// Three ints end at 12 and padding brings the strings to 16. Three 8-byte strings end at 40, and
// the vector takes 40 to 48.
struct RESULT_PARAM_DATA
{
    qint32 nReserved0 = 0;
    qint32 nReserved1 = 0;
    qint32 nValueNum = 0;        // == vecValues.size()
    QString strReserved[3];
    QVector<RESULT_PARAM_VALUE> vecValues;
};
static_assert(sizeof(RESULT_PARAM_DATA) == 48, "RESULT_PARAM_DATA size");
static_assert(offsetof(RESULT_PARAM_DATA, nValueNum) == 8, "");
static_assert(offsetof(RESULT_PARAM_DATA, strReserved) == 16, "");
static_assert(offsetof(RESULT_PARAM_DATA, vecValues) == 40, "");

// The bool is padded to 4 for nTextLayout. Six strings run from 8 to 56, the two lists sit at 56
// and 64, and the 48-byte stData at 72 ends the record at 120.
struct RESULT_ITEM_PARAM
{
    bool bSelectedOnly = false;
    qint32 nTextLayout = 0;
    QString strParamName;
    QString strParamType;        // "NULL" for Angle: angle text in strAngle
    QString strReserved0;
    QString strAngle;
    QString strReserved1;
    QString strReserved2;
    QStringList lstTexts;
    QStringList lstTextsCN;
    RESULT_PARAM_DATA stData;
};
static_assert(sizeof(RESULT_ITEM_PARAM) == 120, "RESULT_ITEM_PARAM size");
static_assert(offsetof(RESULT_ITEM_PARAM, nTextLayout) == 4, "");
static_assert(offsetof(RESULT_ITEM_PARAM, strParamName) == 8, "");
static_assert(offsetof(RESULT_ITEM_PARAM, strParamType) == 16, "");
static_assert(offsetof(RESULT_ITEM_PARAM, strAngle) == 32, "");
static_assert(offsetof(RESULT_ITEM_PARAM, lstTexts) == 56, "");
static_assert(offsetof(RESULT_ITEM_PARAM, lstTextsCN) == 64, "");
static_assert(offsetof(RESULT_ITEM_PARAM, stData) == 72, "");

// nShapeType at 16 is padded to 24 for the next string. The three ints and the bool run from 48 to
// 61, and padding to 64 puts vecParams last, for 72 bytes.
struct RESULT_ITEM
{
    QString strItemName;
    QString strReserved0;
    qint32 nShapeType = 0;       // 1 text, 2 line, 3 point, 4 rect, 5 circle, 6 annulus, 8/9 lines
    QString strReserved1;
    QString strReserved2;
    QString strReserved3;
    qint32 nDrawAttr2 = 0;
    qint32 nReserved = 0;
    qint32 nDrawAttr = 0;
    bool bReserved = false;
    QVector<RESULT_ITEM_PARAM> vecParams;
};
static_assert(sizeof(RESULT_ITEM) == 72, "RESULT_ITEM size");
static_assert(offsetof(RESULT_ITEM, strReserved0) == 8, "");
static_assert(offsetof(RESULT_ITEM, nShapeType) == 16, "");
static_assert(offsetof(RESULT_ITEM, strReserved1) == 24, "");
static_assert(offsetof(RESULT_ITEM, strReserved3) == 40, "");
static_assert(offsetof(RESULT_ITEM, nDrawAttr2) == 48, "");
static_assert(offsetof(RESULT_ITEM, nDrawAttr) == 56, "");
static_assert(offsetof(RESULT_ITEM, bReserved) == 60, "");
static_assert(offsetof(RESULT_ITEM, vecParams) == 64, "");

// Four ints fill the first 16 bytes, then come the two judge strings at 16 and 24.
struct STATISTICS_EXIST
{
    qint32 nReserved = 0;
    qint32 nNotExistOK = 0;
    qint32 nOKNum = 0;
    qint32 nNGNum = 0;
    QString strJudgeCN;
    QString strJudgeEN;
};
static_assert(sizeof(STATISTICS_EXIST) == 32, "STATISTICS_EXIST size");
static_assert(offsetof(STATISTICS_EXIST, nNotExistOK) == 4, "");
static_assert(offsetof(STATISTICS_EXIST, nOKNum) == 8, "");
static_assert(offsetof(STATISTICS_EXIST, nNGNum) == 12, "");
static_assert(offsetof(STATISTICS_EXIST, strJudgeCN) == 16, "");
static_assert(offsetof(STATISTICS_EXIST, strJudgeEN) == 24, "");

// Four 8-byte numbers take 0 to 32 and the two vectors 32 to 48. nNumber is unsigned while both
// limits are signed.
struct STATISTICS_NUMBER
{
    quint64 nNumber = 0;
    qint64 nLimitLow = 0;
    qint64 nLimitHigh = 0;
    qint64 nReserved = 0;
    QVector<qint64> vecValues;
    QVector<qint64> vecCounts;
};
static_assert(sizeof(STATISTICS_NUMBER) == 48, "STATISTICS_NUMBER size");
static_assert(offsetof(STATISTICS_NUMBER, nLimitLow) == 8, "");
static_assert(offsetof(STATISTICS_NUMBER, nLimitHigh) == 16, "");
static_assert(offsetof(STATISTICS_NUMBER, vecValues) == 32, "");
static_assert(offsetof(STATISTICS_NUMBER, vecCounts) == 40, "");

// The string comes first, so nValue lands at 8. Five 4-byte fields end at 28, and padding puts the
// vectors at 32 and 40.
struct STATISTICS_SIMILARITY
{
    QString strValueType = QStringLiteral("int");   // "int" or "FLOAT"
    qint32 nValue = 0;
    float fValue = 0;
    qint32 nLimitLow = 0;
    qint32 nLimitHigh = 0;
    qint32 nReserved = 0;
    QVector<int> vecValues;
    QVector<int> vecCounts;
};
static_assert(sizeof(STATISTICS_SIMILARITY) == 48, "STATISTICS_SIMILARITY size");
static_assert(offsetof(STATISTICS_SIMILARITY, nValue) == 8, "");
static_assert(offsetof(STATISTICS_SIMILARITY, fValue) == 12, "");
static_assert(offsetof(STATISTICS_SIMILARITY, nLimitLow) == 16, "");
static_assert(offsetof(STATISTICS_SIMILARITY, nLimitHigh) == 20, "");
static_assert(offsetof(STATISTICS_SIMILARITY, vecValues) == 32, "");
static_assert(offsetof(STATISTICS_SIMILARITY, vecCounts) == 40, "");

// Four 4-byte fields end exactly at 16, so the vectors need no padding.
struct STATISTICS_RANGE
{
    float fValue = 0;
    float fLimitLow = 0;
    float fLimitHigh = 0;
    qint32 nReserved = 0;
    QVector<int> vecValues;
    QVector<int> vecCounts;
};
static_assert(sizeof(STATISTICS_RANGE) == 32, "STATISTICS_RANGE size");
static_assert(offsetof(STATISTICS_RANGE, fLimitLow) == 4, "");
static_assert(offsetof(STATISTICS_RANGE, fLimitHigh) == 8, "");
static_assert(offsetof(STATISTICS_RANGE, vecValues) == 16, "");
static_assert(offsetof(STATISTICS_RANGE, vecCounts) == 24, "");

// All four sub-records are stored whatever nStatisticsType says. stExist sits at 8 after the int
// and its padding, then come 40, 88 and 136, each starting where the previous one (32, 48, 48
// bytes) ends; the 32-byte stMeasure closes the record at 168.
struct MODULE_STATISTICS
{
    qint32 nStatisticsType = 0;  // 0 none, 1 exist, 2 number, 3 similarity, 4 measure
    STATISTICS_EXIST stExist;
    STATISTICS_NUMBER stNumber;
    STATISTICS_SIMILARITY stSimilarity;
    STATISTICS_RANGE stMeasure;
};
static_assert(sizeof(MODULE_STATISTICS) == 168, "MODULE_STATISTICS size");
static_assert(offsetof(MODULE_STATISTICS, stExist) == 8, "");
static_assert(offsetof(MODULE_STATISTICS, stNumber) == 40, "");
static_assert(offsetof(MODULE_STATISTICS, stSimilarity) == 88, "");
static_assert(offsetof(MODULE_STATISTICS, stMeasure) == 136, "");

// Five ints end at 20 and pad to 24 for the two strings. Four ints from 40 to 56 bring
// stStatistics to 56, and its 168 bytes end at 224, where vecItems starts.
struct MODULE_RESULT
{
    qint32 nReserved0 = 0;
    qint32 nSingleStatus = 0;    // 1 valid, 0 no value, 2 not executed in this frame
    qint32 nSingleParamStatus = 0;
    qint32 nModuleResult = 0;    // 1 OK, 0 NG
    // Starts at -1 rather than 0, the value the comment gives the whole scheme.
    qint32 nModuleID = -1;       // 0 = whole scheme
    QString strModuleName;
    QString strReserved;
    qint32 nToolCost = 0;
    qint32 nAlgorithmCost = 0;
    qint32 nReserved1 = 0;
    qint32 nTestRunPos = 0;
    MODULE_STATISTICS stStatistics;
    QVector<RESULT_ITEM> vecItems;
};
static_assert(sizeof(MODULE_RESULT) == 232, "MODULE_RESULT size");
static_assert(offsetof(MODULE_RESULT, nSingleStatus) == 4, "");
static_assert(offsetof(MODULE_RESULT, nSingleParamStatus) == 8, "");
static_assert(offsetof(MODULE_RESULT, nModuleResult) == 12, "");
static_assert(offsetof(MODULE_RESULT, nModuleID) == 16, "");
static_assert(offsetof(MODULE_RESULT, strModuleName) == 24, "");
static_assert(offsetof(MODULE_RESULT, strReserved) == 32, "");
static_assert(offsetof(MODULE_RESULT, nToolCost) == 40, "");
static_assert(offsetof(MODULE_RESULT, nAlgorithmCost) == 44, "");
static_assert(offsetof(MODULE_RESULT, nTestRunPos) == 52, "");
static_assert(offsetof(MODULE_RESULT, stStatistics) == 56, "");
static_assert(offsetof(MODULE_RESULT, vecItems) == 224, "");

// After the 8-byte name, six ints fill 8 to 32, and the vector ends the record at 40.
struct SOLUTION_RESULT
{
    QString strSchemeName;       // empty = no result
    qint32 nTotalNum = 0;
    qint32 nNGNum = 0;
    qint32 nResult = 0;          // 0 OK, 1 NG
    qint32 nTotalCost = 0;       // ms
    qint32 nXDivisor = 1;
    qint32 nYDivisor = 1;
    QVector<MODULE_RESULT> vecModuleResults;
};
static_assert(sizeof(SOLUTION_RESULT) == 40, "SOLUTION_RESULT size");
static_assert(offsetof(SOLUTION_RESULT, nTotalNum) == 8, "");
static_assert(offsetof(SOLUTION_RESULT, nNGNum) == 12, "");
static_assert(offsetof(SOLUTION_RESULT, nResult) == 16, "");
static_assert(offsetof(SOLUTION_RESULT, nTotalCost) == 20, "");
static_assert(offsetof(SOLUTION_RESULT, nXDivisor) == 24, "");
static_assert(offsetof(SOLUTION_RESULT, nYDivisor) == 28, "");
static_assert(offsetof(SOLUTION_RESULT, vecModuleResults) == 32, "");

// Registers SOLUTION_RESULT with Qt's meta-type system so it can be held in a QVariant. That needs
// a default constructor and a copy, which every record here has.
Q_DECLARE_METATYPE(SOLUTION_RESULT)
