#pragma once

#include <QtCore/QString>
#include <QtCore/QVector>

#include "YdSimExport.h"

class YdSimCamera;

// What the role of a session may do on the camera. Rights are the technician's numbers as role
// management stores them: 1 camera settings, 2 communication, 3 create project, 4 IO settings,
// 5 camera parameters, 6 base image, 7 tools, 8 output. The administrator may do everything; a
// technician what one of the operation's rights allows; the maintainer and the operator nothing
// that needs a right, except that a maintainer may adjust the tools of the loaded scheme.
// Running, switching, saving, automatic switching, images and logs need no right.
class YDSIM_EXPORT YdSimRights
{
public:
    struct Rule
    {
        QVector<int> rights;      // any one of them allows a technician; empty = open to all
        bool maintainer = false;  // a maintainer may do it too
    };

    // What an operation needs, besides the gates below.
    enum class Gate {
        Operation,    // by the operation's name alone
        Module,       // a change of module `moduleId` (its parameters or bindings)
        ModuleShape,  // adding, copying or removing module `moduleId`
        ModuleType,   // adding a module of type `name`
        ModuleName,   // a parameter of the system module named `name`
        Feature,      // writing feature `name`
        Command       // executing command `name`
    };
    struct Target
    {
        Gate gate = Gate::Operation;
        int moduleId = -1;
        QString name;
    };

    static bool Permits(int role, const QString& technicianRights, const Rule& rule);
    static Rule ForOperation(const QString& operation);
    // Camera mutex held.
    static Rule ForTarget(const YdSimCamera& cam, int currentModule, const Target& target);
    // Reason given to a refused session.
    static QString RefusalText(int role);

private:
    static Rule ForModuleType(const QString& type);
    static Rule ForFeature(const YdSimCamera& cam, int currentModule, const QString& name, bool command);
};
