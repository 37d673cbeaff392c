#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>

#include "YdSimExport.h"

// One entry of an enumeration feature.
struct YdSimEnumEntry
{
    quint32 value = 0;
    QString symbolic;            // display name without blanks
    QString available1;          // int feature; 0 hides the entry; empty = always available
    QString available2;
    QString Display() const;     // symbolic name with blanks inserted ("RisingEdge" -> "Rising Edge")
};

// Definition of a camera feature: type, range, entries, access. Values live in the camera
// (device scope), the loaded scheme (scheme scope) or a module (module scope) as QVariants:
// qint64 for int and enum, double for float, bool, QString.
struct YDSIM_EXPORT YdSimFeatureDef
{
    enum Type { Int, Float, Enum, Bool, String, Command };
    enum Scope { Device, Scheme, Module };

    QString name;
    Type type = Int;
    Scope scope = Device;
    bool readOnly = false;
    qint64 min = 0, max = 0, inc = 1;
    double fmin = 0, fmax = 0, finc = 0;
    QVector<YdSimEnumEntry> entries;
    int maxLength = 0;           // strings: maximum length
    bool byteLimited = false;    // maxLength counts UTF-8 bytes
    QVariant defaultValue;

    bool IsValid() const { return !name.isEmpty(); }
    const YdSimEnumEntry* Entry(quint32 value) const;

    static YdSimFeatureDef MakeInt(const QString& n, qint64 mn, qint64 mx, qint64 in, qint64 def, bool ro = false);
    static YdSimFeatureDef MakeFloat(const QString& n, double mn, double mx, double def, double in = 0);
    static YdSimFeatureDef MakeBool(const QString& n, bool def);
    static YdSimFeatureDef MakeString(const QString& n, int maxLen, const QString& def, bool bytes = false, bool ro = false);
    static YdSimFeatureDef MakeCommand(const QString& n);
    // entries: value, symbolic name pairs in entry order
    static YdSimFeatureDef MakeEnum(const QString& n, const QVector<QPair<quint32, QString>>& entries, quint32 def);
};
