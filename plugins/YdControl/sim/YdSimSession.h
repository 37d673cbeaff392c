#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "YdSimEventDispatcher.h"
#include "YdSimExport.h"

class YdSimLazyJpeg;

class YdSimCamera;

// State of one control object (one client session with a camera): binding, login, context
// registers, staged values, per-thread last errors and reply buffers, transfer progress and the
// event dispatcher. Shared (std::shared_ptr) by the control object and the camera's session list.
// m_mutex is a leaf lock: nothing else is locked or called while it is held.
class YDSIM_EXPORT YdSimSession : public std::enable_shared_from_this<YdSimSession>
{
public:
    YdSimSession(quint64 id, int deviceIndex);
    ~YdSimSession();

    const quint64 id;
    std::atomic<int> deviceIndex;
    std::atomic<bool> closed{false};
    std::atomic<bool> dead{false};            // the camera was lost while this session existed
    std::atomic<bool> exceptionSent{false};
    std::atomic<int> currentModule{-1};
    std::atomic<qint64> transferTotal{0};
    std::atomic<qint64> transferCurrent{0};
    YdSimEventDispatcher dispatcher;

    std::shared_ptr<YdSimCamera> Camera() const;
    void SetCamera(std::shared_ptr<YdSimCamera> camera);

    // Login: role 1 Admin, 2 Technician, 3 Maintain, 4 Operator; 0 none.
    int Role() const;
    bool LoggedIn() const { return Role() != 0; }
    QString Password() const;
    void SetLogin(int role, const QString& plainPassword);
    void ClearLogin();
    static QString RoleName(int role);
    static int RoleOf(const QString& name);

    // Values written by this object and applied later by a command (roles, switch settings).
    bool Staged(const QString& name, QVariant* value) const;
    void Stage(const QString& name, const QVariant& value);
    void Unstage(const QString& name);
    void ClearStaged();

    // Last error of the calling thread.
    void SetError(int code, const QString& text);
    int ErrorCode() const;
    QString ErrorText() const;

    // Reply buffer of (calling thread, operation): valid until the same thread repeats the
    // operation; a closed object keeps them until it is freed. Always NUL-terminated; *length
    // excludes the NUL.
    char* Reply(const char* operation, const QByteArray& bytes, quint32* length);

    // The last frame delivered to this object (for "current image as base image").
    void SetLastFrame(const std::shared_ptr<YdSimLazyJpeg>& frame);
    QByteArray LastFrame() const;

    // Frees staged values and the last frame (object closed); reply buffers stay.
    void ReleaseBuffers();

private:
    struct Error { int code = 0; QString text; };
    mutable std::mutex m_mutex;
    std::shared_ptr<YdSimCamera> m_camera;
    int m_role = 0;
    QString m_password;
    QHash<QString, QVariant> m_staged;
    std::unordered_map<std::thread::id, Error> m_errors;
    std::map<std::pair<std::thread::id, std::string>, QByteArray> m_replies;
    std::shared_ptr<YdSimLazyJpeg> m_lastFrame;
};
