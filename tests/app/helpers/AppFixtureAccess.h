/*
 * Helpers for tests that load a fixture device-control plug-in and script it by calling its slots
 * by name on the plug-in's root object. Load points the manager at the plug-in and must come
 * first. AddCamera scripts a camera's values and then creates its control object. Reset removes
 * every device and clears the scripted values.
 */
#pragma once

// Test-side access to the fixture device-control plug-in of bin/fixtures.

#include <QCoreApplication>
#include <QPluginLoader>
#include <QVariant>

#include "YdControlManager.h"
#include "YdControlTypes.h"
#include "YdUtilInteface.h"

namespace AppFixture {

inline QString PluginPath()
{
    // The path has no file suffix; QPluginLoader adds the platform's library suffix when it
    // resolves it.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/AppFixtureControl");
}

inline QObject* Root()
{
    return QPluginLoader(PluginPath()).instance();
}

// Points the device-control manager at the fixture plug-in.
inline bool Load()
{
    YdControlManager::Instance()->SetPluginBaseName(QStringLiteral("fixtures/AppFixtureControl"));
    return YdControlManager::Instance()->GetPlugin() != nullptr;
}

inline void SetValue(int index, const QString& key, const QVariant& value)
{
    // A DirectConnection runs the slot at once on the calling thread, so the value is set when
    // this returns.
    QMetaObject::invokeMethod(Root(), "SetValue", Qt::DirectConnection, Q_ARG(int, index), Q_ARG(QString, key),
                              Q_ARG(QVariant, value));
}

inline void SetSaving(bool saving)
{
    QMetaObject::invokeMethod(Root(), "SetSaving", Qt::DirectConnection, Q_ARG(bool, saving));
}

inline QStringList Calls()
{
    QStringList calls;
    // If the call does not go through, the list comes back empty.
    QMetaObject::invokeMethod(Root(), "Calls", Qt::DirectConnection, Q_RETURN_ARG(QStringList, calls));
    return calls;
}

inline bool ImageCallbackSet()
{
    bool set = false;
    QMetaObject::invokeMethod(Root(), "ImageCallbackSet", Qt::DirectConnection, Q_RETURN_ARG(bool, set));
    return set;
}

// Creates the camera's control object, as a finished login does.
inline bool AddCamera(int index, const QString& role, const QString& permissions = QString())
{
    // The values go in before CreateDevice, so they are already set when the control object is
    // made.
    SetValue(index, QStringLiteral("role"), role);
    SetValue(index, QStringLiteral("permissions"), permissions);
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    return YdControlManager::Instance()->CreateDevice(&record) != nullptr;
}

// Drops every camera and the scripted values.
inline void Reset()
{
    YdControlManager* manager = YdControlManager::Instance();
    // With no plug-in loaded, only the camera index and the multi-camera mode are reset.
    if (manager != nullptr && manager->GetPlugin() != nullptr) {
        for (int index : manager->GetDeviceIndexList())
            manager->RemoveDevice(index);
        QMetaObject::invokeMethod(Root(), "Clear", Qt::DirectConnection);
    }
    YdUtilInteface::SetCurrentCameraIndex(-1);
    YdUtilInteface::SetMultiCameraMode(0);
}

} // namespace AppFixture
