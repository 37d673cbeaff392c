#pragma once

#include <QMetaType>
#include <QString>

// Data of a leaf action of a module-parameter menu: the picked parameter's path three ways and
// its published type.
struct ACTION_DATA
{
    QString strChPath;      // built from the Chinese display names
    QString strEnPath;      // built from the English display names
    QString strKeyPath;     // built from the raw module and published names
    QString strType;        // "PubNameType" of the leaf; empty on module and group prefixes
};
Q_DECLARE_METATYPE(ACTION_DATA)
