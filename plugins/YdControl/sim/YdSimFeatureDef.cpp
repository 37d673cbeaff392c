/*
 * Builds the feature definitions of the simulated camera and turns enum entries' symbolic names
 * into display text. Each Make* factory fills only the fields its type uses and leaves the rest at
 * their struct defaults. The default value is stored in the QVariant kind the type's values use:
 * qint64 for int and enum, double for float, bool, QString.
 */
#include "YdSimFeatureDef.h"

QString YdSimEnumEntry::Display() const
{
    QString out;
    for (int i = 0; i < symbolic.size(); ++i) {
        const QChar c = symbolic.at(i);
        // The first character never gets a blank because i starts the check at 1.
        if (i > 0 && c.isUpper()) {
            const QChar prev = symbolic.at(i - 1);
            const bool nextLower = i + 1 < symbolic.size() && symbolic.at(i + 1).isLower();
            // A blank goes before a capital that follows a lower-case letter or a digit, or that
            // ends a run of capitals before a lower-case letter: "IOMode" gives "IO Mode" and
            // "Line2Mode" gives "Line2 Mode".
            if (prev.isLower() || prev.isDigit() || (prev.isUpper() && nextLower))
                out.append(QLatin1Char(' '));
        }
        out.append(c);
    }
    return out;
}

// Linear search in entry order, so with duplicate values the first entry wins; null when no entry
// has the value.
const YdSimEnumEntry* YdSimFeatureDef::Entry(quint32 value) const
{
    for (const YdSimEnumEntry& e : entries)
        if (e.value == value)
            return &e;
    return nullptr;
}

YdSimFeatureDef YdSimFeatureDef::MakeInt(const QString& n, qint64 mn, qint64 mx, qint64 in, qint64 def, bool ro)
{
    YdSimFeatureDef d;
    d.name = n;
    d.type = Int;
    d.min = mn;
    d.max = mx;
    // An increment below 1 is raised to 1, so in = 0 or in = -5 both give inc = 1.
    d.inc = qMax<qint64>(1, in);
    d.defaultValue = def;
    d.readOnly = ro;
    return d;
}

YdSimFeatureDef YdSimFeatureDef::MakeFloat(const QString& n, double mn, double mx, double def, double in)
{
    YdSimFeatureDef d;
    d.name = n;
    d.type = Float;
    d.fmin = mn;
    d.fmax = mx;
    // Unlike MakeInt, the float increment is kept as given, 0 included.
    d.finc = in;
    d.defaultValue = def;
    return d;
}

YdSimFeatureDef YdSimFeatureDef::MakeBool(const QString& n, bool def)
{
    YdSimFeatureDef d;
    d.name = n;
    d.type = Bool;
    d.defaultValue = def;
    return d;
}

YdSimFeatureDef YdSimFeatureDef::MakeString(const QString& n, int maxLen, const QString& def, bool bytes, bool ro)
{
    YdSimFeatureDef d;
    d.name = n;
    d.type = String;
    d.maxLength = maxLen;
    d.byteLimited = bytes;
    d.defaultValue = def;
    d.readOnly = ro;
    return d;
}

YdSimFeatureDef YdSimFeatureDef::MakeCommand(const QString& n)
{
    YdSimFeatureDef d;
    d.name = n;
    d.type = Command;
    return d;
}

YdSimFeatureDef YdSimFeatureDef::MakeEnum(const QString& n, const QVector<QPair<quint32, QString>>& entries, quint32 def)
{
    YdSimFeatureDef d;
    d.name = n;
    d.type = Enum;
    for (const auto& p : entries) {
        YdSimEnumEntry e;
        e.value = p.first;
        e.symbolic = p.second;
        d.entries.append(e);
    }
    // The default is stored as qint64 like every enum value and is not checked against the
    // entries.
    d.defaultValue = qint64(def);
    return d;
}
