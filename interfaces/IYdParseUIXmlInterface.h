#pragma once

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"
#include "YdPluginCallbacks.h"
#include "YdResultTypes.h"

class IYdDeviceControl;
class QObject;
class QWidget;

namespace YdParseUIXml {
class ParamNode;
class ROITypeData;
}

// Parameter pages built from the camera's parameter descriptions.
//
// The UnusedN operations hold the places of operations of the published interface that this
// client never calls, so that a plug-in built to it is called where it expects. Kept as it is
// under its id (the client's own additions: IYdParamPageRefresh).
class YDIF_EXPORT IYdParseUIXmlInterface
{
public:
    virtual ~IYdParseUIXmlInterface();
    virtual QWidget* CreateParamUI(IYdDeviceControl* device, int moduleId, bool flag, QObject* owner) = 0;
    virtual QVariant GetValue(QWidget* page, const QString& feature) = 0;
    virtual void Unused1() {}
    virtual void ReleaseParamUI(QWidget* page) = 0;
    virtual bool ApplyParamValue(QWidget* handle, YdParseUIXml::ParamNode* node) = 0;
    virtual bool UpdateParamUI(QWidget* page, YdParseUIXml::ParamNode* node) = 0;
    virtual void Unused2() {}
    virtual void Unused3() {}
    virtual void Unused4() {}
    virtual YdParseUIXml::ROITypeData* CreateROITypeData(int kindBit) = 0;
    virtual void Unused5() {}
    virtual void Unused6() {}
    virtual void SetResultData(QWidget* handle, const QVector<RESULT_ITEM>& items) = 0;
    virtual void RegisterChangeCallback(QWidget* page, YdParamChangeCallback callback, QObject* owner) = 0;
    // display names of the camera's modules for the link rows, given at each login
    virtual void SetModuleNameMap(const QMap<QString, QStringList>& names) = 0;
};
#define IYdParseUIXmlInterface_iid "org.torvane.otzrn.IYdParseUIXmlInterface"
Q_DECLARE_INTERFACE(IYdParseUIXmlInterface, IYdParseUIXmlInterface_iid)
