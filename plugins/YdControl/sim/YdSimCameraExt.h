#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "YdSimExport.h"

class YdSimCamera;

// Something that happened on a camera, told to every extension (outside the camera lock).
struct YdSimCameraEvent
{
    enum Kind {
        Login,            // text = role name
        Logout,
        SchemeLoaded,     // another scheme became the loaded one (text = its name): counters restart
        SchemeSaved,      // text = name
        RunEnded,         // a run must end (scheme switch, reboot, disconnect)
        Offline,          // the camera went offline (disconnect, reboot, removal)
        Online,
        FactoryReset,     // restore defaults
        Error             // text = message for the camera log
    };
    Kind kind = Error;
    QString text;
};

// Per-camera state of an operation family that is not part of the camera core (runs, frames,
// test images, stores, logs, firmware, saving ...). Created on first use through
// YdSimCamera::Ext<T>(), one instance per camera and type, living as long as the camera.
// An extension guards its own members with its own mutex (or the camera mutex, briefly).
class YDSIM_EXPORT YdSimCameraExt
{
public:
    virtual ~YdSimCameraExt();
    // Camera events, called on the thread that caused them, with no lock held.
    virtual void OnEvent(YdSimCamera& camera, const YdSimCameraEvent& event);
    // Persistence (YDSIM_DATA): the extension's own part of the camera file.
    virtual QJsonObject Save() const;
    virtual void Load(const QJsonObject& state);
    // Image stores answer lookups by kind ("acquired", "test"); false when unknown.
    virtual bool FindImage(const QString& kind, const QString& name, QByteArray* jpeg) const;
};
