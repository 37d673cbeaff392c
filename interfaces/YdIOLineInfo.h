#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

// One IO line of the current camera as the main window hands it to the IO-setting plug-in.
struct IO_LINE_INFO
{
    QString strLineName;                 // "LINE%1", from 0
    QString strModeText;
    QMap<int, QString> mapModeOptions;   // mode value -> display name
    QString strTriggerText;
    QMap<int, QString> mapTriggerOptions;
    QString strDebounceText;
    QStringList lstDebounceRange;        // [min, max, inc]
    QString strPolarityText;
    QMap<int, QString> mapPolarityOptions;
};
