#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QtPlugin>

#include "BaseToolInfo.h"
#include "YdInterfacesExport.h"
#include "YdPluginCallbacks.h"

class IYdDeviceControl;
class QObject;
class QWidget;

// Tools of the current scheme and their editors, as tool boxes are built to it: kept as it is
// under its id (the client's own additions: IYdResultDisplayCarry).
class YDIF_EXPORT IYdToolBoxInterface
{
public:
    virtual ~IYdToolBoxInterface();
    virtual void SetDevice(IYdDeviceControl* device) = 0;
    virtual QList<YdToolBox::BaseToolInfo> GetToolList(int mode) = 0;
    virtual bool SetResultDisplay(const QMap<int, bool>& changes) = 0;
    virtual YdToolBox::BaseToolInfo CreateTool(int addMode, QObject* owner, int parentToolId) = 0;
    virtual void Reset() = 0;
    virtual YdToolBox::BaseToolInfo CopyTool(quint16 toolId) = 0;
    virtual bool DeleteTool(int toolId, bool last) = 0;
    virtual QWidget* OpenToolEditor(quint16 toolId, bool runPage, bool newTool, QWidget* parent) = 0;
    virtual int GetCurrentTool() = 0;
    virtual void Close() = 0;
    virtual void RegisterActionCallback(YdToolBoxActionCallback callback, QWidget* view) = 0;
    virtual QWidget* GetCurrentParamHandle() = 0;
};
#define IYdToolBoxInterface_iid "org.torvane.otzrn.IYdToolBoxInterface"
Q_DECLARE_INTERFACE(IYdToolBoxInterface, IYdToolBoxInterface_iid)
