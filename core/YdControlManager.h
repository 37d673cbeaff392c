#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

#include "YdControlTypes.h"

class IYdDeviceControl;
class QObject;
class YdControlPluginInterface;
class YdSaveImageReportInterface;

// The process-wide registry of per-camera control objects made by the device-control plug-in.
// Lookups and changes of the list may come from any thread; the objects themselves are used
// outside the lock.
class YdControlManager
{
public:
    static YdControlManager* Instance();
    // False when a camera's object was left because a call still runs in it (the end then is no
    // clean one).
    static bool DestroyInstance();

    // Loads the plug-in once; a failed load is tried again at the next call.
    void LoadPlugin();
    YdControlPluginInterface* GetPlugin();
    // The plug-in's report of pictures not saved; null for a plug-in built without it (or none).
    YdSaveImageReportInterface* GetSaveImageReport();
    // Why the last load failed: the library looked for and the reason (English); empty once loaded.
    QString LoadFailureFile();
    QString LoadFailureReason();
    // The same for the user, in the client's language: that no camera can be found or logged
    // in, which file and why. Empty while the plug-in is loaded (or none was tried).
    static QString LoadFailureText();
    // The cameras' data folder when the plug-in found it held by another client (its changes to
    // the cameras then stay in this process); empty otherwise, also for a plug-in that keeps none.
    QString SavedDataInUse();
    // The cameras' saved data the plug-in did not read as it is no regular file:
    // "<path>\n<reason>" each, the reason in English.
    QStringList UnreadSavedData();

    // A negative index means the current camera (none while the multi-camera window is open).
    // None on the client's thread while the client ends (ShutOutClientThread).
    IYdDeviceControl* GetDevice(int deviceIndex);
    // While the client ends its windows reach no camera: each camera is put back and logged out
    // on a thread of its own (YdCameraEnd), and a window closed for the end, or a timer of one on
    // the way, would otherwise call a camera that may not answer on the client's thread. Other
    // threads find the cameras as ever. Meanwhile no window withdraws what it holds to put back
    // on a camera (YdCameraPutBack::SetEnding): the cameras' end puts it back.
    void ShutOutClientThread(bool shut);
    // The camera's end begins on the calling thread (YdCameraEnd): from now on only that thread
    // finds the camera's object, the others find none, as once the camera is gone (a frame of it
    // still decoding, a cell's worker), so that nothing reaches the camera after its Logout. The
    // object, or null for none.
    IYdDeviceControl* TakeForEnd(int deviceIndex);
    // That end is over: no thread finds the object any more (the ending thread's id may be
    // another thread's next), until the client's thread removes it.
    void EndOver(int deviceIndex);
    // The camera an index stands for now: the current camera's for a negative one (negative while
    // the multi-camera window is open or none is current). What a window or work made for "the
    // current camera" is bound to when it opens or starts.
    static int CameraFor(int deviceIndex);
    // What a window or work bound to a camera says when that camera is gone (logged out,
    // disconnected), and when what it would do goes through what shows the current camera (the
    // tool box) while another camera is current: nothing was done.
    static QString CameraGoneText();
    static QString OtherCameraText();
    // Returns the camera's existing object, or a new one made by the plug-in and initialised.
    // A new object made for one operation only (session false: editing the IP address, resetting
    // a password, a login still under way) is no session until ConfirmSession.
    IYdDeviceControl* CreateDevice(const QEB_STRUCT_DEVICE_INFO* record, bool session = true);
    void ConfirmSession(int deviceIndex);
    // The camera has an object that stands for a session of this client (what lists show as
    // logged in); false for none and for an object made for one operation.
    bool HoldsSession(int deviceIndex);
    void RemoveDevice(int deviceIndex);
    void RemoveDeviceObject(IYdDeviceControl* device);
    QList<int> GetDeviceIndexList();
    // Full-size frames again from every camera (the monitor asks for reduced ones).
    void RestoreFullFrames();

    // Base name of the plug-in file in the application folder (tests point it elsewhere).
    QString PluginBaseName();
    void SetPluginBaseName(const QString& baseName);

private:
    YdControlManager() = default;
    // Objects a call still runs in.
    int LeftInCall();
    ~YdControlManager();
    Q_DISABLE_COPY(YdControlManager)

    static std::atomic<YdControlManager*> s_instance;

    std::atomic<YdControlPluginInterface*> m_plugin{nullptr};
    std::atomic<QObject*> m_pluginRoot{nullptr};
    QList<IYdDeviceControl*> m_devices;
    QList<IYdDeviceControl*> m_retired; // wrappers of destroyed objects, kept as their shells are
    QList<int> m_noSession; // indexes of objects made for one operation
    QHash<int, std::thread::id> m_ending; // cameras whose end runs, and the thread it runs on
    std::mutex m_mutex;     // guards m_devices, m_noSession and m_ending
    std::mutex m_loadMutex; // guards loading and m_baseName
    std::atomic<bool> m_clientThreadShut{false};
    std::atomic<bool> m_shutNoted{false};
    QString m_baseName;
    QString m_failureFile;
    QString m_failureReason;
};
