#pragma once

// A second interface of the tool-box plug-in's root object, found with qobject_cast: the Result
// Display choice follows a scheme copied or renamed. A tool box without it keeps the choice under
// the old name only (the copy draws every tool's results).

#include <QtCore/QString>
#include <QtCore/QtPlugin>

#include "YdInterfacesExport.h"

class YDIF_EXPORT IYdResultDisplayCarry
{
public:
    virtual ~IYdResultDisplayCarry();
    // The Result Display choice of the current camera's scheme `from` also holds for `to` (a copy
    // or a save-as of it); without keepSource it moves there (a rename).
    virtual void CarryResultDisplay(const QString& from, const QString& to, bool keepSource) = 0;
};
#define IYdResultDisplayCarry_iid "org.torvane.otzrn.IYdResultDisplayCarry"
Q_DECLARE_INTERFACE(IYdResultDisplayCarry, IYdResultDisplayCarry_iid)
