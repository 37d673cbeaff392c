#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "IYdDeviceControl.h"

class YdSimCamera;
class YdSimSession;
struct YdSimScheme;
struct YdSimModule;

// Operations of one control object: modules of the loaded scheme, their published parameters,
// bindings and names.
class YdSimModuleOps
{
public:
    explicit YdSimModuleOps(YdSimSession& session);
    bool SetCurrentModule(int moduleId);
    int GetCurrentModule();
    MODULE_INFO GetModuleInfo(int moduleId);
    MODULE_INFO GetModuleIdByName(const QString& typeName);
    int FindModuleByType(const char* typeName);
    bool ModuleExists(const MODULE_INFO& module);
    MODULE_INFO CreateModule(const QString& typeName, int position);
    bool DeleteModule(int moduleId);
    bool RefreshModules();
    bool GetModuleNameMap(QMap<QString, QStringList>* out);
    bool GetModuleParamJson(const QString& filter, int number, int moduleId, QJsonObject* out);
    bool GetSubStatusJson(int moduleId, const char* feature, int number, QJsonObject* out);
    bool SetSubParam(int number, int moduleId, const char* feature, int sourceModuleId, const char* sourcePath);
    bool SetModuleCustomName(int moduleId, char* name64);
    bool GetModuleEditInfo(QString* out, const QString& toolType);

    // --- scheme editing shared with other families (scheme held under the camera mutex) ---
    // Record of a module (children of a branch in subModules); default record when unknown.
    static MODULE_INFO Info(const YdSimScheme& scheme, int moduleId);
    // Moves a tool by delta within its sibling list (top level or its branch), clamped.
    static void MoveTool(YdSimScheme& scheme, int moduleId, int delta);
    // Why that move may not be made (a binding would read a module that then runs after the one
    // it belongs to: "The condition of Branch 13 reads Blob 10, ..."); empty when it may.
    static QString MoveRefusal(const YdSimScheme& scheme, int moduleId, int delta);
    // "Blob 10": the module's custom name or its type's English name, and its id.
    static QString ShownName(const YdSimScheme& scheme, int moduleId);
    // Removes a module (and a branch's children), the bindings that pointed at them and the
    // result-output rows and custom logic items that read them.
    static void RemoveModule(YdSimScheme& scheme, int moduleId);
    // Clears bindings whose source no longer exists or now runs after the bound module.
    static void FixBindings(YdSimScheme& scheme);
    // Output modules (2-5) and protocols may reference every tool; tools only earlier ones.
    static bool MayReference(const YdSimScheme& scheme, int moduleId, int sourceId);
    // Parameter description of a module (also what GetModuleEditInfo answers).
    static QJsonObject ParamDesc(const YdSimModule& module);

    // Adds a module of that type to the loaded scheme: top level (parentId -1 or 0) or into a
    // branch; position 0 appends, n > 0 inserts before the n-th sibling. Default record and the
    // session's last error on failure.
    static MODULE_INFO CreateIn(YdSimSession& session, const QString& typeName, int parentId, int position);

private:

    YdSimSession& m_session;
};
