#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QString>

#include "YdInterfacesExport.h"

class IYdDeviceControl;

// What a question, picker or dialog is about: the camera, the login it holds and the scheme it has
// loaded. Taken before the modal loop and checked after it, since the camera may switch its scheme
// by its inputs, log out or go while the loop runs: the answer then acts on nothing.
class YDIF_EXPORT YdAnswerTarget
{
    Q_DECLARE_TR_FUNCTIONS(YdAnswerTarget)

public:
    enum Change { Unchanged, CameraGone, CameraChanged, LoginChanged, SchemeChanged };
    // What the answer acts on: the loaded scheme (its tools, images, outputs), or the camera
    // itself (its list of schemes, its settings), which another loaded scheme leaves as it was.
    enum Scope { LoadedScheme, Camera };

    // No camera at the start stays "gone": the answer has nothing to act on.
    explicit YdAnswerTarget(IYdDeviceControl* device, Scope scope = LoadedScheme);

    // The camera the caller would now write to, looked up again after the loop.
    Change Check(IYdDeviceControl* now) const;
    // Why nothing was done, for the user; empty for Unchanged.
    QString Why(Change change, IYdDeviceControl* now) const;
    QString SchemeName() const { return m_scheme; }
    bool HadCamera() const { return m_device != nullptr; }

    // Told whenever a camera loads a scheme (switched, created, loaded again, by the user or by
    // the camera's inputs) and whenever a login to it is made or ended. Counted per camera (its
    // key): what another camera does never touches an answer about this one. Any thread.
    static void NoteSchemeLoad(IYdDeviceControl* device);
    static void NoteSchemeLoad(const QString& key);
    static void NoteLoginChange(IYdDeviceControl* device);
    static void NoteLoginChange(const QString& key);
    struct Counts
    {
        quint64 login = 0;
        quint64 load = 0;
    };
    static Counts CountsOf(const QString& key);
    static QHash<QString, Counts> AllCounts();

private:
    IYdDeviceControl* m_device;
    Scope m_scope;
    QString m_key;
    QString m_role;
    QString m_scheme;
    quint64 m_loginGeneration;
    quint64 m_loadGeneration;
};
