#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// One row of the scheme switch table: a pattern of input-line levels and the scheme assigned to it.
struct SCHEME_SWITCH_CONTROL_INFO
{
    QString SwitchLineCfg;              // levels as the camera sends them, rightmost = LINE0
    QString Name;                       // assigned scheme; empty (or "--") = none
    QMap<int, QString> SolutionList;    // every scheme of the camera, keyed by its list position
};
Q_DECLARE_METATYPE(SCHEME_SWITCH_CONTROL_INFO)
Q_DECLARE_METATYPE(QList<SCHEME_SWITCH_CONTROL_INFO>)
