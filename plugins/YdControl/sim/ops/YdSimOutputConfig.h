#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "FormatOutputTypes.h"
#include "YdSimExport.h"
#include "YdSimScheme.h"

// Output configuration kept in a scheme (saved with it): format table, failure prompt and the
// custom result logic. Stored in the scheme's ext object.
class YDSIM_EXPORT YdSimOutputConfig
{
public:
    static FormatOutputData Format(const YdSimScheme& scheme);
    static void SetFormat(YdSimScheme& scheme, const FormatOutputData& data);
    // Number of rows (both maps).
    static int FormatRows(const YdSimScheme& scheme);

    static void NgOutput(const YdSimScheme& scheme, bool* enable, QString* text);
    static void SetNgOutput(YdSimScheme& scheme, bool enable, const QString& text);

    // Custom logic: type 0 none, 1 All OK, 2 Any One OK, 3 All NG, 4 Any One NG; items of
    // [Chinese path, English path, "<id> <name>.<path>"].
    static int CustomLogicType(const YdSimScheme& scheme);
    static QVector<QStringList> CustomLogicItems(const YdSimScheme& scheme);
    static void SetCustomLogic(YdSimScheme& scheme, int type, const QVector<QStringList>& items);
    // Module id of a key "<id> <name>.<path>" (-1 when malformed).
    static int KeyModuleId(const QString& key, QString* typeName = nullptr, QString* path = nullptr);
    // Module a format row reads: a parameter row's path "<<id> <name>.<path>>[n]" or a bare key;
    // -1 for symbols and custom text.
    static int RowModuleId(const FormatDataItem& item);
    // Drops what reads those modules: format rows, array elements (an array left empty goes too)
    // and custom logic items. The rows left are numbered 0..n-1 again in their order.
    static void ForgetModules(YdSimScheme& scheme, const QVector<int>& gone);
};
