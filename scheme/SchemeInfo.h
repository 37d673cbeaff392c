#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

// Automatic-switch settings of one scheme as the camera's scheme list reports them.
struct SCHEME_SWITCH_PARAMS
{
    QString strSwitchLineCfg;  // IO-line trigger configuration
    QString strSwitchString;   // communication trigger string
    QString strSwitchRetVal;   // communication return value
    bool bSwitchCommFlag = false;
    bool bSwitchDiFlag = false;
};
Q_DECLARE_METATYPE(SCHEME_SWITCH_PARAMS)

// One scheme of a camera; the name is the key of the list and the cards.
struct SCHEME_INFO
{
    QString strSchemeName;
    QString strCreateDateTime;   // as the camera sends it
    QString strBaseImageName;
    bool bHasBaseImage = false;
    QImage imgBaseImage;         // null when there is none
    SCHEME_SWITCH_PARAMS stSwitchParams;
};
Q_DECLARE_METATYPE(SCHEME_INFO)

// Registers both records under their own names (idempotent).
void RegisterSchemeMetaTypes();
