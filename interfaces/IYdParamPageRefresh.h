#pragma once

// A second interface of the parameter-page plug-in's root object, found with qobject_cast: a page
// shows the camera's values again after they changed from outside it. Without it a page keeps
// what it showed until it is built again.

#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"

class QWidget;

class YDIF_EXPORT IYdParamPageRefresh
{
public:
    virtual ~IYdParamPageRefresh();
    // Every row of the page shows the camera's value again.
    virtual bool RefreshParamUI(QWidget* page) = 0;
};
#define IYdParamPageRefresh_iid "org.torvane.otzrn.IYdParamPageRefresh"
Q_DECLARE_INTERFACE(IYdParamPageRefresh, IYdParamPageRefresh_iid)
