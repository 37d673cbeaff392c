#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "SchemeSwitchControlInfo.h"

// The camera's switch-configuration JSON and the switch table's rows, both ways.
class SchemeSwitchConfig
{
public:
    // Rows of a reply, each carrying the whole scheme list. False (rows untouched) when the reply
    // is unusable: empty, "solutionlist" or "data" not an array, an empty scheme name or pattern.
    static bool ParseRows(const QJsonObject& reply, QList<SCHEME_SWITCH_CONTROL_INFO>* rows);
    // Compact JSON of the rows for the camera; empty when there is nothing to send (no rows, or
    // the first row knows no schemes). "--" is sent as the empty name.
    static QString BuildJson(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows);
    // Pattern -> scheme of the rows that assign one (rows of "--" or "" left out): a line mode
    // change that adds or drops free rows leaves it as it was.
    static QMap<QString, QString> Assignments(const QList<SCHEME_SWITCH_CONTROL_INFO>& rows);
    // Assignments the camera keeps but cannot apply now, as "scheme (pattern)" with a non-breaking space: their pattern's
    // lines are not all inputs at present ("inactivelist" of the reply; none when it is missing).
    static QStringList InactiveAssignments(const QJsonObject& reply);
};
